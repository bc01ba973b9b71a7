/*
 * Plays a sine tone, computed once, through an SDL audio queue and gives the device back after a
 * quiet while. A ring opens the device if needed, notes the time and arms a one-shot timer; the
 * timer posts an event, and taking that event in either closes the device or arms the timer again.
 * All of this shares one record, of which the timer's thread reads only the event type.
 */
#include "bell.h"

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

struct Bell {
  bool enabled = false;      // between OpenBell and CloseBell
  bool unavailable = false;  // no device would open: stay silent
  SDL_AudioDeviceID device = 0;
  SDL_TimerID timer = 0;
  std::uint32_t quietEvent = 0;  // the event type the timer posts
  BellClock clock = SDL_GetTicks;
  std::uint32_t lastRing = 0;  // on the clock
  std::uint32_t quietMilliseconds = kBellQuietMilliseconds;
  std::vector<std::int16_t> tone;
};

Bell bell;

// At 22050 samples a second the tone has 3307 samples and each fade 110: the envelope is 0 at
// sample 0, 1 from sample 110, and 0 again at the last. The peak stays below 8192, well within 16
// bits.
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

std::uint32_t ToneBytes() { return static_cast<std::uint32_t>(bell.tone.size() * sizeof(std::int16_t)); }

// Runs on SDL's timer thread: only posts the event, which is thread-safe.
std::uint32_t PostQuietEvent(std::uint32_t, void*) {
  SDL_Event event{};
  event.type = bell.quietEvent;
  SDL_PushEvent(&event);
  return 0;  // once
}

// A timer already pending is left alone, so a burst of rings shares one; TakeBellEvent makes up
// for the later rings when it fires.
void ArmTimer(std::uint32_t milliseconds) {
  if (bell.timer == 0) bell.timer = SDL_AddTimer(std::max<std::uint32_t>(milliseconds, 1), PostQuietEvent, nullptr);
}

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  bell.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (bell.device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
    return false;
  }
  SDL_PauseAudioDevice(bell.device, 0);
  return true;
}

void CloseDevice() {
  if (bell.timer != 0) SDL_RemoveTimer(bell.timer);
  bell.timer = 0;
  // SDL counts subsystem starts, so the quit below must match a successful OpenDevice; without a
  // device there is none to match.
  if (bell.device == 0) return;
  SDL_CloseAudioDevice(bell.device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_TIMER);
  bell.device = 0;
}

}  // namespace

void OpenBell(unsigned quietMilliseconds, BellClock clock) {
  bell = Bell{};
  bell.clock = clock;
  bell.enabled = true;
  bell.quietMilliseconds = quietMilliseconds;
  bell.quietEvent = SDL_RegisterEvents(1);
  bell.tone = MakeTone(kSampleRate);
}

void RingBell() {
  if (!bell.enabled || bell.unavailable) return;
  if (bell.device == 0 && !OpenDevice()) {
    // Remembered until the next OpenBell, so that later rings do not try the device again.
    bell.unavailable = true;
    return;
  }
  bell.lastRing = bell.clock();
  ArmTimer(bell.quietMilliseconds);
  // Bells rung while one still sounds add nothing: the tone would only pile up.
  if (SDL_GetQueuedAudioSize(bell.device) > ToneBytes() / 2) return;
  // At most half a tone (3307 of 6614 bytes) is still queued here, so the queue holds one and a
  // half tones at most.
  SDL_QueueAudio(bell.device, bell.tone.data(), ToneBytes());
}

bool TakeBellEvent(const SDL_Event& event) {
  if (!bell.enabled || bell.quietEvent == static_cast<std::uint32_t>(-1) || event.type != bell.quietEvent) return false;
  bell.timer = 0;  // it fired once and is gone
  if (bell.device == 0) return true;
  // Unsigned, so the difference stays right when the clock wraps: from 4294967000 to 704 is 1000.
  const std::uint32_t quiet = bell.clock() - bell.lastRing;
  if (quiet >= bell.quietMilliseconds && SDL_GetQueuedAudioSize(bell.device) == 0) {
    CloseDevice();
  } else {
    // With rings at 0 and 2000, the timer fires at 3000, finds 1000 quiet and waits 2000 more. If
    // only the queue is unfinished, a whole quiet while is waited again.
    ArmTimer(quiet >= bell.quietMilliseconds ? bell.quietMilliseconds : bell.quietMilliseconds - quiet);
  }
  return true;
}

void CloseBell() {
  CloseDevice();
  bell.enabled = false;
}

bool BellDeviceOpen() { return bell.device != 0; }

}  // namespace host::window
