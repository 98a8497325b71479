/*
 * Caches glyph outlines by family, style and character, failed loads included, so a repeated
 * request does not call Load again.
 */
#include "engine/render/device_glyphs.h"

namespace parlo::render {

const Path* DeviceGlyphs::Glyph(text::DeviceFamily family, bool bold, bool italic, char16_t c) {
  auto key = std::make_tuple(int(family), bold, italic, c);
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, Load(family, bold, italic, c)).first;
  return it->second ? &*it->second : nullptr;
}

}  // namespace parlo::render
