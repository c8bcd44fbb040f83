// The play field as the level build lays it out: the 685 scenery objects of
// the ten scenery classes at their places, in creation order, and the 330
// cloud billboards of the 30 cloud clusters. Used by bench_field and by the
// field picture test until the play scene itself can be built for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace field {

enum class Scenery : uint8_t { Tree, BackTree, SideBackTree, BlueHome, OrangeHome, RedHome, Fence, SideFence };
constexpr int kSceneryKinds = 8;

// Model file and play scene list of each kind; the play scene draws the lists
// in this order.
const char* ModelFile(Scenery kind);

struct Placed {
    Scenery kind;
    float x, z;  // y is 0 for every object
};

// Every scenery object in the order the level build creates it.
const std::vector<Placed>& SceneryInCreationOrder();

// The same objects list by list, in the order the play scene draws them.
std::vector<Placed> SceneryInDrawOrder();

// Per kind: how many objects the level holds.
std::array<int, kSceneryKinds> CountByKind();

struct CloudPos {
    float x, y, z;
};

// The 330 cloud billboards of 30 chains of 11. The cluster starts come from a
// fixed sequence of the same shape as the level build's draws (x, then z, then
// per link x, y, z steps), so every run sees the same sky.
std::vector<CloudPos> CloudLayout();

} // namespace field
