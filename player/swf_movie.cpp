/*
 * Turns the bytes of an SWF file into a Movie. ParseMovie checks the signature, takes the body as
 * stored or through Inflate, reads the bit-packed frame rectangle with BitReader and leaves the
 * tags to ReadTags, which cuts them into records and frames. Tag records are offsets into the
 * body, so it must be complete before they are made and unchanged afterwards. A damaged header
 * refuses the movie; a damaged tag stream keeps its whole tags.
 */
#include "player/swf_movie.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "package/inflate_bound.h"
#include "support/text_conversion.h"

namespace parlo::player {
namespace {

constexpr size_t kHeaderBytes = 8;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before its shift, as a top byte of 0x80 or more would overflow an int.
  // Callers check that four bytes are there.
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Inflates as much of a zlib stream as is intact: a cut-short stream keeps what it produced.
bool Inflate(std::span<const uint8_t> in, size_t expected, std::vector<uint8_t>& out, bool& cutShort) {
  z_stream z = {};
  if (inflateInit(&z) != Z_OK) return false;
  // A header may promise far more than its bytes can hold: start from what they can hold.
  out.resize(std::min<uint64_t>(InflateCapacity(expected, in.size()), kMaxMovieBodyBytes));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (z.avail_out == 0) {
      // The header's length was too small; keep going up to the cap.
      if (out.size() >= kMaxMovieBodyBytes) break;
      // Growing from 0 gives 4096 bytes, then 12288. The resize may move the buffer, so next_out
      // is worked out anew.
      size_t done = out.size();
      out.resize(std::min(done * 2 + 4096, kMaxMovieBodyBytes));
      z.next_out = out.data() + done;
      z.avail_out = static_cast<uInt>(out.size() - done);
    }
    // When the input runs out, inflate can make no progress and returns Z_BUF_ERROR, which ends
    // the loop.
    rc = inflate(&z, Z_NO_FLUSH);
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  // Stopping at the size cap counts as cut short too.
  cutShort = rc != Z_STREAM_END;
  return z.total_out > 0;
}

class BitReader {
 public:
  BitReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  // Reads the highest bit of each byte first.
  bool Unsigned(int bits, uint32_t& v) {
    v = 0;
    for (int i = 0; i < bits; ++i) {
      if (pos_ / 8 >= n_) return false;
      v = (v << 1) | ((p_[pos_ / 8] >> (7 - pos_ % 8)) & 1);
      ++pos_;
    }
    return true;
  }
  bool Signed(int bits, int32_t& v) {
    uint32_t u;
    if (!Unsigned(bits, u)) return false;
    // Extends the sign: five bits 11110 read as 30, have the top bit set and become -2. Widths 0
    // and 32 are left out because their shifts would be undefined.
    if (bits > 0 && bits < 32 && (u & (1u << (bits - 1)))) u |= ~0u << bits;
    v = static_cast<int32_t>(u);
    return true;
  }
  // Rounds up to whole bytes: 5 + 4 * 15 = 65 bits use 9 bytes.
  size_t BytesUsed() const { return (pos_ + 7) / 8; }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
};

std::u16string TagText(std::span<const uint8_t> body, uint8_t version) {
  std::string_view raw(reinterpret_cast<const char*>(body.data()), body.size());
  raw = raw.substr(0, raw.find('\0'));
  if (version < 6) return AnsiToUtf16(raw);
  std::u16string text;
  Utf8ToUtf16(raw, text);
  return text;
}

void ReadControlTag(Movie& m, const TagRecord& t, size_t frame) {
  auto b = m.TagBody(t);
  switch (t.code) {
    case tag::kSetBackgroundColor:
      // The first usable tag wins; one that is too short is passed over and does not block a later
      // one.
      if (!m.backgroundColor && b.size() >= 3) m.backgroundColor = Rgb{b[0], b[1], b[2]};
      break;
    case tag::kFileAttributes:
      if (!m.fileAttributes && b.size() >= 4) m.fileAttributes = U32(b.data());
      break;
    case tag::kScriptLimits:
      if (b.size() >= 4) m.scriptLimits = ScriptLimits{U16(b.data()), U16(b.data() + 2)};
      break;
    case tag::kFrameLabel:
      m.labels.emplace(TagText(b, m.version), frame);  // emplace keeps the first
      break;
    default:
      break;
  }
}

void ReadTags(Movie& m, size_t start) {
  const std::vector<uint8_t>& b = m.body;
  size_t pos = start;
  Frame current{0, 0};
  bool ended = false;
  while (pos + 2 <= b.size()) {
    uint16_t head = U16(&b[pos]);
    pos += 2;
    TagRecord t;
    t.code = head >> 6;
    t.length = head & 0x3f;
    // The low six bits hold the length: 0x0243 is code 9 with 3 bytes. The value 0x3f means a
    // 32-bit length follows.
    if (t.length == 0x3f) {
      if (pos + 4 > b.size()) break;
      t.length = U32(&b[pos]);
      pos += 4;
    }
    // Compared by subtraction, since pos never exceeds the size here while a sum with a huge
    // length could wrap.
    if (t.length > b.size() - pos) break;
    t.offset = pos;
    pos += t.length;
    if (t.code == tag::kEnd) {
      ended = true;
      break;
    }
    if (t.code == tag::kShowFrame) {
      m.frames.push_back(current);
      current = Frame{m.tags.size(), 0};
      continue;
    }
    // A frame is stored only at its ShowFrame, so the count of stored frames is the index of the
    // current one.
    ReadControlTag(m, t, m.frames.size());
    m.tags.push_back(t);
    ++current.tagCount;
  }
  m.truncated = !ended;
  // Tags after the last ShowFrame still belong to a frame; a movie always has frame 1.
  if (current.tagCount > 0 || m.frames.empty()) m.frames.push_back(current);
}

}  // namespace

std::shared_ptr<const Movie> ParseMovie(std::span<const uint8_t> bytes, std::u16string& error) {
  if (bytes.size() < kHeaderBytes) {
    error = u"movie is shorter than its 8-byte header";
    return nullptr;
  }
  auto m = std::make_shared<Movie>();
  std::string_view sig(reinterpret_cast<const char*>(bytes.data()), 3);
  if (sig == "ZWS") {
    error = u"LZMA-compressed movies (\"ZWS\") are not supported";
    return nullptr;
  }
  if (sig != "FWS" && sig != "CWS") {
    error = u"not a movie: the signature is neither \"FWS\" nor \"CWS\"";
    return nullptr;
  }
  m->compressed = sig == "CWS";
  m->version = bytes[3];
  m->declaredLength = U32(&bytes[4]);
  auto rest = bytes.subspan(kHeaderBytes);
  if (m->compressed) {
    bool cutShort = false;
    // The declared length includes the header; a smaller value must not wrap around to a huge
    // size.
    size_t expected = m->declaredLength > kHeaderBytes ? m->declaredLength - kHeaderBytes : 0;
    if (!Inflate(rest, expected, m->body, cutShort)) {
      error = u"the compressed movie body does not inflate";
      return nullptr;
    }
    m->truncated = cutShort;
  } else {
    m->body.assign(rest.begin(), rest.end());
  }
  BitReader bits(m->body.data(), m->body.size());
  uint32_t nbits;
  FrameRect& r = m->frameRect;
  if (!bits.Unsigned(5, nbits) || !bits.Signed(nbits, r.xMin) || !bits.Signed(nbits, r.xMax) ||
      !bits.Signed(nbits, r.yMin) || !bits.Signed(nbits, r.yMax) || bits.BytesUsed() + 4 > m->body.size()) {
    error = u"movie header is cut short";
    return nullptr;
  }
  size_t pos = bits.BytesUsed();
  m->frameRate = U16(&m->body[pos]);
  m->declaredFrameCount = U16(&m->body[pos + 2]);
  // ReadTags overwrites truncated, so the result of inflating is saved here and merged afterwards.
  bool inflateCutShort = m->truncated;
  ReadTags(*m, pos + 4);
  m->truncated = m->truncated || inflateCutShort;
  return m;
}

}  // namespace parlo::player
