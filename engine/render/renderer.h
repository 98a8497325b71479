// What draws the stage: a read-only walk over the display tree into a pixel buffer. A renderer
// may cache what it makes from a movie's characters, keyed by movie and character id.
#pragma once
#include <vector>

#include "engine/render/geometry.h"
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
  // Brings `target`, which holds what this renderer's last Redraw left in it, up to date: the
  // regions that changed are cleared to `background` (premultiplied) and drawn again. Returns
  // them; they cover every pixel that differs from the frame before. This one draws everything.
  virtual std::vector<IntRect> Redraw(const stage::Stage& stage, const stage::StageView& view,
                                      PixelBuffer& target, uint32_t background) {
    target.Fill(background);
    Draw(stage, view, target);
    return {{0, 0, target.width, target.height}};
  }
};

}  // namespace parlo::render
