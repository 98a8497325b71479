// The filters of a FILTERLIST (PlaceObject3 and button records), read into one record each.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/swf/records.h"

namespace parlo::swf {

// One filter; which fields mean something depends on `kind`. Sizes and distances are in pixels,
// the angle in radians.
struct Filter {
  enum class Kind : uint8_t {
    DropShadow = 0,
    Blur = 1,
    Glow = 2,
    Bevel = 3,
    GradientGlow = 4,
    Convolution = 5,
    ColorMatrix = 6,
    GradientBevel = 7,
  };
  Kind kind = Kind::Blur;
  double blurX = 0, blurY = 0, angle = 0, distance = 0, strength = 1;
  uint8_t passes = 1;
  bool inner = false, knockout = false, compositeSource = true, onTop = false;
  Rgba color, highlight;  // a bevel's shadow in `color`
  // Gradient glow and bevel.
  std::vector<Rgba> colors;
  std::vector<uint8_t> ratios;
  // Convolution.
  uint8_t matrixX = 0, matrixY = 0;
  float divisor = 1, bias = 0;
  bool clamp = true, preserveAlpha = false;
  // Convolution weights (matrixX * matrixY, row by row), or the 4 x 5 colour matrix.
  std::vector<float> matrix;
  bool operator==(const Filter&) const = default;
};

// Reads one filter; false, `r` failed, when it is cut short or of no known kind. Strengths are
// read unsigned, up to 255.99, as the authoring tool writes them.
bool ReadFilter(ByteReader& r, Filter& out);
// The filters of a FILTERLIST's bytes (count first); empty when they are malformed.
std::vector<Filter> ReadFilters(std::span<const uint8_t> list);
// The FILTERLIST bytes of up to 255 filters (what scripts set), which ReadFilters reads back;
// values beyond what the fields hold are clamped to them.
std::vector<uint8_t> WriteFilters(std::span<const Filter> filters);

}  // namespace parlo::swf
