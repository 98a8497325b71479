// One parsed SWF movie: what the header and FileAttributes say, the main timeline cut into
// frames, sprites with their own timelines, and the character library. Immutable once parsed;
// players share it through a shared_ptr while any instance of its characters lives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/swf/characters.h"
#include "engine/swf/swf_file.h"

namespace parlo::swf {

namespace tag {
inline constexpr uint16_t kPlaceObject = 4;
inline constexpr uint16_t kRemoveObject = 5;
inline constexpr uint16_t kJpegTables = 8;
inline constexpr uint16_t kDoAction = 12;
inline constexpr uint16_t kPlaceObject2 = 26;
inline constexpr uint16_t kRemoveObject2 = 28;
inline constexpr uint16_t kDefineSprite = 39;
inline constexpr uint16_t kFrameLabel = 43;
inline constexpr uint16_t kExportAssets = 56;
inline constexpr uint16_t kDoInitAction = 59;
inline constexpr uint16_t kScriptLimits = 65;
inline constexpr uint16_t kFileAttributes = 69;
inline constexpr uint16_t kPlaceObject3 = 70;
inline constexpr uint16_t kDoAbc = 82;
}  // namespace tag

// FileAttributes flag that marks a movie whose scripts are ActionScript 3 (they load and show,
// but our script engine does not run them).
inline constexpr uint32_t kFileAttributeActionScript3 = 0x08;

// A timeline keeps at most this many tags and frames; a stream with more is cut there (and marked
// truncated): empty tags cost two bytes of a body and 24 of memory.
inline constexpr size_t kMaxTimelineTags = size_t(1) << 22;

struct ScriptLimits {
  uint16_t maxRecursionDepth = 0;
  uint16_t timeoutSeconds = 0;
};

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  uint32_t Packed() const { return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue; }
  bool operator==(const Rgb&) const = default;
};

using FrameRect = Rect;

struct Movie : TimelineData {
  bool compressed = false;  // "CWS"
  uint8_t version = 0;
  uint32_t declaredLength = 0;
  FrameRect frameRect;
  uint16_t frameRate = 0;  // 8.8 fixed point, as stored
  uint16_t declaredFrameCount = 0;
  std::optional<Rgb> backgroundColor;  // the first SetBackgroundColor tag
  std::optional<uint32_t> fileAttributes;
  std::optional<ScriptLimits> scriptLimits;
  std::optional<TagRecord> jpegTables;
  std::vector<uint8_t> body;  // the bytes after the 8-byte header, inflated
  std::map<uint16_t, Character> characters;
  std::map<std::u16string, uint16_t> exports;  // ExportAssets: name -> character id (the last one)
  // DoInitAction tags of the main timeline by the sprite they initialise, in stream order.
  std::map<uint16_t, std::vector<TagRecord>> initActions;
  // Malformed tags, each skipped: what and where ("DefineShape3 at body offset 0x1a2: ...").
  std::vector<std::string> problems;

  bool UsesActionScript3() const { return fileAttributes && (*fileAttributes & kFileAttributeActionScript3); }
  std::span<const uint8_t> TagBody(const TagRecord& t) const { return {body.data() + t.offset, t.length}; }
  const Character* FindCharacter(uint16_t id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : &it->second;
  }
};

// Reads an "FWS" or "CWS" movie. A "ZWS" movie, an unknown signature, a header cut short or a body
// that does not inflate at all are refused with a reason in `error`. A tag stream cut short keeps
// its complete tags (players show what arrived) and sets `truncated`.
std::shared_ptr<const Movie> ParseMovie(std::span<const uint8_t> bytes, std::u16string& error);

}  // namespace parlo::swf
