// The movie model's view of one SWF file: header, the tag stream cut into frames, frame labels
// and the few control tags the engine itself needs. Definition and display tags are kept as raw
// tag records for the renderer and the script engine, which read their own tags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace parlo::player {

namespace tag {
inline constexpr uint16_t kEnd = 0;
inline constexpr uint16_t kShowFrame = 1;
inline constexpr uint16_t kSetBackgroundColor = 9;
inline constexpr uint16_t kDoAction = 12;
inline constexpr uint16_t kFrameLabel = 43;
inline constexpr uint16_t kDoInitAction = 59;
inline constexpr uint16_t kScriptLimits = 65;
inline constexpr uint16_t kFileAttributes = 69;
}  // namespace tag

// FileAttributes flag that marks a movie whose scripts are ActionScript 3 (they load and show,
// but our script engine does not run them).
inline constexpr uint32_t kFileAttributeActionScript3 = 0x08;

struct TagRecord {
  uint16_t code = 0;
  size_t offset = 0;  // start of the tag's body inside Movie::body
  size_t length = 0;
};

struct Frame {
  size_t firstTag = 0;  // index into Movie::tags
  size_t tagCount = 0;  // the frame's tags, ShowFrame excluded
};

struct ScriptLimits {
  uint16_t maxRecursionDepth = 0;
  uint16_t timeoutSeconds = 0;
};

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  uint32_t Packed() const { return (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue; }
  bool operator==(const Rgb&) const = default;
};

struct FrameRect {  // twips
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int32_t WidthTwips() const { return xMax - xMin; }
  int32_t HeightTwips() const { return yMax - yMin; }
};

struct Movie {
  bool compressed = false;  // "CWS"
  uint8_t version = 0;
  uint32_t declaredLength = 0;
  FrameRect frameRect;
  uint16_t frameRate = 0;  // 8.8 fixed point, as stored
  uint16_t declaredFrameCount = 0;
  std::optional<Rgb> backgroundColor;  // the first SetBackgroundColor tag
  std::optional<uint32_t> fileAttributes;
  std::optional<ScriptLimits> scriptLimits;
  std::vector<uint8_t> body;                // the bytes after the 8-byte header, inflated
  std::vector<TagRecord> tags;              // every tag except End, in stream order
  std::vector<Frame> frames;                // never empty: a movie has at least one frame
  std::map<std::u16string, size_t> labels;  // label -> frame index; the first of duplicates wins
  bool truncated = false;                   // the tag stream ended early; the tags before are kept

  bool UsesActionScript3() const { return fileAttributes && (*fileAttributes & kFileAttributeActionScript3); }
  std::span<const uint8_t> TagBody(const TagRecord& t) const { return {body.data() + t.offset, t.length}; }
};

// Reads an "FWS" or "CWS" movie. A "ZWS" movie, an unknown signature, a header cut short or a body
// that does not inflate at all are refused with a reason in `error`. A tag stream cut short keeps
// its complete tags (players show what arrived) and sets `truncated`.
std::shared_ptr<const Movie> ParseMovie(std::span<const uint8_t> bytes, std::u16string& error);

// Compressed movies may not inflate beyond this many bytes, whatever their header claims.
inline constexpr size_t kMaxMovieBodyBytes = size_t(256) << 20;

}  // namespace parlo::player
