/*
 * Turns the host's scale, align and colour settings into values and computes where the stage lands
 * in the window. The parsers answer nullopt for input they do not accept, leaving the fallback to
 * the caller. The geometry picks a scale, aligns the scaled stage on each axis, then derives the
 * twips-to-pixels mapping from that.
 */
#include "engine/stage/stage_view.h"

#include <algorithm>
#include <cmath>

namespace parlo::stage {
namespace {

// Offset of a span of `size` inside `room` for the given pair of align bits.
double Place(double room, double size, bool low, bool high) {
  // The low side wins when both bits are set. A span larger than the room gives a negative offset
  // when centred: room 600 and size 800 give -100, cropping both sides equally.
  if (low) return 0;
  if (high) return room - size;
  return (room - size) / 2;
}

}  // namespace

std::optional<ScaleMode> ScaleModeFromName(std::u16string_view name) {
  static constexpr std::pair<std::u16string_view, ScaleMode> kNames[] = {{u"ShowAll", ScaleMode::ShowAll},
                                                                         {u"NoBorder", ScaleMode::NoBorder},
                                                                         {u"ExactFit", ScaleMode::ExactFit},
                                                                         {u"NoScale", ScaleMode::NoScale}};
  for (auto [n, m] : kNames)
    if (n == name) return m;
  return std::nullopt;
}

std::optional<ScaleMode> ScaleModeFromNumber(int32_t number) {
  // The cast itself checks nothing, so the range must match the enum's values 0 to 3.
  if (number < 0 || number > 3) return std::nullopt;
  return static_cast<ScaleMode>(number);
}

std::optional<uint32_t> ColorFromText(std::u16string_view text) {
  if (text.starts_with(u"#"))
    text.remove_prefix(1);
  else if (text.starts_with(u"0x") || text.starts_with(u"0X"))
    text.remove_prefix(2);
  // Exactly six digits must remain after the prefix, so the value cannot exceed 0xFFFFFF.
  if (text.size() != 6) return std::nullopt;
  uint32_t v = 0;
  for (char16_t c : text) {
    int d = c >= u'0' && c <= u'9'   ? c - u'0'
            : c >= u'a' && c <= u'f' ? c - u'a' + 10
            : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                     : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

StageView PlaceStage(const swf::Rect& stage, ScaleMode mode, int32_t align, int32_t viewWidth,
                     int32_t viewHeight) {
  StageView v;
  v.viewWidth = std::max(viewWidth, 0);
  v.viewHeight = std::max(viewHeight, 0);
  double stageW = stage.WidthTwips() / 20.0, stageH = stage.HeightTwips() / 20.0;
  double sx = 1, sy = 1;  // pixels per stage pixel
  // An empty stage would divide by zero below; it keeps scale 1 instead.
  if (stageW > 0 && stageH > 0) {
    double fx = v.viewWidth / stageW, fy = v.viewHeight / stageH;
    switch (mode) {
      case ScaleMode::ExactFit:
        sx = fx, sy = fy;
        break;
      case ScaleMode::ShowAll:
        // A 550 x 400 stage in an 1100 x 600 view has factors 2 and 1.5: the smaller shows it
        // whole at 825 x 600, the larger would fill the view at 1100 x 800.
        sx = sy = std::min(fx, fy);
        break;
      case ScaleMode::NoBorder:
        sx = sy = std::max(fx, fy);
        break;
      case ScaleMode::NoScale:
        break;
    }
  }
  double w = stageW * sx, h = stageH * sy;
  double left = Place(v.viewWidth, w, align & kAlignLeft, align & kAlignRight);
  double top = Place(v.viewHeight, h, align & kAlignTop, align & kAlignBottom);
  v.scaleX = sx / 20;
  v.scaleY = sy / 20;
  // Subtracting the scaled origin puts the stage's xMin, which need not be 0, exactly at `left`.
  v.offsetX = left - stage.xMin * v.scaleX;
  v.offsetY = top - stage.yMin * v.scaleY;
  v.frame = {int32_t(std::lround(left)), int32_t(std::lround(top)), int32_t(std::lround(left + w)),
             int32_t(std::lround(top + h))};
  return v;
}

}  // namespace parlo::stage
