/*
 * Runs a list of filters over a layer in place, and works out how far they may draw beyond it.
 * Each filter reads the result of the one before, which is why the reaches add up instead of the
 * largest being taken. Both functions decide by filter kind, so a change to how one kind spreads
 * has to be made in both.
 */
#include "engine/render/filter_stack.h"

#include <algorithm>
#include <cstdlib>

#include "engine/render/bevel_filter.h"
#include "engine/render/blur.h"
#include "engine/render/matrix_filters.h"
#include "engine/render/shadow_filter.h"

namespace parlo::render {

FilterReach ReachOf(const std::vector<swf::Filter>& filters, FilterScale scale) {
  using K = swf::Filter::Kind;
  FilterReach reach;
  for (const swf::Filter& f : filters) {
    if (f.kind == K::ColorMatrix) continue;
    // The matrix size is in layer pixels and is not scaled: a width of 5 reaches 2 to either side.
    if (f.kind == K::Convolution) {
      reach.left += f.matrixX / 2, reach.right += f.matrixX / 2;
      reach.top += f.matrixY / 2, reach.bottom += f.matrixY / 2;
      continue;
    }
    int32_t rx = BlurReach(BoxWidth(f.blurX * scale.x), f.passes);
    int32_t ry = BlurReach(BoxWidth(f.blurY * scale.y), f.passes);
    int32_t dx = 0, dy = 0;
    if (f.kind != K::Blur) FilterOffset(f, scale, dx, dy);
    // Inner kinds stay within the shape; a bevel reaches both ways along its angle.
    if (f.inner && f.kind != K::Blur) continue;
    bool bevel = f.kind == K::Bevel || f.kind == K::GradientBevel;
    // An offset extends only the side it points to: with rx = 3 and dx = 4 a shadow adds 3 on the
    // left and 7 on the right, while a bevel adds 7 on both.
    reach.left += rx + (bevel ? std::abs(dx) : std::max(-dx, 0));
    reach.right += rx + (bevel ? std::abs(dx) : std::max(dx, 0));
    reach.top += ry + (bevel ? std::abs(dy) : std::max(-dy, 0));
    reach.bottom += ry + (bevel ? std::abs(dy) : std::max(dy, 0));
  }
  return reach;
}

void ApplyFilters(const std::vector<swf::Filter>& filters, FilterScale scale, PixelBuffer& layer) {
  using K = swf::Filter::Kind;
  for (const swf::Filter& f : filters) {
    switch (f.kind) {
      case K::Blur:
        BoxBlur(layer, BoxWidth(f.blurX * scale.x), BoxWidth(f.blurY * scale.y), f.passes);
        break;
      case K::DropShadow:
      case K::Glow:
      case K::GradientGlow:
        ApplyShadow(f, scale, layer);
        break;
      case K::Bevel:
      case K::GradientBevel:
        ApplyBevel(f, scale, layer);
        break;
      case K::Convolution:
        ApplyConvolution(f, layer);
        break;
      case K::ColorMatrix:
        ApplyColorMatrix(f, layer);
        break;
    }
  }
}

}  // namespace parlo::render
