// What draws the stage: a read-only walk over the display tree into a pixel buffer. A renderer
// may cache what it makes from a movie's characters, keyed by movie and character id.
#pragma once
#include "engine/render/pixel_buffer.h"
#include "engine/stage/stage.h"
#include "engine/stage/stage_view.h"

namespace parlo::render {

class Renderer {
 public:
  virtual ~Renderer() = default;
  // `target` is already cleared to the background (or to transparent for transparent players);
  // draw the levels in ascending order, placed on the target by `view`.
  virtual void Draw(const stage::Stage& stage, const stage::StageView& view, PixelBuffer& target) = 0;
};

}  // namespace parlo::render
