/*
 * Decodes fills, line styles and bit-packed shape records into the flat tables of a
 * ShapeDefinition. ReadShape takes the bounds and passes on to ReadShapeRecords, which loads the
 * style tables, then moves a pen from record to record and appends an edge for each edge record.
 * Byte and bit reads draw on the same ByteReader, so a switch to bytes has to fall on a byte
 * boundary. Input that ends early shows as a failed reader, tested in the loops and again before
 * success is reported.
 */
#include "engine/swf/shape.h"

#include <algorithm>
#include <cstdint>

namespace parlo::swf {
namespace {

// The two modes and the count fill exactly one byte (2 + 2 + 4 bits), so the stops can be read as
// bytes straight after. The count is at most 15.
void ReadGradient(ByteReader& r, int version, bool focal, FillStyle& f) {
  BitReader bits(r);
  f.spreadMode = uint8_t(bits.Unsigned(2));
  f.interpolationMode = uint8_t(bits.Unsigned(2));
  unsigned count = bits.Unsigned(4);
  for (unsigned i = 0; i < count && r.Ok(); ++i) {
    GradientStop s;
    s.ratio = r.U8();
    s.color = version >= 3 ? ReadRgba(r) : ReadRgb(r);
    f.stops.push_back(s);
  }
  if (focal) f.focalPoint = r.Fixed8();
}

}  // namespace

FillStyle ReadFillStyle(ByteReader& r, int version) {
  FillStyle f;
  f.type = r.U8();
  switch (f.type) {
    case FillStyle::kSolid:
      f.color = version >= 3 ? ReadRgba(r) : ReadRgb(r);
      break;
    case FillStyle::kLinearGradient:
    case FillStyle::kRadialGradient:
    case FillStyle::kFocalGradient:
      f.matrix = ReadMatrix(r);
      ReadGradient(r, version, f.type == FillStyle::kFocalGradient, f);
      break;
    case FillStyle::kRepeatingBitmap:
    case FillStyle::kClippedBitmap:
    case FillStyle::kRepeatingHardBitmap:
    case FillStyle::kClippedHardBitmap:
      f.bitmapId = r.U16();
      f.matrix = ReadMatrix(r);
      break;
    default:
      // The size of an unknown fill cannot be known, so nothing after it could be located; failing
      // the reader stops the whole table.
      r.Fail();
  }
  return f;
}

size_t StyleCount(ByteReader& r, int version) {
  size_t n = r.U8();
  // 0xFF announces a 16-bit count from version 2 on: FF 2C 01 means 300. In version 1 it is simply
  // 255.
  if (n == 0xFF && version >= 2) n = r.U16();
  return n;
}

namespace {

// A pen position moved by a record's delta; a position past the 32-bit range (no movie means
// one) stays at its edge instead of overflowing.
int32_t Offset(int32_t at, int32_t delta) {
  return int32_t(std::clamp<int64_t>(int64_t(at) + delta, INT32_MIN, INT32_MAX));
}

bool ReadStyles(ByteReader& r, int version, ShapeDefinition& s, uint32_t& fillBase, uint32_t& lineBase) {
  // The bases are the table sizes before appending, so edges already stored keep valid indices
  // while new records count from the new tables.
  fillBase = uint32_t(s.fills.size());
  lineBase = uint32_t(s.lines.size());
  size_t fills = StyleCount(r, version);
  for (size_t i = 0; i < fills && r.Ok(); ++i) s.fills.push_back(ReadFillStyle(r, version));
  size_t lines = StyleCount(r, version);
  for (size_t i = 0; i < lines && r.Ok(); ++i) {
    LineStyle l;
    l.width = r.U16();
    // The fields up to the end cap make up 16 bits, including five that are skipped, which leaves
    // the reader on a byte boundary for the miter limit and colour.
    if (version == 4) {
      BitReader bits(r);
      l.startCap = uint8_t(bits.Unsigned(2));
      l.joinStyle = uint8_t(bits.Unsigned(2));
      l.hasFill = bits.Flag();
      l.noHScale = bits.Flag();
      l.noVScale = bits.Flag();
      l.pixelHinting = bits.Flag();
      bits.Unsigned(5);
      l.noClose = bits.Flag();
      l.endCap = uint8_t(bits.Unsigned(2));
      // Stored for this join style only; reading it for others would shift everything that
      // follows.
      if (l.joinStyle == 2) l.miterLimit = r.Fixed8();
      if (l.hasFill)
        l.fill = ReadFillStyle(r, version);
      else
        l.color = ReadRgba(r);
    } else {
      l.color = version >= 3 ? ReadRgba(r) : ReadRgb(r);
    }
    s.lines.push_back(l);
  }
  return r.Ok();
}

}  // namespace

bool ReadShapeRecords(ByteReader& r, int version, bool withStyles, ShapeDefinition& s, std::string& error) {
  uint32_t fillBase = 0, lineBase = 0;
  if (withStyles && !ReadStyles(r, version, s, fillBase, lineBase)) {
    error = "style tables cut short or malformed";
    return false;
  }
  // Without styles the bases stay 0, so the count covers the whole table the caller supplied.
  uint32_t fillCount = uint32_t(s.fills.size()) - fillBase;
  uint32_t lineCount = uint32_t(s.lines.size()) - lineBase;
  BitReader bits(r);
  unsigned fillBits = bits.Unsigned(4), lineBits = bits.Unsigned(4);
  int32_t x = 0, y = 0;
  uint32_t fill0 = 0, fill1 = 0, line = 0;
  // Turns a record's index into one for the whole table: with base 3 and count 2, a 2 becomes 5
  // and a 3 is refused. 0 stays 0, since base + 0 would name the previous table's last style.
  auto index = [&](uint32_t v, uint32_t count, uint32_t base, uint32_t& out) {
    if (v > count) {
      error = "a style index beyond its table";
      return false;
    }
    out = v == 0 ? 0 : base + v;
    return true;
  };
  while (r.Ok()) {
    bool isEdge = bits.Flag();
    if (!isEdge) {
      unsigned flags = bits.Unsigned(5);
      if (flags == 0) break;  // end of shape
      if (flags & 0x01) {
        unsigned n = bits.Unsigned(5);
        // A move gives an absolute position, whereas edges give deltas from the pen.
        x = bits.Signed(n);
        y = bits.Signed(n);
      }
      if ((flags & 0x02) && !index(bits.Unsigned(fillBits), fillCount, fillBase, fill0)) return false;
      if ((flags & 0x04) && !index(bits.Unsigned(fillBits), fillCount, fillBase, fill1)) return false;
      if ((flags & 0x08) && !index(bits.Unsigned(lineBits), lineCount, lineBase, line)) return false;
      if ((flags & 0x10) && withStyles && version >= 2) {
        // The tables start on a byte boundary, so the rest of the current byte is dropped before
        // ReadStyles reads from `r`.
        bits.Align();
        if (!ReadStyles(r, version, s, fillBase, lineBase)) {
          error = "new style tables cut short or malformed";
          return false;
        }
        fillCount = uint32_t(s.fills.size()) - fillBase;
        lineCount = uint32_t(s.lines.size()) - lineBase;
        fill0 = fill1 = line = 0;
        // The new tables bring their own index widths, which hold for the records that follow.
        fillBits = bits.Unsigned(4);
        lineBits = bits.Unsigned(4);
      }
      continue;
    }
    Edge e;
    e.x0 = x, e.y0 = y;
    e.fill0 = fill0, e.fill1 = fill1, e.line = line;
    bool straight = bits.Flag();
    // The stored width is two less than the real one, giving 2 to 17 bits.
    unsigned n = bits.Unsigned(4) + 2;
    if (straight) {
      int32_t dx = 0, dy = 0;
      // The first flag means both deltas are present; otherwise a second flag picks vertical (1)
      // or horizontal (0), and the other delta stays 0.
      if (bits.Flag()) {
        dx = bits.Signed(n);
        dy = bits.Signed(n);
      } else if (bits.Flag()) {
        dy = bits.Signed(n);
      } else {
        dx = bits.Signed(n);
      }
      x = Offset(x, dx), y = Offset(y, dy);
    } else {
      e.curve = true;
      // The control point is relative to the pen and the end point to the control point: from (0,
      // 0), deltas (50, 0) and (50, 100) end at (100, 100).
      e.cx = Offset(x, bits.Signed(n));
      e.cy = Offset(y, bits.Signed(n));
      x = Offset(e.cx, bits.Signed(n));
      y = Offset(e.cy, bits.Signed(n));
    }
    e.x1 = x, e.y1 = y;
    // A straight edge gets its midpoint as control point, so it also holds as a quadratic curve.
    // The sum is taken in 64 bits because two large coordinates could overflow 32.
    if (!e.curve) e.cx = int32_t((int64_t(e.x0) + e.x1) / 2), e.cy = int32_t((int64_t(e.y0) + e.y1) / 2);
    if (s.edges.size() >= kMaxEdgesPerShape) {
      error = "more than " + std::to_string(kMaxEdgesPerShape) + " edges";
      return false;
    }
    s.edges.push_back(e);
  }
  // The loop ends at the end record or on a failed reader, so success needs this check.
  if (!r.Ok()) {
    error = "shape records cut short";
    return false;
  }
  return true;
}

bool ReadShape(std::span<const uint8_t> body, int version, ShapeDefinition& s, std::string& error) {
  ByteReader r(body);
  r.U16();  // id, read by the caller
  s.version = uint8_t(version);
  s.bounds = ReadRect(r);
  s.edgeBounds = s.bounds;
  if (version == 4) {
    s.edgeBounds = ReadRect(r);
    uint8_t flags = r.U8();
    s.usesNonScalingStrokes = flags & 0x02;
    s.usesScalingStrokes = flags & 0x01;
  }
  if (!r.Ok()) {
    error = "bounds cut short";
    return false;
  }
  return ReadShapeRecords(r, version, true, s, error);
}

}  // namespace parlo::swf
