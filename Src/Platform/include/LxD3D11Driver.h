// What our Direct3D 11 layer makes of a state on this machine's OpenGL
// driver, where that differs from what the state's description asks for.
#pragma once

#include <d3d11.h>

// True when sampling through `sampler` filters anisotropically here. An
// anisotropic description is filtered trilinearly on a software rasteriser
// (and without the driver's support). False for null.
bool LxSamplerFiltersAnisotropically(ID3D11SamplerState* sampler);
