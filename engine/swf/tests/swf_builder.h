// Writes small test movies: header, frame rectangle, rate and a tag list, plain or compressed.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/swf/tests/tag_bodies.h"

namespace parlo::swf::testing {

// Tags are encoded as soon as they are added, so the order of those calls is the order in the
// movie. The header settings are only stored and may come at any point before Build, which changes
// nothing and can be called again.
class SwfBuilder {
 public:
  SwfBuilder& Version(uint8_t v) {
    version_ = v;
    return *this;
  }
  // There are 20 twips to a pixel, so 320 by 240 becomes 6400 by 4800 from the origin.
  SwfBuilder& Size(int32_t widthPx, int32_t heightPx) { return Stage(0, widthPx * 20, 0, heightPx * 20); }
  // The stage rectangle in twips, any origin.
  SwfBuilder& Stage(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    rect_[0] = xMin, rect_[1] = xMax, rect_[2] = yMin, rect_[3] = yMax;
    return *this;
  }
  // Takes the raw 8.8 fixed-point value: 0x1880 means 24.5 frames a second.
  SwfBuilder& Rate(uint16_t stored) {
    rate_ = stored;
    return *this;
  }
  // The frame count the header declares (1 unless told).
  SwfBuilder& FrameCount(uint16_t n) {
    frameCount_ = n;
    return *this;
  }
  SwfBuilder& Compressed(bool c = true) {
    compressed_ = c;
    return *this;
  }
  // The 16-bit header holds the code above six bits of length: code 9 with 3 bytes is 0x0243,
  // stored as 43 02. A length of 0x3f marks the long form, so bodies of 63 bytes or more must use
  // it, and `longForm` forces it on shorter ones. Codes must fit in ten bits.
  SwfBuilder& Tag(uint16_t code, std::vector<uint8_t> body, bool longForm = false) {
    uint32_t n = uint32_t(body.size());
    if (n < 0x3f && !longForm) {
      Put16(uint16_t((code << 6) | n));
    } else {
      Put16(uint16_t((code << 6) | 0x3f));
      Put32(n);
    }
    tags_.insert(tags_.end(), body.begin(), body.end());
    return *this;
  }
  SwfBuilder& ShowFrame() { return Tag(1, {}); }
  SwfBuilder& Background(uint8_t r, uint8_t g, uint8_t b) { return Tag(9, {r, g, b}); }
  // The bytes go in as given, with a closing zero, so a test may also pass text that isn't UTF-8.
  SwfBuilder& Label(const std::string& utf8) {
    std::vector<uint8_t> body(utf8.begin(), utf8.end());
    body.push_back(0);
    return Tag(43, body);
  }
  SwfBuilder& FileAttributes(uint32_t flags) {
    return Tag(69, {uint8_t(flags), uint8_t(flags >> 8), uint8_t(flags >> 16), uint8_t(flags >> 24)});
  }
  SwfBuilder& Frames(int n) {
    for (int i = 0; i < n; ++i) ShowFrame();
    return *this;
  }

  // The tags written so far, End not included: the inside of a sprite.
  const std::vector<uint8_t>& TagBytes() const { return tags_; }

  // Without the End tag the stream simply stops after the last tag, which lets a test cut into
  // that tag.
  std::vector<uint8_t> Build(bool withEnd = true) const {
    std::vector<uint8_t> body = RectBytes();
    body.push_back(uint8_t(rate_));
    body.push_back(uint8_t(rate_ >> 8));
    body.push_back(uint8_t(frameCount_));
    body.push_back(uint8_t(frameCount_ >> 8));
    body.insert(body.end(), tags_.begin(), tags_.end());
    if (withEnd) body.insert(body.end(), {0, 0});
    // The declared length counts the eight header bytes and the body before compression, in both
    // forms.
    uint32_t total = uint32_t(body.size() + 8);
    std::vector<uint8_t> out = {uint8_t(compressed_ ? 'C' : 'F'),
                                'W',
                                'S',
                                version_,
                                uint8_t(total),
                                uint8_t(total >> 8),
                                uint8_t(total >> 16),
                                uint8_t(total >> 24)};
    if (compressed_) {
      // compressBound gives the worst case; compress then sets n to the size really used. Only the
      // body is packed, since the first eight bytes must stay readable.
      uLongf n = compressBound(uLong(body.size()));
      std::vector<uint8_t> packed(n);
      compress(packed.data(), &n, body.data(), uLong(body.size()));
      packed.resize(n);
      body = packed;
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

 private:
  void Put16(uint16_t v) {
    tags_.push_back(uint8_t(v));
    tags_.push_back(uint8_t(v >> 8));
  }
  void Put32(uint32_t v) {
    for (int i = 0; i < 4; ++i) tags_.push_back(uint8_t(v >> (8 * i)));
  }
  std::vector<uint8_t> RectBytes() const { return RectBits(rect_[0], rect_[1], rect_[2], rect_[3]); }

  uint8_t version_ = 8;
  // The default stage is 550 by 400 pixels at 12 frames a second.
  int32_t rect_[4] = {0, 550 * 20, 0, 400 * 20};
  uint16_t rate_ = 12 << 8;
  uint16_t frameCount_ = 1;
  bool compressed_ = false;
  std::vector<uint8_t> tags_;
};

}  // namespace parlo::swf::testing
