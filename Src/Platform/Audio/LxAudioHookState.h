// State behind Testing/AudioHooks.h, read by the engine's constructor.
#pragma once

#include <string>

namespace LxAudio
{
struct HookState
{
    bool failEngineCreation = false;
    bool failDeviceOpen = false;
    bool renderToMemory = false;
    int renderSampleRate = 48000;
    int renderChannels = 2;
    std::string playLog; // file that every started voice is appended to; empty: none
};

HookState& Hooks();
} // namespace LxAudio
