// Bodies of definition and display tags for test movies: a rectangle shape, PlaceObject2,
// RemoveObject2, sprites, DoInitAction, ExportAssets. Use with SwfBuilder::Tag.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace parlo::swf::testing {

class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> used_);
      used_ = (used_ + 1) % 8;
    }
  }
  void PutSigned(int32_t value, int bits) {
    Put(uint32_t(value) & (bits == 32 ? ~0u : ((1u << bits) - 1)), bits);
  }
  // Bits a signed field needs.
  static int SignedBits(std::initializer_list<int32_t> values) {
    int n = 2;
    for (int32_t v : values)
      while (n < 31 && (v < -(int64_t(1) << (n - 1)) || v >= (int64_t(1) << (n - 1)))) ++n;
    return n;
  }
  std::vector<uint8_t> Take() {
    used_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

inline void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}
inline void Put16(std::vector<uint8_t>& to, uint16_t v) {
  to.push_back(uint8_t(v));
  to.push_back(uint8_t(v >> 8));
}
inline void PutText(std::vector<uint8_t>& to, const std::string& utf8) {
  to.insert(to.end(), utf8.begin(), utf8.end());
  to.push_back(0);
}

inline std::vector<uint8_t> RectBits(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
  BitWriter w;
  int n = BitWriter::SignedBits({xMin, xMax, yMin, yMax});
  w.Put(uint32_t(n), 5);
  for (int32_t v : {xMin, xMax, yMin, yMax}) w.PutSigned(v, n);
  return w.Take();
}

// A translation (and an optional uniform scale) as a MATRIX record.
inline std::vector<uint8_t> MatrixBits(int32_t tx, int32_t ty, std::optional<double> scale = std::nullopt) {
  BitWriter w;
  w.Put(scale ? 1 : 0, 1);
  if (scale) {
    int32_t fixed = int32_t(*scale * 65536);
    int n = BitWriter::SignedBits({fixed});
    w.Put(uint32_t(n), 5);
    w.PutSigned(fixed, n);
    w.PutSigned(fixed, n);
  }
  w.Put(0, 1);
  int n = BitWriter::SignedBits({tx, ty});
  w.Put(uint32_t(n), 5);
  w.PutSigned(tx, n);
  w.PutSigned(ty, n);
  return w.Take();
}

// The start of a SHAPE record of one fill style and no line style: a style change that moves to
// (x, y) in fields of `bits` bits and takes the fill as fill1.
inline void StartShapeWithFill1(BitWriter& s, int32_t x, int32_t y, int bits) {
  s.Put(1, 4);  // fill bits
  s.Put(0, 4);  // line bits
  s.Put(0, 1);  // style change: move to, fill1
  s.Put(0x01 | 0x04, 5);
  s.Put(uint32_t(bits), 5);
  s.PutSigned(x, bits);
  s.PutSigned(y, bits);
  s.Put(1, 1);  // fill1
}

// DefineShape (code 2): a solid rectangle from (0, 0) to (w, h) twips.
inline std::vector<uint8_t> RectShape(uint16_t id, int32_t w, int32_t h, uint8_t red = 0xFF) {
  std::vector<uint8_t> b;
  Put16(b, id);
  Append(b, RectBits(0, w, 0, h));
  b.insert(b.end(), {1, 0x00, red, 0, 0, 0});  // one solid fill, no line style
  BitWriter s;
  StartShapeWithFill1(s, 0, 0, 2);
  int n = BitWriter::SignedBits({w, h, -w, -h});
  for (auto [dx, dy] : {std::pair{w, 0}, std::pair{0, h}, std::pair{-w, 0}, std::pair{0, -h}}) {
    s.Put(1, 1);  // edge
    s.Put(1, 1);  // straight
    s.Put(uint32_t(n - 2), 4);
    s.Put(0, 1);  // vertical or horizontal
    s.Put(dx == 0 ? 1 : 0, 1);
    s.PutSigned(dx == 0 ? dy : dx, n);
  }
  s.Put(0, 6);  // end of shape
  Append(b, s.Take());
  return b;
}

