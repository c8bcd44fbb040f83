// The screen tests' application environment and helpers (back-buffer read-back,
// PNG output) are the title suite's; this suite compiles the same ones.
#include "Game/Title/TitleTestSupport.cpp"
