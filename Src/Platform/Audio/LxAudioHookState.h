// State behind Testing/AudioHooks.h, read by the engine's constructor.
#pragma once

namespace LxAudio
{
struct HookState
{
    bool failEngineCreation = false;
    bool failDeviceOpen = false;
    bool renderToMemory = false;
    int renderSampleRate = 48000;
    int renderChannels = 2;
};

HookState& Hooks();
} // namespace LxAudio
