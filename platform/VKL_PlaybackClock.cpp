#include "platform/VKL_PlaybackClock.h"

void PlaybackClock::Reset(uint64_t position, uint64_t newBytesPerSecond, uint64_t newBytesPerFrame) {
  bytesPerSecond = newBytesPerSecond > 0 ? newBytesPerSecond : 1;
  bytesPerFrame = newBytesPerFrame > 0 ? newBytesPerFrame : 1;
  handed = heardAtCallback = last = position;
  callbackMicros = 0;
  running = false;
}

void PlaybackClock::OnCallback(uint64_t newHanded, uint64_t queued, uint64_t micros) {
  // Past the end the device is fed silence: the last report of music still
  // tells when it was heard, also for a query about an earlier moment.
  if (running && newHanded == handed && queued == 0) return;
  handed = newHanded;
  heardAtCallback = queued < newHanded ? newHanded - queued : 0;
  callbackMicros = micros;
  running = true;
}

uint64_t PlaybackClock::Position(uint64_t micros) {
  if (!running) return last;
  // Signed: a query may ask for a moment before the last callback.
  const double elapsed = (static_cast<double>(micros) - static_cast<double>(callbackMicros)) * 1e-6;
  const double estimate = static_cast<double>(heardAtCallback) + elapsed * static_cast<double>(bytesPerSecond);
  uint64_t heard = estimate <= 0.0 ? 0 : static_cast<uint64_t>(estimate);
  heard -= heard % bytesPerFrame;
  if (heard > handed) heard = handed;
  if (heard > last) last = heard;
  return last;
}
