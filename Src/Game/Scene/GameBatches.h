// Effect batch sizes and files the play scene's build and its frame both use.
#pragma once

#include <cstdint>

namespace gamebatch {

constexpr int32_t CloudLinks = 10;              // billboards after a cloud chain's first
constexpr int32_t TreeExplosionBillboards = 10; // type 7, per enemy tree
constexpr int32_t LaunchBillboards = 10;        // type 0, per attacking enemy: its bullet's launch

constexpr const char* ChaseLeftWingFile = "Data/enemy/chaseEnemyLeftWing.gltf";
constexpr const char* ChaseRightWingFile = "Data/enemy/chaseEnemyRightWing.gltf";

} // namespace gamebatch
