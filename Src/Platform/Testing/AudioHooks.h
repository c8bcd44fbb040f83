// Test hooks of the audio kit (implemented in Src/Platform/Audio). Production
// code never calls them. Each setting applies to engines constructed after it.
//
// The real executable reads three of them from the environment at its first
// engine construction:
//   HALCYRA_TEST_FAIL_AUDIO=1        every AudioEngine construction throws.
//   HALCYRA_TEST_NO_AUDIO_DEVICE=1   no output device opens: engines run silent.
//   HALCYRA_AUDIO_LOG=FILE           every voice that starts playing appends a
//                                    line "SECONDS.MS FILE-NAME" (wall clock) to FILE.
#pragma once

#include <Audio.h>

#include <cstddef>

namespace lxtest
{
// Every AudioEngine construction throws, as when the platform refuses an engine.
void SetAudioEngineCreationFails(bool fails);

// Opening the output device fails, so engines come up silent.
void SetAudioDeviceOpenFails(bool fails);

// Every voice that starts playing appends "SECONDS.MS SOUND-FILE\n" (wall
// clock) to the file at path; null or empty logs nothing.
void SetAudioPlayLog(const char* path);

// Engines open no device and mix only when RenderAudio asks, in this format.
void SetAudioRenderToMemory(bool enabled, int sampleRate = 48000, int channels = 2);

// Mixes the next frames of a render-to-memory engine into out (frames x
// channels floats, interleaved). Returns the frames written: 0 for an engine
// that plays to a device or is silent.
size_t RenderAudio(DirectX::AudioEngine* engine, float* out, size_t frames);

// As if the engine's output device had been unplugged; its next Update sees it.
void SimulateAudioDeviceLoss(DirectX::AudioEngine* engine);

// Back to the defaults (the environment ignored): no forced failures, a real
// (SDL) output device.
void ResetAudioHooks();
} // namespace lxtest
