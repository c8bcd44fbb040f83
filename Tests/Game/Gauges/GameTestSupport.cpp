// The shared play-scene test support, compiled once for this suite.
#include "Support/GameTestSupport.inc"
#include "Support/PrivateWorkDir.h"

// The play scene's draw writes its score file at time up: in a folder of its own.
static ::testing::Environment* const privateWorkDir = ::testing::AddGlobalTestEnvironment(new PrivateWorkDir);
