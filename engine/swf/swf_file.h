// The one reader of the SWF container: signature, version, declared length, the body (inflated
// for "CWS"), the frame rectangle, rate and count, and a walker over tag records. Package, movie
// model and disassembler all read movies through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "support/byte_reader.h"

namespace parlo::swf {

struct Rect {  // twips
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int64_t WidthTwips() const { return int64_t(xMax) - xMin; }
  int64_t HeightTwips() const { return int64_t(yMax) - yMin; }
  bool operator==(const Rect&) const = default;
};

// A bit-packed RECT: 5 bits of width, then four signed fields, ending at a byte boundary.
Rect ReadRect(ByteReader& r);

enum class Compression { None, Zlib, Lzma };

// How a compressed body is taken. A player keeps what inflates (a download cut short still plays
// what arrived) up to kMaxMovieBodyBytes; the header reader asks for the whole stream within the
// length the header declares.
enum class BodyRule { KeepWhatInflates, WholeWithinDeclaredLength };

// Compressed movies never inflate beyond this many bytes, whatever their header claims.
inline constexpr size_t kMaxMovieBodyBytes = size_t(256) << 20;
inline constexpr size_t kFileHeaderBytes = 8;

enum class OpenError { None, ShorterThanHeader, NotAMovie, Lzma, BadLength, DoesNotInflate, HeaderCutShort };

struct SwfFile {
  Compression compression = Compression::None;
  uint8_t version = 0;
  uint32_t declaredLength = 0;
  std::vector<uint8_t> body;  // the bytes after the 8-byte file header, inflated
  bool inflateCutShort = false;
  Rect frameRect;
  uint16_t frameRate = 0;  // 8.8 fixed point, as stored
  uint16_t frameCount = 0;
  size_t tagsOffset = 0;  // where the first tag starts inside `body`

  std::span<const uint8_t> Tags() const { return std::span(body).subspan(tagsOffset); }
};

struct OpenResult {
  std::optional<SwfFile> file;
  OpenError error = OpenError::None;
  std::string reason;  // what was wrong, for people
};

OpenResult OpenSwf(std::span<const uint8_t> bytes, BodyRule rule);

namespace tag {
inline constexpr uint16_t kEnd = 0;
inline constexpr uint16_t kShowFrame = 1;
inline constexpr uint16_t kSetBackgroundColor = 9;
}  // namespace tag

struct TagRecord {
  uint16_t code = 0;
  size_t offset = 0;  // start of the body, relative to the walked span's base
  size_t length = 0;
  bool operator==(const TagRecord&) const = default;
};

// Walks tag records. Next() answers each tag in turn (End included); it stops at the end of the
// bytes, or where a header or a body would run past them (then CutShort()).
class TagWalker {
 public:
  // `base` is added to the offsets answered, so that tags inside a sprite can be given as
  // offsets into the movie body.
  explicit TagWalker(std::span<const uint8_t> tags, size_t base = 0) : tags_(tags), base_(base) {}
  [[nodiscard]] bool Next(TagRecord& tag);
  bool CutShort() const { return cutShort_; }
  size_t Position() const { return base_ + pos_; }

 private:
  std::span<const uint8_t> tags_;
  size_t base_;
  size_t pos_ = 0;
  bool cutShort_ = false;
};

}  // namespace parlo::swf
