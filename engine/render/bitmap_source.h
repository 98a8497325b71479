// Where the renderer finds decoded bitmaps: the image of a movie's bitmap character, if it has
// been decoded. Fills of a bitmap that has none are drawn flat grey.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/pixel_buffer.h"
#include "engine/swf/movie.h"

namespace parlo::render {

class BitmapSource {
 public:
  virtual ~BitmapSource() = default;
  // A premultiplied image that stays valid until the next call; nullptr when there is none.
  virtual const PixelBuffer* Find(const std::shared_ptr<const swf::Movie>& movie, uint16_t characterId) = 0;
  // After each frame drawn: forget what is kept for movies that are gone.
  virtual void DropUnused() {}
};

// The grey (premultiplied, before the colour transform) that stands for a missing bitmap.
inline constexpr uint32_t kMissingBitmapColor = 0xFF808080u;

}  // namespace parlo::render
