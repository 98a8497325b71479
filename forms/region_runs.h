// The portable half of building a window region from a mask: one rectangle per run of non-black
// pixels in each row, top row first, collected in a region data buffer laid out as the window
// system's RGNDATA and handed on in batches. Only exact black (blue, green and red all 0) is cut.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace parlo {

struct RegionRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RegionRect&) const = default;
};

// A region data header (32 bytes: header size 32, type 1 for rectangles, rectangle count,
// buffer size 0, bounding rectangle) followed by room for rectangles of 16 bytes each. Room
// starts at 100 rectangles and grows by 100 whenever it is full.
class RegionDataBuffer {
 public:
  static constexpr std::size_t kHeaderSize = 32;
  static constexpr std::size_t kRectSize = 16;
  static constexpr std::size_t kRoomStep = 100;

  RegionDataBuffer();
  void Append(const RegionRect& rect);
  // Count 0 and the initial bounding rectangle (maximum int32, maximum int32, 0, 0); the room stays.
  void Clear();
  std::uint32_t count() const;
  std::size_t room() const { return (bytes_.size() - kHeaderSize) / kRectSize; }
  RegionRect bound() const;
  RegionRect rect(std::size_t index) const;
  // The header and the rectangles in use: what the region call takes.
  std::span<const std::uint8_t> data() const { return {bytes_.data(), kHeaderSize + count() * kRectSize}; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A 32-bit-per-pixel image (blue, green, red and an ignored byte per pixel), rows `pitch` bytes
// apart, the bottom row first in memory as in a bottom-up DIB.
struct MaskPixels {
  std::span<const std::uint8_t> bits;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::size_t pitch = 0;
};

inline constexpr std::uint32_t kRegionBatch = 2000;

// Walks the rows from the top (y = 0) down and calls `batch` with the buffer each time it holds
// 2000 rectangles, then once more with what is left (possibly none). Every rectangle is moved by
// the offsets. `pixels.bits` must hold `height` rows of `pitch` bytes, each at least 4 * width.
void BuildRegionRuns(const MaskPixels& pixels, std::int32_t xOffset, std::int32_t yOffset,
                     const std::function<void(const RegionDataBuffer&)>& batch);

}  // namespace parlo
