// Bitmap definitions to pixels: a bitmap tag's payload (the bytes after its character id) decoded
// into a premultiplied pixel buffer. Decoding is a function of bytes so the caller can keep the
// payload and decode only when the pixels are first needed.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/pixel_buffer.h"

namespace parlo::render {

enum class BitmapTag : uint8_t {
  Bits,       // JPEG data that may need the movie's JPEGTables
  BitsJpeg2,  // a whole JPEG, PNG or GIF
  BitsJpeg3,  // the same and a zlib alpha plane for a JPEG
  BitsJpeg4,  // as BitsJpeg3 with a deblocking parameter (not applied)
  Lossless,   // zlib colour-mapped, 15-bit or 24-bit pixels, opaque
  Lossless2,  // zlib colour-mapped or 32-bit pixels with (premultiplied) alpha
};

// Larger images are refused before anything is allocated (64 MiB of pixels at most).
constexpr int32_t kMaxBitmapSide = 16384;
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 24;

struct DecodedBitmap {
  PixelBuffer image;
  std::string error;  // empty on success; otherwise what was wrong, and `image` is empty
  explicit operator bool() const { return error.empty(); }
};

// `jpegTables` is the payload of the movie's JPEGTables tag, used only for Bits (may be empty).
DecodedBitmap DecodeBitmap(BitmapTag tag, std::span<const uint8_t> payload,
                           std::span<const uint8_t> jpegTables = {});

// An empty text when width x height is within the limits, otherwise the reason.
std::string CheckBitmapSize(int64_t width, int64_t height);

}  // namespace parlo::render
