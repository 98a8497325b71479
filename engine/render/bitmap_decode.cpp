// The bitmap tags' own layouts: the lossless formats, the JPEG3 alpha plane, and which image
// format a JPEG2/3 payload carries.
#include "engine/render/bitmap_decode.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/image_decoders.h"

namespace parlo::render {
namespace {

DecodedBitmap Failure(std::string reason) {
  DecodedBitmap result;
  result.error = std::move(reason);
  return result;
}

// Reads without a bounds check, so the caller must know the span is long enough. DecodeLossless
// first requires 5 bytes, and DecodeWithAlpha requires at least the 4 that Little32 reads.
uint32_t Little16(std::span<const uint8_t> b, size_t at) { return b[at] | uint32_t(b[at + 1]) << 8; }
uint32_t Little32(std::span<const uint8_t> b, size_t at) {
  return Little16(b, at) | Little16(b, at + 2) << 16;
}

// Inflates exactly `size` bytes (the rest of the stream is not needed); a reason, or nothing.
std::string Inflate(std::span<const uint8_t> compressed, size_t size, std::vector<uint8_t>& out) {
  // Capping the output at `size` can stop zlib before the stream's end, so its return code need
  // not be Z_STREAM_END even when all wanted bytes arrived. Success is therefore judged by the
  // number of bytes produced.
  out.assign(size, 0);
  if (size == 0) return {};
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return "zlib could not start";
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = uInt(std::min<size_t>(compressed.size(), UINT32_MAX));
  z.next_out = out.data();
  z.avail_out = uInt(size);
  int rc = inflate(&z, Z_FINISH);
  size_t produced = size - z.avail_out;
  inflateEnd(&z);
  if (produced == size) return {};
  // Too few bytes with either code means that the stream, or the input holding it, ended early;
  // other codes are reported as corruption.
  if (rc == Z_STREAM_END || rc == Z_BUF_ERROR)
    return "zlib data holds " + std::to_string(produced) + " bytes, " + std::to_string(size) + " are needed";
  return std::string("zlib data is corrupt (") + (z.msg ? z.msg : "error " + std::to_string(rc)) + ")";
}

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
constexpr size_t Padded(size_t rowBytes) { return (rowBytes + 3) & ~size_t(3); }

// The payload is a format byte, width and height in two bytes each, a colour table size for format
// 3 only, then one zlib stream.
DecodedBitmap DecodeLossless(bool withAlpha, std::span<const uint8_t> p) {
  const char* tag = withAlpha ? "DefineBitsLossless2: " : "DefineBitsLossless: ";
  if (p.size() < 5) return Failure(std::string(tag) + "header is cut short");
  int format = p[0];
  int32_t width = int32_t(Little16(p, 1)), height = int32_t(Little16(p, 3));
  if (format != 3 && format != 4 && format != 5)
    return Failure(tag + ("unknown bitmap format " + std::to_string(format)));
  if (format == 3 && p.size() < 6) return Failure(std::string(tag) + "colour table size is missing");
  // Must come before the sizes below are computed: it holds stride * height to 64 MiB, so the
  // total fits zlib's 32-bit counters.
  std::string size = CheckBitmapSize(width, height);
  if (!size.empty()) return Failure(tag + size);
  DecodedBitmap result;
  // An image without area is a success with an empty buffer, and its compressed data is not looked
  // at.
  if (width == 0 || height == 0) return result;

  // The table size is stored less one, so 0 means 1 colour and 255 means 256.
  size_t colours = format == 3 ? size_t(p[5]) + 1 : 0, entry = withAlpha ? 4 : 3;
  size_t pixelBytes = format == 3 ? 1 : format == 4 ? 2 : 4;
  // Rows start on four-byte boundaries: 5 colour-mapped pixels take 8 bytes, and 3 pixels of 15
  // bits take 8 rather than 6.
  size_t stride = Padded(size_t(width) * pixelBytes);
  size_t tableBytes = colours * entry;
  std::vector<uint8_t> data;
  // Colour table and pixels share the stream, table first, so one call inflates both.
  std::string reason = Inflate(p.subspan(format == 3 ? 6 : 5), tableBytes + stride * height, data);
  if (!reason.empty()) return Failure(tag + reason);

  // Alpha formats are stored premultiplied; a channel above its alpha is clamped to keep it so.
  auto stored = [&](const uint8_t* c, bool alphaFirst) {
    // An opaque table entry has only three bytes, so c[3] must not be read for it; in an opaque
    // 32-bit pixel the leading byte is ignored.
    if (!withAlpha) return alphaFirst ? Argb(255, c[1], c[2], c[3]) : Argb(255, c[0], c[1], c[2]);
    uint32_t a = alphaFirst ? c[0] : c[3];
    const uint8_t* rgb = alphaFirst ? c + 1 : c;
    // With alpha 100, a stored red of 120 becomes 100.
    return Argb(a, std::min<uint32_t>(rgb[0], a), std::min<uint32_t>(rgb[1], a),
                std::min<uint32_t>(rgb[2], a));
  };
  std::array<uint32_t, 256> palette{};  // indices past the table are transparent black
  // Table entries keep alpha last, while 32-bit pixels keep it first.
  for (size_t i = 0; i < colours; ++i) palette[i] = stored(&data[i * entry], false);

  result.image.Resize(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = data.data() + tableBytes + stride * y;
    uint32_t* row = result.image.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      if (format == 3) {
        row[x] = palette[src[x]];
      } else if (format == 4) {  // big-endian 0RRRRRGG GGGBBBBB, each channel widened to 8 bits
        uint32_t v = uint32_t(src[2 * x]) << 8 | src[2 * x + 1];
        uint32_t r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
        // Repeating the top three bits below the five spreads the range fully: 31 gives 248 | 7 =
        // 255, 16 gives 128 | 4 = 132, and 0 stays 0.
        row[x] = Argb(255, r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
      } else {
        row[x] = stored(src + 4 * x, true);
      }
    }
  }
  return result;
}

// The length test comes first so that memcmp never reads past a short payload, which then simply
// fails to match.
bool StartsWith(std::span<const uint8_t> p, std::string_view signature) {
  return p.size() >= signature.size() && std::memcmp(p.data(), signature.data(), signature.size()) == 0;
}

// A JPEG2/3 image: PNG and GIF by their signatures, JPEG otherwise.
DecodedBitmap DecodeImage(std::span<const uint8_t> image, bool* isJpeg) {
  *isJpeg = false;
  if (StartsWith(image, "\x89PNG\r\n\x1a\n")) return DecodePng(image);
  if (StartsWith(image, "GIF89a") || StartsWith(image, "GIF87a")) return DecodeGif(image);
  *isJpeg = true;
  return DecodeJpeg({}, image);
}

// JPEG3 and 4: a JPEG's straight colours times its alpha plane (PNG and GIF bring their own).
DecodedBitmap DecodeWithAlpha(const char* tag, std::span<const uint8_t> p, size_t imageAt) {
  // `imageAt` is the header's length, whose first four bytes give the image's size; the image
  // follows, and whatever remains is the alpha plane.
  if (p.size() < imageAt) return Failure(std::string(tag) + "header is cut short");
  size_t imageSize = Little32(p, 0);
  // Subtracting on the right cannot wrap, since the length was checked above, whereas adding
  // imageAt to a huge size could where size_t is 32 bits.
  if (imageSize > p.size() - imageAt) return Failure(std::string(tag) + "image data runs past the end");
  bool isJpeg;
  DecodedBitmap result = DecodeImage(p.subspan(imageAt, imageSize), &isJpeg);
  std::span<const uint8_t> alpha = p.subspan(imageAt + imageSize);
  // A failed decode passes on its own error, and a JPEG with no alpha data stays as decoded.
  if (!result || !isJpeg || alpha.empty()) return result;
  std::vector<uint8_t> plane;
  // The plane has one byte per pixel in the image's own order, with no row padding, so one index
  // serves both.
  std::string reason = Inflate(alpha, result.image.pixels.size(), plane);
  if (!reason.empty()) return Failure(tag + ("alpha plane: " + reason));
  for (size_t i = 0; i < plane.size(); ++i) {
    // The plane's byte replaces the decoded alpha before multiplying: white under a byte of 128
    // becomes 0x80808080.
    uint32_t c = result.image.pixels[i];
    result.image.pixels[i] = Premultiply((c & 0xFFFFFF) | uint32_t(plane[i]) << 24);
  }
  return result;
}

}  // namespace

std::string CheckBitmapSize(int64_t width, int64_t height) {
  // The arguments are 64-bit and the sides are tested first, so the product cannot overflow. 16384
  // x 1024 is just allowed, 16384 x 1025 is not, and zero sides pass.
  if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide ||
      width * height > kMaxBitmapPixels)
    return "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
  return {};
}

DecodedBitmap DecodeBitmap(BitmapTag tag, std::span<const uint8_t> payload,
                           std::span<const uint8_t> jpegTables) {
  bool isJpeg;
  switch (tag) {
    case BitmapTag::Bits:
      return DecodeJpeg(jpegTables, payload);
    case BitmapTag::BitsJpeg2:
      return DecodeImage(payload, &isJpeg);
    case BitmapTag::BitsJpeg3:
      return DecodeWithAlpha("DefineBitsJPEG3: ", payload, 4);
    case BitmapTag::BitsJpeg4:
      // Two more header bytes than JPEG3, the deblocking parameter, are stepped over.
      return DecodeWithAlpha("DefineBitsJPEG4: ", payload, 6);
    case BitmapTag::Lossless:
      return DecodeLossless(false, payload);
    case BitmapTag::Lossless2:
      return DecodeLossless(true, payload);
  }
  // Reached only by a value outside the enumeration, such as a number cast to it.
  return Failure("unknown bitmap tag");
}

}  // namespace parlo::render
