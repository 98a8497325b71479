// Shapes as the renderer draws them and the hit test walks them: style tables and edges with
// their fill0/fill1/line style, all in the shape's own twips.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/swf/records.h"
#include "engine/swf/swf_file.h"

namespace parlo::swf {

struct GradientStop {
  uint8_t ratio = 0;
  Rgba color;
};

struct FillStyle {
  enum Type : uint8_t {
    kSolid = 0x00,
    kLinearGradient = 0x10,
    kRadialGradient = 0x12,
    kFocalGradient = 0x13,
    kRepeatingBitmap = 0x40,
    kClippedBitmap = 0x41,
    kRepeatingHardBitmap = 0x42,
    kClippedHardBitmap = 0x43,
  };
  uint8_t type = kSolid;
  Rgba color;
  Matrix matrix;  // gradient or bitmap space
  uint8_t spreadMode = 0, interpolationMode = 0;
  std::vector<GradientStop> stops;
  double focalPoint = 0;
  uint16_t bitmapId = 0;
};

struct LineStyle {
  uint16_t width = 0;  // twips
  Rgba color;
  // DefineShape4's: start cap, join, flags, end cap.
  uint8_t startCap = 0, joinStyle = 0, endCap = 0;
  bool hasFill = false, noHScale = false, noVScale = false, pixelHinting = false, noClose = false;
  double miterLimit = 3;
  FillStyle fill;  // when hasFill
};

// A straight edge (curve false) or a quadratic curve from (x0, y0) through the control point to
// (x1, y1). Styles are 1-based indices into the shape's whole tables (0: none); a StyleChange
// with new styles appends its tables, so indices never clash.
struct Edge {
  int32_t x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
  bool curve = false;
  uint32_t fill0 = 0, fill1 = 0, line = 0;
};

struct ShapeDefinition {
  uint8_t version = 1;  // DefineShape 1 to 4
  Rect bounds;
  Rect edgeBounds;  // DefineShape4; otherwise the bounds
  bool usesNonScalingStrokes = false, usesScalingStrokes = false;
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<Edge> edges;
};

// Bounds on what one shape, and all the definitions of one movie, may hold: a few bits of a body
// make an edge of 36 bytes (and a glyph entry of zero-bit fields none), so without them a small
// compressed movie could ask for gigabytes.
inline constexpr size_t kMaxEdgesPerShape = size_t(1) << 20;
inline constexpr size_t kMaxElementsPerMovie = size_t(1) << 23;  // edges, glyphs and glyph entries

// Reads style tables and shape records; `version` 1-4 picks the colour form and extensions.
// Without `withStyles` (font glyphs, morph shapes) the records use the styles already in `shape`
// and may not bring new ones. False, with `error` set, on a record cut short or a style index
// outside its table.
bool ReadShapeRecords(ByteReader& r, int version, bool withStyles, ShapeDefinition& shape,
                      std::string& error);

// One FILLSTYLE and a style table's count, for the readers of shapes and morph shapes.
FillStyle ReadFillStyle(ByteReader& r, int version);
size_t StyleCount(ByteReader& r, int version);

bool ReadShape(std::span<const uint8_t> body, int version, ShapeDefinition& shape, std::string& error);

}  // namespace parlo::swf
