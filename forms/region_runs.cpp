/*
 * Turns the non-black parts of a mask into rectangles packed as region data. The rectangle count
 * and bounds live in the header bytes themselves, so the buffer can be handed over without
 * conversion. BuildRegionRuns refills one buffer for all batches, so a callback must use or copy
 * the data before it returns.
 */
#include "forms/region_runs.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace parlo {
namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}
std::int32_t Get(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::int32_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

}  // namespace

RegionDataBuffer::RegionDataBuffer() : bytes_(kHeaderSize + kRoomStep * kRectSize) {
  Put(bytes_, 0, kHeaderSize);
  Put(bytes_, 4, 1);  // rectangles
  Clear();
}

void RegionDataBuffer::Clear() {
  Put(bytes_, 8, 0);
  Put(bytes_, 12, 0);
  // The bounds start inverted, so that the first rectangle's own edges win the min and max in
  // Append, provided its right and bottom are not negative.
  Put(bytes_, 16, kMaxInt);
  Put(bytes_, 20, kMaxInt);
  Put(bytes_, 24, 0);
  Put(bytes_, 28, 0);
}

std::uint32_t RegionDataBuffer::count() const { return static_cast<std::uint32_t>(Get(bytes_, 8)); }

RegionRect RegionDataBuffer::bound() const {
  return {Get(bytes_, 16), Get(bytes_, 20), Get(bytes_, 24), Get(bytes_, 28)};
}

RegionRect RegionDataBuffer::rect(std::size_t index) const {
  const std::size_t at = kHeaderSize + index * kRectSize;
  return {Get(bytes_, at), Get(bytes_, at + 4), Get(bytes_, at + 8), Get(bytes_, at + 12)};
}

void RegionDataBuffer::Append(const RegionRect& r) {
  const std::uint32_t n = count();
  // Room is made before anything is written: the 101st rectangle finds 100 places taken and adds
  // 1600 bytes.
  if (n == room()) bytes_.resize(bytes_.size() + kRoomStep * kRectSize);
  const std::size_t at = kHeaderSize + n * kRectSize;
  Put(bytes_, at, r.left);
  Put(bytes_, at + 4, r.top);
  Put(bytes_, at + 8, r.right);
  Put(bytes_, at + 12, r.bottom);
  const RegionRect b = bound();
  Put(bytes_, 16, std::min(b.left, r.left));
  Put(bytes_, 20, std::min(b.top, r.top));
  Put(bytes_, 24, std::max(b.right, r.right));
  Put(bytes_, 28, std::max(b.bottom, r.bottom));
  Put(bytes_, 8, static_cast<std::int32_t>(n + 1));
}

void BuildRegionRuns(const MaskPixels& pixels, std::int32_t xOffset, std::int32_t yOffset,
                     const std::function<void(const RegionDataBuffer&)>& batch) {
  RegionDataBuffer buffer;
  for (std::int32_t y = 0; y < pixels.height; ++y) {
    // Bottom-up: the top row is the last one in memory.
    const std::uint8_t* row =
        pixels.bits.data() + static_cast<std::size_t>(pixels.height - 1 - y) * pixels.pitch;
    const auto black = [row](std::int32_t x) { return (row[4 * x] | row[4 * x + 1] | row[4 * x + 2]) == 0; };
    // The inner loop stops on a black pixel or at the row's end, and the outer step skips that
    // pixel. In a row of five with only pixel 2 black, the runs are 0 to 2 and 3 to 5, the right
    // edge excluded.
    for (std::int32_t x = 0; x < pixels.width; ++x) {
      const std::int32_t start = x;
      while (x < pixels.width && !black(x)) ++x;
      if (x == start) continue;
      buffer.Append({start + xOffset, y + yOffset, x + xOffset, y + 1 + yOffset});
      if (buffer.count() == kRegionBatch) {
        batch(buffer);
        buffer.Clear();
      }
    }
  }
  // Exactly 2000 rectangles give two calls, the second with count 0, so the callback must accept
  // an empty buffer.
  batch(buffer);
}

}  // namespace parlo
