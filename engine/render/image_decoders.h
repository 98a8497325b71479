// The image formats inside bitmap tags, each from its own bytes to premultiplied pixels
// (bitmap_decode.h picks one). Each refuses malformed data with a reason.
#pragma once
#include <cstdint>
#include <span>

#include "engine/render/bitmap_decode.h"

namespace parlo::render {

// A JPEG stream, after the table-only streams in `tables` (if any). `data` may hold its own
// tables as a stream of their own before the image's.
DecodedBitmap DecodeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> data);
DecodedBitmap DecodePng(std::span<const uint8_t> data);
// The first image of a GIF on its logical screen; pixels outside it are transparent.
DecodedBitmap DecodeGif(std::span<const uint8_t> data);

}  // namespace parlo::render
