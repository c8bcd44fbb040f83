// The play field drawn through the game's own framework, call for call as the
// play scene will draw it: ground, sky, the 685 scenery objects and the 330
// cloud billboards, under the play light and the follow camera. Only the
// level is a stand-in (FieldLevel); the drawing goes through LxDirect3D,
// LxShaderManager, ModelCache, TextureCache and the shaders.
#pragma once

#include "FieldLevel.h"

#include <SimpleMath.h>

#include "LxBuffer.h"
#include "Shader/LxShaderManager.h"

#include <d3d11.h>

#include <memory>
#include <vector>

class LxModel;
class LxTexture;

namespace field {

// One ambient cloud: the layer calls a cloud billboard makes in its update and
// its draw (one fresh 144-byte vertex buffer per update, the two depth states
// made and released at every draw, its own four state objects).
class Cloud {
public:
    explicit Cloud(const CloudPos& at);
    ~Cloud();
    Cloud(const Cloud&) = delete;
    Cloud& operator=(const Cloud&) = delete;

    void Spawn(const CloudPos& at);
    void Update();
    void Draw();

private:
    EffectVertex vertices_[4];
    LxBuffer vertexBuffer_;
    LxTexture* texture_ = nullptr;
    DirectX::SimpleMath::Matrix world_;
    DirectX::SimpleMath::Vector3 position_;
    int cellIndex_ = 0;
    int cellTick_ = 0;
    bool active_ = false;
    ID3D11RasterizerState* cullNone_ = nullptr;
    ID3D11RasterizerState* cullBack_ = nullptr;
    ID3D11BlendState* additive_ = nullptr;
    ID3D11BlendState* alpha_ = nullptr;
};

// A follow-camera spot: the player's x and z and the camera's heading.
struct CameraSpot {
    const char* name;
    float x, z;
    float yawDegrees;
};
// Behind a player at the centre, among the houses at (0, -150), at (100, 0) looking along -x.
const std::vector<CameraSpot>& BenchSpots();

// Where the calling thread's time went in the last Draw.
struct DrawCost {
    double sceneryWallMs = 0;  // issuing the 685 scenery draws, wall clock
    double sceneryCpuMs = 0;   // the same, the calling thread's CPU time
    double cloudsWallMs = 0;   // issuing the cloud draws
};

class FieldScene {
public:
    // Needs LxDirect3D and LxShaderManager initialised and Data/ in the working directory.
    bool Init();
    void Release();

    // The play scene's light block (written once, as the level build does).
    void SetPlayLight();
    // The follow camera behind a player at the spot.
    void SetCamera(const CameraSpot& spot);
    // Puts every cloud back at its place in the level.
    void ResetClouds();

    enum class Content {
        Full,      // ground, sky, scenery, clouds
        Backdrop,  // ground and sky only
        Shrunk,    // everything, the scenery scaled to nothing: issuing cost without its pixels
    };

    // One frame as the play scene makes it: cloud updates, clear, camera, draw, present.
    void Frame(const CameraSpot& spot, bool present, Content content = Content::Full);
    void UpdateClouds();
    void Clear();
    void Draw(Content content = Content::Full);

    const DrawCost& lastCost() const { return cost_; }
    size_t sceneryCount() const { return scenery_.size(); }
    size_t cloudCount() const { return clouds_.size(); }

private:
    struct Object {
        LxModel* model;
        DirectX::SimpleMath::Matrix world;
    };
    void DrawObject(const Object& o);

    Object ground_{};
    Object sky_{};
    std::vector<Object> scenery_;
    std::vector<CloudPos> cloudLayout_;
    std::vector<std::unique_ptr<Cloud>> clouds_;
    DrawCost cost_;
};

} // namespace field
