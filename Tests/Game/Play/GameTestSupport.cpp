// The shared play-scene test support, compiled once for this suite.
#include "Support/GameTestSupport.inc"
