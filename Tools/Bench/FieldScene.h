// The play field of a real play scene, drawn call for call as the play scene
// draws it: ground, sky, the scenery lists and the cloud billboards, under the
// play light and the follow camera. The level is the one the play scene builds
// for itself (Game); this only picks the field out of it and leaves out the
// characters, the other effects and the HUD. Used by bench_field and by the
// field picture test.
#pragma once

#include <SimpleMath.h>

#include <memory>
#include <vector>

class BillboardEffect;
class Game;
class ObjectBase;

namespace field {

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
    double sceneryWallMs = 0;  // issuing the scenery draws, wall clock
    double sceneryCpuMs = 0;   // the same, the calling thread's CPU time
    double cloudsWallMs = 0;   // issuing the cloud draws
};

class FieldScene {
public:
    FieldScene();
    ~FieldScene();
    FieldScene(const FieldScene&) = delete;
    FieldScene& operator=(const FieldScene&) = delete;

    // Builds a play scene as the title hands it over. Needs the application
    // up (window, device, shaders, audio) and Data/ in the working directory.
    // False when the field's models did not load.
    bool Init();
    // Deletes the play scene, its effect pool with it.
    void Release();

    // Puts the player at the spot and runs the play scene's follow camera.
    void SetCamera(const CameraSpot& spot);
    // Puts every cloud back where the level build spawned it.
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
    // The play scene the field comes from.
    Game* game() const { return game_.get(); }

private:
    std::unique_ptr<Game> game_;
    std::vector<ObjectBase*> scenery_;  // owned by game_, in the play scene's draw order
    std::vector<BillboardEffect*> clouds_;  // owned by the effect pool
    std::vector<DirectX::SimpleMath::Vector3> cloudStarts_;
    DrawCost cost_;
};

} // namespace field
