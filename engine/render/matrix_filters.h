// The colour matrix and convolution filters: each output pixel a weighted sum, of its own
// channels (colour matrix) or of its neighbours (convolution), on straight colours.
#pragma once
#include "engine/render/pixel_buffer.h"
#include "engine/swf/filters.h"

namespace parlo::render {

// r' = m0 r + m1 g + m2 b + m3 a + m4, and so on for g, b, a (offsets in 0 .. 255 units).
void ApplyColorMatrix(const swf::Filter& f, PixelBuffer& layer);
// The filter's matrix centred on each pixel, divided by its divisor, plus its bias; neighbours
// outside the layer are its edge pixels (clamp) or its default colour. Matrices above 15 x 15
// are left undrawn.
void ApplyConvolution(const swf::Filter& f, PixelBuffer& layer);

}  // namespace parlo::render
