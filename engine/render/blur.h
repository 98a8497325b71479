// Box blur, several passes of it, over the bytes of a pixel buffer (four channels) or of a mask
// (one): what the blur filter, the shadows, the glows and the bevels share.
#pragma once
#include <cstdint>

#include "engine/render/pixel_buffer.h"

namespace parlo::render {

// The width in whole pixels of the box that a blur of `size` pixels averages over (1: none).
int32_t BoxWidth(double size);
// How many pixels a blur of that box width and pass count reaches beyond what it blurs, per side.
int32_t BlurReach(int32_t box, int passes);

// Blurs every channel of the surface in place, horizontally with a box of `boxX` pixels and
// vertically of `boxY`, `passes` times; pixels outside the surface count as 0.
void BoxBlur(PixelBuffer& pixels, int32_t boxX, int32_t boxY, int passes);
void BoxBlur(Surface<uint8_t>& plane, int32_t boxX, int32_t boxY, int passes);

}  // namespace parlo::render
