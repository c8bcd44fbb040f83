// Shared by the play-scene test suites: the application brought up once per
// process (window, device, shaders, audio rendering to memory, the virtual
// clock, a focused window for injected keys), a play scene without its level
// made the scene manager's current scene, the sound board's state, and the
// back buffer read back and saved. Each suite that uses it compiles
// GameTestSupport.inc once (a one-line .cpp of its own).
#pragma once

#include <SimpleMath.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Game;
class LxTexture;

namespace gametest {

constexpr int Width = 1280;
constexpr int Height = 720;

// A play scene without its level, made current without running a frame;
// the scene manager owns it. The sound board and the effect pool start anew.
Game* MakeCurrentGame();
// Deletes the current scene (and with it the play's effect pool).
void DropCurrentScene();
// Takes a play scene that the test built (not the current one) and makes it
// current only after the device and the shaders have been released, then
// deletes it: the order of a play scene still current at program exit. The
// teardown fails the run if anything reaches stderr meanwhile.
void LeaveForExit(Game* game);

// The board's sound of id is playing.
bool Playing(int id);
// Stops the board's sound of id, so a later Play shows.
void Silence(int id);
// Stops every sound of the board.
void SilenceAll();

struct Image {
    std::vector<uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::array<int, 4> At(int x, int y) const;
};

Image ReadBack();
// Clears the back buffer to an opaque colour (0-255) and depth to 1.
void ClearTo(int r, int g, int b);
// Writes a PNG under the build directory (HALCYRA_BUILD_DIR, else the working
// directory); returns the path, empty on failure.
std::string SaveShot(const Image& image, const std::string& name);

// Camera block: eye, target, the play's projection (60 degrees, 16:9,
// 0.01..1500); light block: a white light from above and a grey ambient.
void SetCamera(const DirectX::SimpleMath::Vector3& eye, const DirectX::SimpleMath::Vector3& target);
void SetDaylight();

// An RGBA8 texture of the given texels (0xAABBGGRR, top row first).
std::unique_ptr<LxTexture> MakeTexture(int width, int height, const std::vector<uint32_t>& texels);
constexpr uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) | 0xFF000000u;
}

// Pixels of one colour (within 2 per channel) as an inclusive box.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int count = 0;
};
Box FindColour(const Image& image, int r, int g, int b);

// Pixels that differ from the colour by more than 8 in some channel.
int CountNotColour(const Image& image, int r, int g, int b);

} // namespace gametest
