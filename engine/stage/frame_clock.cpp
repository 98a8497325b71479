/*
 * Converts a stored rate to a capped frame rate and moves a deadline on by one interval per played
 * frame.
 */
#include "engine/stage/frame_clock.h"

#include <algorithm>

namespace parlo::stage {

double FramesPerSecond(uint16_t storedRate) {
  double fps = storedRate / 256.0;
  if (fps <= 0) return 12.0;
  return std::min(fps, 120.0);
}

bool FrameClock::Due(double nowMs) {
  if (nowMs < next_) return false;
  next_ += intervalMs_;
  if (next_ <= nowMs) next_ = nowMs + intervalMs_;
  return true;
}

}  // namespace parlo::stage
