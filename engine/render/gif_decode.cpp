// GIF: the first image only (bitmap tags show one picture), LZW-decoded here; the format is small
// and a library of our own avoids cross-building one for Windows.
#include <array>
#include <cstring>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/image_decoders.h"

namespace parlo::render {
namespace {

// A forward-only reader over the file's bytes. at_ stays at or below the size, because Byte stops
// at the end and callers check Has before Take; without that, the subtraction in Has would wrap
// round.
class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Has(size_t n) const { return bytes_.size() - at_ >= n; }
  // Past the end this gives 0 instead of failing, so callers that must tell a cut file from a real
  // zero ask Has first.
  uint8_t Byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  uint16_t Word() {
    uint16_t low = Byte();
    // The low byte comes first and is read in its own statement, since operands of | have no fixed
    // order: 0x40, 0x01 gives 320.
    return uint16_t(low | Byte() << 8);
  }
  std::span<const uint8_t> Take(size_t n) {
    auto part = bytes_.subspan(at_, n);
    at_ += n;
    return part;
  }
  // Skips a chain of data sub-blocks; false when it runs past the end.
  bool SkipBlocks() {
    while (Has(1)) {
      uint8_t n = Byte();
      if (n == 0) return true;
      if (!Has(n)) return false;
      at_ += n;
    }
    return false;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

using Palette = std::array<uint32_t, 256>;

bool ReadPalette(Input& in, uint8_t flags, Palette& palette) {
  // The low three bits give a power of two from 2 to 256 entries: 7 gives 2 << 7 = 256. Entries
  // past the count keep the caller's zeros.
  size_t count = size_t(2) << (flags & 7);
  if (!in.Has(count * 3)) return false;
  for (size_t i = 0; i < count; ++i) {
    uint32_t r = in.Byte(), g = in.Byte();
    palette[i] = Argb(255, r, g, in.Byte());
  }
  return true;
}

// Decodes LZW codes from the image's sub-blocks into `indices` (exactly its size; a short stream
// leaves the rest at 0, as decoders commonly do). Returns a reason or nothing.
std::string DecodeLzw(Input& in, int minCodeSize, std::vector<uint8_t>& indices) {
  if (minCodeSize < 2 || minCodeSize > 11) return "LZW code size " + std::to_string(minCodeSize);
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::array<uint16_t, 4096> prefix{};
  std::array<uint8_t, 4096> suffix{}, first{};
  std::array<uint8_t, 4097> stack{};
  for (int i = 0; i < clear; ++i) suffix[i] = first[i] = uint8_t(i);
  int width = minCodeSize + 1, next = end + 1, previous = -1;
  // Unread bits wait here, lowest first, and carry over from one sub-block to the next, as a code
  // may straddle both. Fewer than 12 remain before a byte is added, so 32 bits are ample.
  uint32_t bits = 0;
  int bitCount = 0;
  size_t out = 0;
  while (out < indices.size()) {
    if (!in.Has(1)) return "image data ends without its terminator";
    uint8_t blockSize = in.Byte();
    if (blockSize == 0) return {};
    if (!in.Has(blockSize)) return "image data block runs past the end";
    for (uint8_t byte : in.Take(blockSize)) {
      if (out == indices.size()) break;  // codes past a full image are ignored
      bits |= uint32_t(byte) << bitCount;
      bitCount += 8;
      while (bitCount >= width && out < indices.size()) {
        int code = int(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
          // The tables need no wiping: the range check below refuses codes that have not been
          // defined again since the clear.
          width = minCodeSize + 1, next = end + 1, previous = -1;
          continue;
        }
        if (code == end) return in.SkipBlocks() ? std::string() : "image data ends without its terminator";
        // A code may name an existing entry or the one about to be defined, and the latter needs a
        // previous string. Each prefix is therefore lower than its entry, which ends the walk
        // below and bounds the stack.
        if (code > next || (code == next && previous < 0)) return "LZW code out of range";
        size_t depth = 0;
        int walk = code;
        // With code size 2, the codes 4 (clear), 1, 6 arrive here at 6: the string is index 1
        // followed by its own first index, so the output is 1, then 1 1.
        if (code == next) {  // the code being defined: the previous string and its own first index
          stack[depth++] = first[previous];
          walk = previous;
        }
        while (walk >= clear) {
          stack[depth++] = suffix[walk];
          walk = prefix[walk];
        }
        // The walk ends on the string's first index, which also becomes the suffix of the new
        // entry below. The stack holds the string backwards, hence the popping.
        stack[depth++] = uint8_t(walk);
        while (depth > 0 && out < indices.size()) indices[out++] = stack[--depth];
        // The first code after a clear defines nothing, and a full table of 4096 stays frozen
        // until the next clear.
        if (previous >= 0 && next < 4096) {
          prefix[next] = uint16_t(previous);
          suffix[next] = uint8_t(walk);
          first[next] = first[previous];
          // Codes widen once the next entry no longer fits: with code size 2, defining entry 7
          // makes next 8, and codes go from 3 to 4 bits.
          if (++next == (1 << width) && width < 12) ++width;
        }
        previous = code;
      }
    }
  }
  return in.SkipBlocks() ? std::string() : "image data ends without its terminator";
}

}  // namespace

DecodedBitmap DecodeGif(std::span<const uint8_t> data) {
  DecodedBitmap result;
  auto fail = [&](const std::string& reason) {
    result.image = {};
    result.error = "GIF: " + reason;
    return result;
  };
  Input in(data);
  // 13 bytes are the signature and the screen descriptor; the length test must come first, as
  // memcmp reads six of them.
  if (!in.Has(13) || (std::memcmp(data.data(), "GIF87a", 6) && std::memcmp(data.data(), "GIF89a", 6)))
    return fail("no GIF signature");
  in.Take(6);
  int screenWidth = in.Word(), screenHeight = in.Word();
  uint8_t flags = in.Byte();
  in.Take(2);  // background colour and aspect: the background shows as transparent
  Palette global{}, local{};
  if ((flags & 0x80) && !ReadPalette(in, flags, global)) return fail("global colour table is cut short");
  int transparent = -1;
  while (in.Has(1)) {
    uint8_t kind = in.Byte();
    if (kind == 0x21) {  // extension
      uint8_t label = in.Byte();
      if (label == 0xF9 && in.Has(6)) {  // graphic control: the transparent index
        auto block = in.Take(6);
        // -1 matches no index, so nothing is transparent; a later control block replaces an
        // earlier one.
        transparent = block[0] == 4 && (block[1] & 1) ? block[4] : -1;
        if (block[5] != 0 && !in.SkipBlocks()) return fail("extension runs past the end");
      } else if (!in.SkipBlocks()) {
        return fail("extension runs past the end");
      }
    } else if (kind == 0x2C) {  // the image
      // Nine bytes of descriptor and at least the code size byte that follows.
      if (!in.Has(10)) return fail("image descriptor is cut short");
      int left = in.Word(), top = in.Word(), width = in.Word(), height = in.Word();
      uint8_t imageFlags = in.Byte();
      // Both sizes are checked before either buffer is allocated from them.
      std::string size = CheckBitmapSize(screenWidth, screenHeight);
      if (size.empty()) size = CheckBitmapSize(width, height);
      if (!size.empty()) return fail(size);
      const Palette* palette = &global;
      if (imageFlags & 0x80) {
        if (!ReadPalette(in, imageFlags, local)) return fail("local colour table is cut short");
        palette = &local;
      } else if (!(flags & 0x80)) {
        return fail("image has no colour table");
      }
      std::vector<uint8_t> indices(size_t(width) * height);
      // If a local table used up the data, Byte gives 0 here and DecodeLzw refuses that code size.
      std::string reason = DecodeLzw(in, in.Byte(), indices);
      if (!reason.empty()) return fail(reason);
      // Resizing zeroes the canvas, so whatever the image does not cover stays transparent.
      result.image.Resize(screenWidth, screenHeight);
      // Interlaced images store rows 0, 8, 16 ..., then 4, 12 ..., then 2, 6 ..., then the odd ones.
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      int passes = imageFlags & 0x40 ? 4 : 1;
      size_t source = 0;
      for (int pass = 0; pass < passes; ++pass) {
        int start = passes == 1 ? 0 : kStart[pass], step = passes == 1 ? 1 : kStep[pass];
        // source follows the stored order while y follows the screen: 10 interlaced rows arrive as
        // 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. It advances in the loop header so that rows clipped by the
        // screen are still stepped over.
        for (int y = start; y < height; y += step, source += width) {
          if (top + y >= screenHeight) continue;
          uint32_t* row = result.image.Row(top + y);
          for (int x = 0; x < width && left + x < screenWidth; ++x) {
            uint8_t index = indices[source + x];
            // Table colours have alpha 255, so they are already premultiplied; an index beyond a
            // short table finds 0 and shows as transparent.
            row[left + x] = index == transparent ? 0 : (*palette)[index];
          }
        }
      }
      return result;
    } else if (kind == 0x3B) {
      break;
    } else {
      return fail("unknown block " + std::to_string(kind));
    }
  }
  return fail("no image");
}

}  // namespace parlo::render
