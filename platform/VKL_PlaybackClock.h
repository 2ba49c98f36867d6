#pragma once
#include <cstdint>

// Where the listener is in a stream that a device takes in chunks: the
// bytes handed to the device minus those it still holds, as last reported
// from the device's callback, advanced between callbacks at the stream's
// byte rate by the monotonic clock. The answer never passes the bytes handed
// over, never goes back (except by Reset) and moves in whole sample frames.
//
// Plain state, no locking: the owner serialises the device callback and the
// queries.
class PlaybackClock {
 public:
  // A new position (open, seek): heard at once, held until the next callback.
  void Reset(uint64_t position, uint64_t bytesPerSecond, uint64_t bytesPerFrame);
  // The device callback at `micros` has just brought the bytes handed over to
  // `handed`; `queued` of them are not heard yet.
  void OnCallback(uint64_t handed, uint64_t queued, uint64_t micros);
  // The bytes heard at `micros`.
  uint64_t Position(uint64_t micros);
  uint64_t Handed() const { return handed; }

 private:
  uint64_t bytesPerSecond = 1;
  uint64_t bytesPerFrame = 1;
  uint64_t handed = 0;
  uint64_t heardAtCallback = 0;
  uint64_t callbackMicros = 0;
  bool running = false;  // a callback has come since the last Reset
  uint64_t last = 0;     // the last answer
};
