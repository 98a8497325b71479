// Any bytes as a movie: the reader must refuse or model them without reading out of bounds, and
// the model must hold together (tags inside the body, frames covering the tags).
#include <cstdint>
#include <cstdlib>

#include "player/swf_movie.h"
#include "player/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string error;
  auto movie = parlo::player::ParseMovie({data, size}, error);
  if (!movie) return 0;
  if (movie->frames.empty()) std::abort();
  size_t covered = 0;
  for (const auto& f : movie->frames) {
    if (f.firstTag + f.tagCount > movie->tags.size()) std::abort();
    covered += f.tagCount;
  }
  if (covered != movie->tags.size()) std::abort();
  for (const auto& t : movie->tags)
    if (t.offset + t.length > movie->body.size()) std::abort();
  parlo::player::Timeline timeline(*movie);
  for (const auto& [label, frame] : movie->labels)
    if (timeline.GotoLabel(label) != frame) std::abort();
  return 0;
}
