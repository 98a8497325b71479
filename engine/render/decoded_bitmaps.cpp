/*
 * Finds a movie's bitmap characters and decodes them on first use, keeping failures as well as
 * images. Entries are keyed by the movie's raw address and the character id, and a weak pointer in
 * each tells whether the movie it was made for still lives.
 */
#include "engine/render/decoded_bitmaps.h"

#include "engine/render/bitmap_decode.h"

namespace parlo::render {
namespace {

std::optional<BitmapTag> TagOf(uint16_t code) {
  switch (code) {
    case 6:
      return BitmapTag::Bits;
    case 21:
      return BitmapTag::BitsJpeg2;
    case 35:
      return BitmapTag::BitsJpeg3;
    case 90:
      return BitmapTag::BitsJpeg4;
    case 20:
      return BitmapTag::Lossless;
    case 36:
      return BitmapTag::Lossless2;
    default:
      return std::nullopt;
  }
}

std::optional<PixelBuffer> Decode(const swf::Movie& movie, uint16_t id) {
  const swf::Character* c = movie.FindCharacter(id);
  const auto* bitmap = c ? c->As<swf::BitmapDefinition>() : nullptr;
  std::optional<BitmapTag> tag = bitmap ? TagOf(bitmap->tagCode) : std::nullopt;
  if (!tag) return std::nullopt;
  std::span<const uint8_t> body = movie.TagBody(bitmap->tag);
  // The body opens with the two-byte character id, which the decoder does not get.
  if (body.size() < 2) return std::nullopt;
  std::span<const uint8_t> tables =
      movie.jpegTables ? movie.TagBody(*movie.jpegTables) : std::span<const uint8_t>{};
  DecodedBitmap decoded = DecodeBitmap(*tag, body.subspan(2), tables);
  if (!decoded) return std::nullopt;
  return std::move(decoded.image);
}

}  // namespace

const PixelBuffer* DecodedBitmaps::Find(const std::shared_ptr<const swf::Movie>& movie,
                                        uint16_t characterId) {
  if (!movie) return nullptr;
  auto key = std::pair{movie.get(), characterId};
  auto it = images_.find(key);
  // A new movie can be allocated at a dead one's address, so an expired entry under this key must
  // not answer for it.
  if (it != images_.end() && it->second.movie.expired()) {
    images_.erase(it);
    it = images_.end();
  }
  if (it == images_.end()) it = images_.emplace(key, Entry{movie, Decode(*movie, characterId)}).first;
  // Map nodes do not move, so the pointer holds while other entries come and go, until this one is
  // erased.
  return it->second.image ? &*it->second.image : nullptr;
}

void DecodedBitmaps::DropUnused() {
  std::erase_if(images_, [](const auto& e) { return e.second.movie.expired(); });
}

}  // namespace parlo::render
