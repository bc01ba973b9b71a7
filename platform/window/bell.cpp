#include "bell.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace host::window {
namespace {

constexpr int kSampleRate = 22050;
constexpr int kBufferSamples = 2048;  // large: the device thread wakes seldom
constexpr double kToneHz = 900;
constexpr double kToneSeconds = 0.15;
constexpr double kFadeSeconds = 0.005;  // no click at either end
constexpr double kLoudness = 0.25;

SDL_AudioDeviceID device = 0;
std::vector<std::int16_t> tone;

std::vector<std::int16_t> MakeTone(int sampleRate) {
  int count = static_cast<int>(kToneSeconds * sampleRate);
  int fade = static_cast<int>(kFadeSeconds * sampleRate);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
    double wave = std::sin(2 * std::numbers::pi * kToneHz * i / sampleRate);
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(32767 * kLoudness * envelope * wave);
  }
  return samples;
}

std::uint32_t ToneBytes() { return static_cast<std::uint32_t>(tone.size() * sizeof(std::int16_t)); }

}  // namespace

void OpenBell() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  tone = MakeTone(kSampleRate);
  SDL_PauseAudioDevice(device, 0);
}

void RingBell() {
  if (device == 0) return;
  // Bells rung while one still sounds add nothing: the tone would only pile up.
  if (SDL_GetQueuedAudioSize(device) > ToneBytes() / 2) return;
  SDL_QueueAudio(device, tone.data(), ToneBytes());
}

void CloseBell() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = 0;
}

}  // namespace host::window
