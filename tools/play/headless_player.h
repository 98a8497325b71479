// Plays a movie file without a window: a Player on a deterministic clock, resources read from
// the movie's folder, ExternalInterface answered by a stand-in host when
// there is one. What parlo-play prints comes from here.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/pixel_buffer.h"
#include "tools/play/canned_host.h"

namespace parlo::play {

struct PlayOptions {
  uint64_t frames = 1;
  bool dumpStage = false;
  bool drawFrame = false;                         // draw the last frame (see PlayResult::frame)
  double frameScale = 1;                          // the drawn frame's size over the movie's, > 0
  std::function<void(const std::string&)> trace;  // each trace line, UTF-8, as it is traced
  // With a host, ExternalInterface is available: each request goes to `request` (UTF-8) and is
  // answered from the host's canned answers. Without one nobody listens.
  CannedHost* host = nullptr;
  std::function<void(const std::string&)> request;
};

struct PlayResult {
  bool opened = false;                // the file is a movie the engine could open
  std::vector<std::string> problems;  // what was wrong with it, and where
  std::string stageDump;              // with dumpStage: the display tree after the last frame
  // With drawFrame: the last frame at the movie's own size times frameScale (one pixel a pixel
  // of its frame rectangle at scale 1), premultiplied ARGB over its background colour. Empty,
  // with frameTooLarge set, when that size would exceed kMaxFrameSide on a side.
  render::PixelBuffer frame;
  bool frameTooLarge = false;
};

inline constexpr int64_t kMaxFrameSide = 8192;

// Files larger than this are refused before they are read whole.
inline constexpr uint64_t kMaxMovieFileBytes = uint64_t(256) << 20;

PlayResult PlayMovieFile(const std::string& utf8Path, const PlayOptions& options);

}  // namespace parlo::play
