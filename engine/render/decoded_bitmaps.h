// The bitmap source players use: each bitmap character decoded from its tag when a fill first
// needs it, kept per movie and character while the movie lives. A bitmap that does not decode
// stays missing (drawn flat grey) and is not tried again.
#pragma once
#include <map>
#include <memory>
#include <optional>

#include "engine/render/bitmap_source.h"

namespace parlo::render {

class DecodedBitmaps final : public BitmapSource {
 public:
  const PixelBuffer* Find(const std::shared_ptr<const swf::Movie>& movie, uint16_t characterId) override;
  void DropUnused() override;

 private:
  struct Entry {
    std::weak_ptr<const swf::Movie> movie;
    std::optional<PixelBuffer> image;  // nothing: it did not decode
  };
  std::map<std::pair<const swf::Movie*, uint16_t>, Entry> images_;
};

}  // namespace parlo::render
