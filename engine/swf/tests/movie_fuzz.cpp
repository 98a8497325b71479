// Any bytes as a movie: the reader must refuse or model them without reading out of bounds, the
// model must hold together (tags inside the body, frames covering the tags), and the stage must
// play the definitions and sprite timelines it holds, forward and back, in bounded time.
#include <cstdint>
#include <cstdlib>

#include "engine/stage/stage.h"
#include "engine/swf/movie.h"

namespace {

void CheckTimeline(const parlo::swf::TimelineData& t, const parlo::swf::Movie& m) {
  if (t.frames.empty()) std::abort();
  size_t covered = 0;
  for (const auto& f : t.frames) {
    if (f.firstTag + f.tagCount > t.tags.size()) std::abort();
    covered += f.tagCount;
  }
  if (covered != t.tags.size()) std::abort();
  for (const auto& tag : t.tags)
    if (tag.offset + tag.length > m.body.size()) std::abort();
  for (const auto& [label, frame] : t.labels)
    if (frame >= t.frames.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string error;
  auto movie = parlo::swf::ParseMovie({data, size}, error);
  if (!movie) return 0;
  CheckTimeline(*movie, *movie);
  for (const auto& [id, c] : movie->characters)
    if (auto* sprite = c.As<parlo::swf::SpriteDefinition>()) CheckTimeline(*sprite, *movie);

  parlo::stage::Stage stage;
  parlo::stage::MovieClip* root = stage.LoadLevel(0, movie);
  stage.RunFrame(false);
  for (int i = 0; i < 4; ++i) stage.RunFrame(true);
  stage.GotoFrame(*root, 0);
  for (const auto& [label, frame] : movie->labels) stage.GotoLabel(*root, label);
  stage.DrainActions();
  stage.CollectGarbage();
  return 0;
}
