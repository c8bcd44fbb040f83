// The shared play-scene test support, compiled once for this suite.
#include "Support/GameTestSupport.inc"
#include "Support/PrivateWorkDir.h"

// Every play test writes its score file in a folder of its own.
static ::testing::Environment* const privateWorkDir = ::testing::AddGlobalTestEnvironment(new PrivateWorkDir);
