// Where the movie's frame rectangle lands in the player window: the scale and align modes as
// the host sets them (by name or number), and the pure geometry that follows from them.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/swf/movie.h"

namespace parlo::stage {

enum class ScaleMode : int32_t { ShowAll = 0, NoBorder = 1, ExactFit = 2, NoScale = 3 };

// Align mode bits; with neither side of a pair set the stage is centred on that axis.
inline constexpr int32_t kAlignLeft = 1, kAlignRight = 2, kAlignTop = 4, kAlignBottom = 8;
inline constexpr int32_t kAlignAll = 15;

// "ShowAll", "NoBorder", "ExactFit", "NoScale", compared without regard to ASCII case.
[[nodiscard]] std::optional<ScaleMode> ScaleModeFromName(std::u16string_view name);
std::optional<ScaleMode> ScaleModeFromNumber(int32_t number);

// A colour given as text: six hex digits, optionally after "#" or "0x"; answers 0x00RRGGBB.
[[nodiscard]] std::optional<uint32_t> ColorFromText(std::u16string_view text);

struct PixelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

// Stage to view: a point (x, y) in twips maps to (offsetX + x * scaleX, offsetY + y * scaleY)
// pixels, and `frame` is where the frame rectangle falls, rounded to whole pixels.
struct StageView {
  int32_t viewWidth = 0, viewHeight = 0;
  double scaleX = 1.0 / 20, scaleY = 1.0 / 20;
  double offsetX = 0, offsetY = 0;
  PixelRect frame;
};

StageView PlaceStage(const swf::Rect& stage, ScaleMode mode, int32_t align, int32_t viewWidth,
                     int32_t viewHeight);

}  // namespace parlo::stage