struct Place {
  uint16_t depth = 1;
  std::optional<uint16_t> character;
  bool move = false;
  std::optional<std::pair<int32_t, int32_t>> translate;
  std::optional<double> scale;
  std::optional<uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<uint16_t> clipDepth;
  std::optional<uint8_t> alphaAdd;  // a colour transform that adds to alpha only
};

// PlaceObject2 (code 26).
inline std::vector<uint8_t> PlaceObject2(const Place& p) {
  std::vector<uint8_t> b;
  uint8_t flags = (p.move ? 0x01 : 0) | (p.character ? 0x02 : 0) | (p.translate || p.scale ? 0x04 : 0) |
                  (p.alphaAdd ? 0x08 : 0) | (p.ratio ? 0x10 : 0) | (p.name ? 0x20 : 0) |
                  (p.clipDepth ? 0x40 : 0);
  b.push_back(flags);
  Put16(b, p.depth);
  if (p.character) Put16(b, *p.character);
  if (p.translate || p.scale) {
    auto [x, y] = p.translate.value_or(std::pair{0, 0});
    Append(b, MatrixBits(x, y, p.scale));
  }
  if (p.alphaAdd) {
    BitWriter w;
    w.Put(1, 1);  // add terms
    w.Put(0, 1);  // no multipliers
    w.Put(10, 4);
    for (int32_t v : {0, 0, 0, int32_t(*p.alphaAdd)}) w.PutSigned(v, 10);
    Append(b, w.Take());
  }
  if (p.ratio) Put16(b, *p.ratio);
  if (p.name) PutText(b, *p.name);
  if (p.clipDepth) Put16(b, *p.clipDepth);
  return b;
}

inline std::vector<uint8_t> RemoveObject2(uint16_t depth) { return {uint8_t(depth), uint8_t(depth >> 8)}; }

// DefineSprite (code 39) around tags written by another SwfBuilder (its TagBytes()).
inline std::vector<uint8_t> Sprite(uint16_t id, uint16_t frames, const std::vector<uint8_t>& tags) {
  std::vector<uint8_t> b;
  Put16(b, id);
  Put16(b, frames);
  Append(b, tags);
  b.insert(b.end(), {0, 0});
  return b;
}

// DoInitAction (code 59) for a sprite; DoAction (12) is just the action bytes.
inline std::vector<uint8_t> InitAction(uint16_t sprite, std::vector<uint8_t> actions) {
  std::vector<uint8_t> b;
  Put16(b, sprite);
  Append(b, actions);
  return b;
}

inline std::vector<uint8_t> ExportAssets(const std::vector<std::pair<uint16_t, std::string>>& names) {
  std::vector<uint8_t> b;
  Put16(b, uint16_t(names.size()));
  for (const auto& [id, name] : names) {
    Put16(b, id);
    PutText(b, name);
  }
  return b;
}

// DefineButton2 (code 34): one record of `shape` in every state, and condition actions.
inline std::vector<uint8_t> Button2(uint16_t id, uint16_t shape,
                                    const std::vector<std::pair<uint16_t, std::vector<uint8_t>>>& actions) {
  std::vector<uint8_t> b;
  Put16(b, id);
  b.push_back(0);  // not a menu
  size_t offsetAt = b.size();
  Put16(b, 0);
  b.push_back(0x0F);  // up, over, down, hit
  Put16(b, shape);
  Put16(b, 1);
  Append(b, MatrixBits(0, 0));
  b.push_back(0);  // an empty CXFORMWITHALPHA: no add, no multiply, 0 bits
  b.push_back(0);  // end of records
  if (!actions.empty()) {
    uint16_t offset = uint16_t(b.size() - offsetAt);
    b[offsetAt] = uint8_t(offset), b[offsetAt + 1] = uint8_t(offset >> 8);
  }
  for (size_t i = 0; i < actions.size(); ++i) {
    const auto& [condition, code] = actions[i];
    Put16(b, i + 1 < actions.size() ? uint16_t(code.size() + 4) : 0);
    Put16(b, condition);
    Append(b, code);
  }
  return b;
}

}  // namespace parlo::swf::testing
