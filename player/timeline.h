// The playhead of one level's main timeline, and the clock that paces it at the movie's rate.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "player/swf_movie.h"

namespace parlo::player {

// Frame numbers here are 0-based, as the host operations count them.
class Timeline {
 public:
  explicit Timeline(const Movie& movie) : movie_(&movie) {}

  size_t FrameCount() const { return movie_->frames.size(); }
  size_t CurrentFrame() const { return current_; }
  bool Playing() const { return playing_; }
  bool Looping() const { return loop_; }
  void SetLooping(bool loop) { loop_ = loop; }
  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }

  // One tick of the clock: the frame the playhead enters, if it moves. At the last frame a
  // looping timeline goes back to frame 0 and a non-looping one stops; a one-frame movie rests.
  std::optional<size_t> Advance();
  // Jumps keep the play state; they answer the frame entered, or nothing when out of range.
  std::optional<size_t> GotoFrame(size_t frame);
  std::optional<size_t> GotoLabel(std::u16string_view label);
  // The context menu's steps: they stop the playhead like the menu of any player does.
  std::optional<size_t> Rewind();
  std::optional<size_t> StepForward();
  std::optional<size_t> StepBack();

 private:
  const Movie* movie_;
  size_t current_ = 0;
  bool playing_ = true;
  bool loop_ = true;
};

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

}  // namespace parlo::player
