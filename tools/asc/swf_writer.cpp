/*
 * Builds the movie in memory as one body, the stage rectangle, frame rate and frame count followed
 * by tags, then puts the eight-byte header in front and compresses only the body when asked.
 * Bit-packed parts go through BitWriter and are padded to whole bytes before they are appended;
 * PutU16 and PutU32 write the low byte first. Tag needs a finished body, since the length comes
 * before the bytes, so the content of a tag is built in its own vector.
 */
#include "swf_writer.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>

namespace asc {
namespace {

class BitWriter {
 public:
  void Bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= 0x80 >> used_;
      used_ = (used_ + 1) % 8;
    }
  }
  void Signed(int32_t value, int count) {
    // Count 32 has its own case because shifting a 32-bit value by 32 is undefined. The mask keeps
    // the low bits of the two's complement value: -1 in 3 bits is 111.
    Bits(static_cast<uint32_t>(value) & ((count == 32) ? ~0u : ((1u << count) - 1)), count);
  }
  std::vector<uint8_t> Take() {
    used_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

// Bits a signed field needs to hold every value given.
int SignedBits(std::initializer_list<int32_t> values) {
  int bits = 1;
  for (int32_t v : values) {
    // Widens until v fits the two's complement range: 400 fails at 9 bits (-256 to 255) and fits
    // at 10 (-512 to 511).
    int n = 1;
    while (v < -(1 << (n - 1)) || v >= (1 << (n - 1))) ++n;
    bits = std::max(bits, n);
  }
  return bits;
}

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

std::vector<uint8_t> Rect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax) {
  BitWriter w;
  int n = SignedBits({xmin, xmax, ymin, ymax});
  // The width itself has five bits, so it can be at most 31. The largest stage side, 8191 pixels
  // or 163820 twips, needs 19.
  w.Bits(n, 5);
  for (int32_t v : {xmin, xmax, ymin, ymax}) w.Signed(v, n);
  return w.Take();
}

void Tag(std::vector<uint8_t>& out, int code, const std::vector<uint8_t>& body) {
  // Length 63 is the marker for a 32-bit length that follows, so 62 is the longest body the short
  // form can carry. Code 12 with 3 bytes gives 0x0303.
  if (body.size() < 63) {
    PutU16(out, (code << 6) | body.size());
  } else {
    PutU16(out, (code << 6) | 0x3F);
    PutU32(out, static_cast<uint32_t>(body.size()));
  }
  out.insert(out.end(), body.begin(), body.end());
}

// A 20 by 20 pixel square in the top left corner, filled with the colour opposite the background.
std::vector<uint8_t> SquareShape(uint32_t background) {
  const int side = 400;  // twips
  std::vector<uint8_t> body;
  PutU16(body, 1);  // character id
  std::vector<uint8_t> bounds = Rect(0, side, 0, side);
  body.insert(body.end(), bounds.begin(), bounds.end());
  body.push_back(1);     // one fill style
  body.push_back(0x00);  // solid
  uint32_t colour = background ^ 0xFFFFFF;
  body.push_back((colour >> 16) & 0xFF);
  body.push_back((colour >> 8) & 0xFF);
  body.push_back(colour & 0xFF);
  body.push_back(0);     // no line styles
  body.push_back(0x10);  // one fill bit, no line bits
  BitWriter w;
  int moveBits = SignedBits({0});
  w.Bits(0, 1);        // style change record
  w.Bits(0b00011, 5);  // fill style 0 and move to
  w.Bits(moveBits, 5);
  w.Signed(0, moveBits);
  w.Signed(0, moveBits);
  w.Bits(1, 1);  // fill style 0 = 1
  int edgeBits = SignedBits({side, -side});
  for (int i = 0; i < 4; ++i) {
    w.Bits(1, 1);  // edge
    w.Bits(1, 1);  // straight
    // The format stores the width less two: 400 needs 10 bits, so 8 is written.
    w.Bits(edgeBits - 2, 4);
    w.Bits(0, 1);  // horizontal or vertical
    w.Bits(i % 2, 1);
    // Right, down, left and up by the same length brings the pen back to its start and closes the
    // outline.
    w.Signed(i < 2 ? side : -side, edgeBits);
  }
  w.Bits(0, 6);  // end of shape
  std::vector<uint8_t> records = w.Take();
  body.insert(body.end(), records.begin(), records.end());
  return body;
}

}  // namespace

std::vector<uint8_t> WriteSwf(const MovieOptions& o, const std::vector<MovieFrame>& frames) {
  if (o.width < 1 || o.width > 8191 || o.height < 1 || o.height > 8191)
    throw std::runtime_error("the stage size must be between 1 and 8191 pixels");
  // Written as a negated range so that NaN, for which both comparisons are false, is rejected too.
  if (!(o.frameRate > 0 && o.frameRate < 256))
    throw std::runtime_error("the frame rate must be above 0 and below 256");
  if (frames.empty() || frames.size() > 16000) throw std::runtime_error("a movie has 1 to 16000 frames");
  std::vector<uint8_t> body = Rect(0, o.width * 20, 0, o.height * 20);
  // 8.8 fixed point: 12 frames per second is stored as 3072.
  PutU16(body, static_cast<uint32_t>(std::lround(o.frameRate * 256)));
  PutU16(body, static_cast<uint32_t>(frames.size()));
  if (o.version >= 8) {
    std::vector<uint8_t> attributes;
    PutU32(attributes, 0);  // AVM1, no network access from local files
    Tag(body, 69, attributes);
  }
  if (o.scriptLimits) {
    std::vector<uint8_t> limits;
    PutU16(limits, o.maxRecursion);
    PutU16(limits, o.scriptTimeout);
    Tag(body, 65, limits);
  }
  Tag(body, 9,
      {static_cast<uint8_t>(o.background >> 16), static_cast<uint8_t>(o.background >> 8),
       static_cast<uint8_t>(o.background)});
  if (o.shape) {
    Tag(body, 2, SquareShape(o.background));
    Tag(body, 26, {0x06, 0x01, 0x00, 0x01, 0x00, 0x00});  // place character 1 at depth 1, no offset
  }
  for (const MovieFrame& f : frames) {
    if (!f.label.empty()) {
      std::vector<uint8_t> label(f.label.begin(), f.label.end());
      label.push_back(0);
      Tag(body, 43, label);
    }
    if (!f.actions.empty()) Tag(body, 12, f.actions);
    // Written even for a frame without label or actions, since each ShowFrame ends one frame and
    // the header has already stated the count.
    Tag(body, 1, {});
  }
  Tag(body, 0, {});

  std::vector<uint8_t> out{static_cast<uint8_t>(o.compress ? 'C' : 'F'), 'W', 'S',
                           static_cast<uint8_t>(o.version)};
  PutU32(out, static_cast<uint32_t>(body.size() + 8));  // the uncompressed length, header included
  if (!o.compress) {
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  // Holds the capacity of the buffer going in; compress2 replaces it with the packed length, and
  // only that much is appended.
  uLongf size = compressBound(body.size());
  std::vector<uint8_t> packed(size);
  if (compress2(packed.data(), &size, body.data(), body.size(), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress the movie");
  out.insert(out.end(), packed.begin(), packed.begin() + size);
  return out;
}

}  // namespace asc
