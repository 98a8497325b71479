/*
 * Draws paths in stages: Outline flattens the path, widens it if there is a stroke style and hands
 * the edges to the rasteriser; Cover then sweeps them; PaintRows or MaskRows takes the coverage
 * row by row and composites it. The stages pass their results through the shared rasteriser and
 * line buffers, so their order matters and each shape overwrites the last.
 */
#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace parlo::render {

IntRect Canvas::Area(int32_t width, int32_t height) const {
  IntRect area{0, 0, width, height};
  if (clip_) area = area.Intersect(*clip_);
  // Rows and columns of the mask are later indexed by target position without further checks, so
  // the area must not exceed its size.
  if (mask_) area = area.Intersect({0, 0, mask_->width, mask_->height});
  return area;
}

bool Canvas::Outline(const Path& path, const Matrix& toDevice, const StrokeStyle* style,
                     const IntRect& area) {
  if (area.Empty() || path.Empty()) return false;
  lines_.Clear();
  double width = style ? DeviceStrokeWidth(*style, toDevice) : 0;
  // A stroke reaches half its width (a miter further) beyond its line.
  double reach = style ? width * std::max(1.0, style->miterLimit) + 2 : 1;
  // A width of 10 with a miter limit of 3 gives a margin of 32 pixels. The cap keeps a huge stroke
  // within int32_t.
  int32_t r = int32_t(std::min(reach, 1e8));
  // Lines are culled against the widened box because one lying outside the area may still have a
  // stroke that reaches in; the rasteriser itself gets the plain area.
  IntRect cull{area.left - r, area.top - r, area.right + r, area.bottom + r};
  Flatten(path, toDevice, tolerance_, &cull, lines_);
  rasterizer_.Reset(area);
  if (style) {
    outline_.Clear();
    render::Stroke(lines_, *style, width, tolerance_, outline_);
    rasterizer_.AddPolylines(outline_);
  } else {
    rasterizer_.AddPolylines(lines_);
  }
  return true;
}

bool Canvas::Cover(const Path& path, const Matrix& toDevice, const StrokeStyle* style, FillRule rule,
                   const IntRect& area) {
  if (!Outline(path, toDevice, style, area)) return false;
  // A stroke's outline can overlap itself, and even-odd would leave holes there, so the caller's
  // rule counts only for fills.
  rasterizer_.Sweep(style ? FillRule::NonZero : rule);
  return true;
}

IntRect Canvas::Bounds(int32_t width, int32_t height, const Path& path, const Matrix& toDevice,
                       const StrokeStyle* style) {
  IntRect area = Area(width, height);
  // Needs the edges only, so nothing is swept; the scratch buffers are overwritten all the same.
  return Outline(path, toDevice, style, area) ? rasterizer_.Bounds() : IntRect{};
}

namespace {

// Where the run of pixels from `i` on ends: a run of none or of full coverage (checked eight at
// a time while it lasts), or of partial coverage.
int32_t RunEnd(const uint8_t* coverage, int32_t i, int32_t n) {
  // Coverage 0 0 255 255 90 40 0 splits into runs ending at 2, 4, 6 and 7. Differing partial
  // values share a run, since they are blended pixel by pixel anyway.
  uint8_t c = coverage[i];
  int32_t j = i + 1;
  if (c == 0 || c == 255) {
    uint64_t all = c ? ~uint64_t(0) : 0;
    for (uint64_t word; j + 8 <= n; j += 8) {
      // Copying allows any alignment. On a mismatch the byte loop below finds the exact end within
      // the word, and it also handles the last few bytes.
      std::memcpy(&word, coverage + j, 8);
      if (word != all) break;
    }
    while (j < n && coverage[j] == c) ++j;
  } else {
    while (j < n && coverage[j] != 0 && coverage[j] != 255) ++j;
  }
  return j;
}

}  // namespace

void Canvas::PaintRows(PixelBuffer& target, const Paint& paint) {
  std::optional<uint32_t> uniform = paint.Uniform();
  // A transparent colour leaves the target unchanged, so the coverage rows are not even fetched.
  if (uniform && *uniform == 0) return;
  bool opaque = paint.Opaque();
  CoverageRow row;
  while (rasterizer_.NextRow(row)) {
    uint32_t* dst = target.Row(row.y);
    // The same pixels of the next row, asked for while this one is drawn: rows lie too far
    // apart for the processor to guess where the next one starts.
    if (row.y + 1 < target.height)
      for (int32_t x = row.x0; x < row.x1; x += 16) __builtin_prefetch(dst + target.width + x, 1);
    const uint8_t* mask = mask_ ? mask_->Row(row.y) : nullptr;
    for (int32_t i = 0, n = row.x1 - row.x0; i < n;) {
      int32_t end = RunEnd(row.coverage, i, n);
      // The first byte tells the kind of the whole run: none, full or partial.
      uint8_t c = row.coverage[i];
      int32_t x = row.x0 + i, count = end - i;
      const uint8_t* m = mask ? mask + x : nullptr;
      if (c == 0) {
        // nothing covered: nothing to shade
      } else if (c == 255 && opaque && !mask) {
        // Replaces what was there.
        if (uniform)
          std::fill_n(dst + x, count, *uniform);
        else
          paint.Shade(x, row.y, count, dst + x);
      } else if (uniform) {
        BlendUniformRow(dst + x, *uniform, row.coverage + i, m, count);
      } else {
        // Shaded apart because blending still needs the target's old pixels. The buffer only
        // grows, so later runs seldom allocate.
        if (shaded_.size() < size_t(count)) shaded_.resize(count);
        paint.Shade(x, row.y, count, shaded_.data());
        BlendRow(dst + x, shaded_.data(), row.coverage + i, m, count);
      }
      i = end;
    }
  }
}

void Canvas::MaskRows(MaskLayer& target) {
  CoverageRow row;
  while (rasterizer_.NextRow(row)) {
    // The canvas's own mask weights what is added, so one mask can be drawn through another.
    const uint8_t* mask = mask_ ? mask_->Row(row.y) + row.x0 : nullptr;
    AddToMaskRow(target.Row(row.y) + row.x0, row.coverage, mask, row.x1 - row.x0);
  }
}

void Canvas::Fill(PixelBuffer& target, const Path& path, const Matrix& toDevice, FillRule rule,
                  const Paint& paint) {
  if (Cover(path, toDevice, nullptr, rule, Area(target.width, target.height))) PaintRows(target, paint);
}

void Canvas::Stroke(PixelBuffer& target, const Path& path, const Matrix& toDevice, const StrokeStyle& style,
                    const Paint& paint) {
  // The rule given here has no effect, as Cover picks its own for strokes.
  if (Cover(path, toDevice, &style, FillRule::NonZero, Area(target.width, target.height)))
    PaintRows(target, paint);
}

void Canvas::Fill(MaskLayer& target, const Path& path, const Matrix& toDevice, FillRule rule) {
  if (Cover(path, toDevice, nullptr, rule, Area(target.width, target.height))) MaskRows(target);
}

void Canvas::Stroke(MaskLayer& target, const Path& path, const Matrix& toDevice, const StrokeStyle& style) {
  if (Cover(path, toDevice, &style, FillRule::NonZero, Area(target.width, target.height))) MaskRows(target);
}

}  // namespace parlo::render
