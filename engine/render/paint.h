// Paint sources: what colour each device pixel of a fill gets, before coverage and masks.
#pragma once
#include <cstdint>
#include <optional>

namespace parlo::render {

class Paint {
 public:
  virtual ~Paint() = default;
  // The premultiplied colours of pixels x .. x + count - 1 of row y, sampled at pixel centres.
  virtual void Shade(int32_t x, int32_t y, int32_t count, uint32_t* out) const = 0;
  // The one colour of a paint that is the same everywhere, which lets the compositor skip Shade.
  virtual std::optional<uint32_t> Uniform() const { return std::nullopt; }
  // True when every colour Shade gives is opaque: fully covered pixels then take them as they are.
  virtual bool Opaque() const { return false; }
};

// One premultiplied colour everywhere.
class SolidPaint final : public Paint {
 public:
  explicit SolidPaint(uint32_t premultiplied) : color_(premultiplied) {}
  void Shade(int32_t, int32_t, int32_t count, uint32_t* out) const override {
    for (int32_t i = 0; i < count; ++i) out[i] = color_;
  }
  std::optional<uint32_t> Uniform() const override { return color_; }
  bool Opaque() const override { return color_ >> 24 == 255; }

 private:
  uint32_t color_;
};

}  // namespace parlo::render
