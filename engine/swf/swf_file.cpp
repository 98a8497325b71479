/*
 * Opens a movie from its raw bytes and steps through its tags. OpenSwf checks the signature,
 * inflates or copies the body, then reads the frame header from that body and notes where the tags
 * begin. TagWalker takes such a span of tags and hands out positions, not copies. A failed open
 * leaves `file` empty and gives an error with its reason.
 */
#include "engine/swf/swf_file.h"

#include <string_view>

#include "engine/swf/inflate.h"

namespace parlo::swf {

Rect ReadRect(ByteReader& r) {
  BitReader bits(r);
  unsigned n = bits.Unsigned(5);
  Rect rect;
  rect.xMin = bits.Signed(n);
  rect.xMax = bits.Signed(n);
  rect.yMin = bits.Signed(n);
  rect.yMax = bits.Signed(n);
  return rect;
}

OpenResult OpenSwf(std::span<const uint8_t> bytes, BodyRule rule) {
  OpenResult result;
  auto fail = [&](OpenError e, std::string reason) {
    result.error = e;
    result.reason = std::move(reason);
    // `result` is captured by reference, so without the move the return would copy it.
    return std::move(result);
  };
  if (bytes.size() < kFileHeaderBytes)
    return fail(OpenError::ShorterThanHeader, "shorter than the 8-byte file header");
  std::string_view sig(reinterpret_cast<const char*>(bytes.data()), 3);
  SwfFile f;
  if (sig == "FWS")
    f.compression = Compression::None;
  else if (sig == "CWS")
    f.compression = Compression::Zlib;
  else if (sig == "ZWS")
    return fail(OpenError::Lzma, "LZMA-compressed movies (\"ZWS\") are not supported");
  else
    return fail(OpenError::NotAMovie, "not a movie: the signature is neither \"FWS\" nor \"CWS\"");
  ByteReader head(bytes.subspan(3, 5));
  f.version = head.U8();
  f.declaredLength = head.U32();
  auto rest = bytes.subspan(kFileHeaderBytes);
  bool strict = rule == BodyRule::WholeWithinDeclaredLength;
  if (strict && f.declaredLength < kFileHeaderBytes)
    return fail(OpenError::BadLength, "the declared file length is below the file header's 8 bytes");
  if (f.compression == Compression::Zlib) {
    // The declared length includes the file header: 1000 leaves 992. The test avoids an unsigned
    // wrap when a lenient open meets a length below 8.
    size_t expected = f.declaredLength > kFileHeaderBytes ? f.declaredLength - kFileHeaderBytes : 0;
    auto inflated = InflateZlib(rest, expected, strict ? expected : kMaxMovieBodyBytes);
    if (!inflated || (strict && !inflated->complete))
      return fail(OpenError::DoesNotInflate,
                  strict ? "the compressed body does not inflate within its declared length"
                         : "the compressed body does not inflate");
    f.body = std::move(inflated->bytes);
    f.inflateCutShort = !inflated->complete;
  } else {
    f.body.assign(rest.begin(), rest.end());
  }
  ByteReader body(f.body);
  f.frameRect = ReadRect(body);
  f.frameRate = body.U16();
  f.frameCount = body.U16();
  if (!body.Ok())
    return fail(OpenError::HeaderCutShort, "the movie header (frame rectangle, rate, count) is cut short");
  // The rectangle's size varies with its bit width, so the tags have no fixed start.
  f.tagsOffset = body.Position();
  result.file = std::move(f);
  return result;
}

bool TagWalker::Next(TagRecord& tag) {
  if (pos_ >= tags_.size()) return false;
  ByteReader r(tags_.subspan(pos_));
  uint16_t head = r.U16();
  // The low six bits hold the length and the upper ten the code: 0x0243 is code 9 with 3 bytes.
  // 0x3f says a 32-bit length follows.
  uint32_t length = head & 0x3f;
  if (length == 0x3f) length = r.U32();
  if (!r.Ok() || length > r.Remaining()) {
    cutShort_ = true;
    // Moving to the end makes later calls return false too, rather than reread the broken header.
    pos_ = tags_.size();
    return false;
  }
  tag.code = head >> 6;
  // `r` has consumed just the tag header, 2 or 6 bytes, so this is where the body starts.
  tag.offset = base_ + pos_ + r.Position();
  tag.length = length;
  pos_ += r.Position() + length;
  return true;
}

}  // namespace parlo::swf
