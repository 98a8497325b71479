// The clock that paces a player's frames at the movie's rate.
#pragma once
#include <cstdint>

namespace parlo::stage {

// Frames per second from the stored 8.8 value: no rate plays at 12 (the authoring default),
// and no movie runs faster than 120.
double FramesPerSecond(uint16_t storedRate);

// Tells when the next frame is due. A late tick plays one frame and drops the backlog, so a
// busy player slows down instead of racing to catch up.
class FrameClock {
 public:
  explicit FrameClock(double framesPerSecond) : intervalMs_(1000.0 / framesPerSecond) {}
  void Start(double nowMs) { next_ = nowMs + intervalMs_; }
  bool Due(double nowMs);
  double IntervalMs() const { return intervalMs_; }

 private:
  double intervalMs_;
  double next_ = 0;
};

}  // namespace parlo::stage
