/*
 * Moves a playhead over a movie's frames and tells when the next frame is due. A move answers the
 * frame it enters, or nothing when it enters none.
 */
#include "player/timeline.h"

#include <algorithm>
#include <string>

namespace parlo::player {

std::optional<size_t> Timeline::Advance() {
  if (!playing_) return std::nullopt;
  if (current_ + 1 < FrameCount()) return current_ = current_ + 1;
  if (loop_ && FrameCount() > 1) return current_ = 0;
  if (!loop_) playing_ = false;
  return std::nullopt;
}

std::optional<size_t> Timeline::GotoFrame(size_t frame) {
  if (frame >= FrameCount()) return std::nullopt;
  return current_ = frame;
}

std::optional<size_t> Timeline::GotoLabel(std::u16string_view label) {
  auto it = movie_->labels.find(std::u16string(label));
  if (it == movie_->labels.end()) return std::nullopt;
  return current_ = it->second;
}

std::optional<size_t> Timeline::Rewind() {
  playing_ = false;
  return current_ = 0;
}

std::optional<size_t> Timeline::StepForward() {
  playing_ = false;
  if (current_ + 1 >= FrameCount()) return std::nullopt;
  return current_ = current_ + 1;
}

std::optional<size_t> Timeline::StepBack() {
  playing_ = false;
  if (current_ == 0) return std::nullopt;
  return current_ = current_ - 1;
}

double FramesPerSecond(uint16_t storedRate) {
  // The low byte is the fraction: 2560 gives 10.
  double fps = storedRate / 256.0;
  if (fps <= 0) return 12.0;
  return std::min(fps, 120.0);
}

bool FrameClock::Due(double nowMs) {
  if (nowMs < next_) return false;
  // Stepping from the due time keeps the beat. With 100 ms frames and 100 due, a tick at 105
  // leaves 200 due, while one at 350 makes it 450.
  next_ += intervalMs_;
  if (next_ <= nowMs) next_ = nowMs + intervalMs_;
  return true;
}

}  // namespace parlo::player
