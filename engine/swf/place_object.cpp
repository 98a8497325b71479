#include "engine/swf/place_object.h"

#include "engine/swf/filters.h"
#include "support/text_conversion.h"

namespace parlo::swf {
namespace {

constexpr uint16_t kPlaceObject = 4, kPlaceObject3 = 70, kRemoveObject = 5;

std::u16string ReadText(ByteReader& r, uint8_t version) { return MovieText(r.CString(), version); }

}  // namespace

std::vector<uint8_t> ReadFilterList(ByteReader& r) {
  // Kept as bytes, but read here so that the record after it is found and a cut-short list refused.
  size_t start = r.Position();
  uint8_t count = r.U8();
  Filter filter;
  for (unsigned i = 0; i < count && r.Ok(); ++i) ReadFilter(r, filter);
  auto whole = r.Whole();
  if (!r.Ok()) return {};
  return std::vector<uint8_t>(whole.begin() + start, whole.begin() + r.Position());
}

namespace {

// The record list ends with zero flags; movies whose last record meets the tag's end without
// them (the original player accepts those) end there too. A record cut short is dropped, and the
// records before it kept.
void ReadClipActions(ByteReader& r, uint8_t version, PlaceRecord& p) {
  const size_t width = version >= 6 ? 4 : 2;
  auto flags = [&] { return width == 4 ? r.U32() : r.U16(); };
  r.U16();  // reserved
  p.allEventFlags = flags();
  while (r.Ok() && r.Remaining() >= width) {
    uint32_t events = flags();
    if (events == 0) break;
    uint32_t size = r.U32();
    ClipActionRecord a;
    a.events = events;
    constexpr uint32_t kKeyPress = 1u << 17;  // ClipEventKeyPress, 32-bit form
    if ((events & kKeyPress) && width == 4 && size > 0) {
      a.keyCode = r.U8();
      --size;
    }
    a.actions = r.Bytes(size);
    if (!r.Ok()) break;
    p.clipActions.push_back(a);
  }
  p.clipActionsCutShort = !r.Ok();
}

}  // namespace

std::u16string MovieText(std::string_view raw, uint8_t version) {
  raw = raw.substr(0, raw.find('\0'));
  if (version < 6) return AnsiToUtf16(raw);
  std::u16string text;
  // Ill-formed bytes read as U+FFFD, as the player shows them: the text is used either way.
  static_cast<void>(Utf8ToUtf16(raw, text));
  return text;
}

bool ReadPlaceObject(uint16_t code, std::span<const uint8_t> body, uint8_t version, PlaceRecord& p,
                     std::string& error) {
  ByteReader r(body);
  if (code == kPlaceObject) {
    p.version = 1;
    p.characterId = r.U16();
    p.depth = r.U16();
    p.matrix = ReadMatrix(r);
    if (r.Ok() && !r.AtEnd()) p.colorTransform = ReadColorTransform(r, false);
    if (!r.Ok()) error = "PlaceObject cut short";
    return r.Ok();
  }
  p.version = code == kPlaceObject3 ? 3 : 2;
  uint8_t f = r.U8();
  uint8_t f3 = p.version == 3 ? r.U8() : 0;
  bool hasClipActions = f & 0x80, hasClipDepth = f & 0x40, hasName = f & 0x20, hasRatio = f & 0x10;
  bool hasCxform = f & 0x08, hasMatrix = f & 0x04, hasCharacter = f & 0x02;
  p.move = f & 0x01;
  p.depth = r.U16();
  if (p.version == 3) {
    bool hasImage = f3 & 0x10, hasClassName = f3 & 0x08;
    if (hasClassName || (hasImage && hasCharacter)) p.className = ReadText(r, version);
  }
  if (hasCharacter) p.characterId = r.U16();
  if (hasMatrix) p.matrix = ReadMatrix(r);
  if (hasCxform) p.colorTransform = ReadColorTransform(r, true);
  if (hasRatio) p.ratio = r.U16();
  if (hasName) p.name = ReadText(r, version);
  if (hasClipDepth) p.clipDepth = r.U16();
  if (p.version == 3) {
    if (f3 & 0x01) p.filters = ReadFilterList(r);
    if (f3 & 0x02) p.blendMode = r.U8();
    if (f3 & 0x04) p.cacheAsBitmap = r.U8() != 0;
    if (f3 & 0x20) p.visible = r.U8() != 0;
    if (f3 & 0x40) p.backgroundColor = ReadRgba(r);
  }
  if (!r.Ok()) {
    error = "PlaceObject" + std::to_string(p.version) + " cut short";
    return false;
  }
  if (hasClipActions) ReadClipActions(r, version, p);
  return true;
}

std::optional<uint16_t> ReadRemoveDepth(uint16_t code, std::span<const uint8_t> body) {
  ByteReader r(body);
  if (code == kRemoveObject) r.U16();
  uint16_t depth = r.U16();
  if (!r.Ok()) return std::nullopt;
  return depth;
}

}  // namespace parlo::swf
