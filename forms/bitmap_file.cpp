/*
 * Checks a bitmap held in memory from front to back and returns spans into the caller's bytes,
 * copying nothing. Sizes are proved against the buffer before the bytes they cover are read, so
 * the order of the checks matters: U16 and U32 test no bounds themselves and rely on it. The first
 * failed check ends the read through Fail, which hands back the reason and an empty result.
 */
#include "forms/bitmap_file.h"

namespace parlo {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  // The top byte is widened to unsigned first: as a promoted int, a value from 128 up would be
  // shifted into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::optional<BitmapFileView> Fail(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return std::nullopt;
}

}  // namespace

std::optional<BitmapFileView> ReadBitmapFile(std::span<const std::uint8_t> bytes, std::string* reason) {
  // The four extra bytes are the info header's size, which is read before the rest of that header
  // is known to be there.
  if (bytes.size() < kFileHeaderSize + 4) return Fail(reason, "shorter than the file header");
  if (bytes[0] != 'B' || bytes[1] != 'M') return Fail(reason, "no \"BM\" signature");
  const std::uint64_t pixelOffset = U32(bytes, 10);
  const std::uint32_t infoSize = U32(bytes, kFileHeaderSize);
  // The info header and its later versions; the old 12-byte core header has other fields.
  if (infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124)
    return Fail(reason, "unknown info header size");
  if (bytes.size() < kFileHeaderSize + infoSize) return Fail(reason, "info header past the end");
  const auto info = bytes.subspan(kFileHeaderSize, infoSize);

  const std::int32_t width = static_cast<std::int32_t>(U32(info, 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(U32(info, 8));
  const std::uint32_t planes = U16(info, 12);
  const std::uint32_t bitCount = U16(info, 14);
  const std::uint32_t compression = U32(info, 16);
  const std::uint32_t coloursUsed = U32(info, 32);
  if (planes != 1) return Fail(reason, "plane count is not 1");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return Fail(reason, "bit count the format does not have");
  if (compression != kRgb && !(compression == kBitFields && (bitCount == 16 || bitCount == 32)))
    return Fail(reason, "compression other than none or bit-field masks");
  if (width <= 0 || width > kMaxBitmapSide) return Fail(reason, "width out of range");
  // The range is tested before the sign is dropped, so the negation below cannot overflow.
  if (rawHeight == 0 || rawHeight < -kMaxBitmapSide || rawHeight > kMaxBitmapSide)
    return Fail(reason, "height out of range");
  const std::int32_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  // Two sides of 16384 pass one by one but make 268435456 pixels, eight times the limit.
  if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels) return Fail(reason, "too many pixels");

  // What follows the info header: the colour table up to 8 bits, three masks after a 40-byte
  // header with bit fields (later headers hold them inside).
  std::uint64_t tableSize = 0;
  if (bitCount <= 8) {
    const std::uint32_t most = 1u << bitCount;
    if (coloursUsed > most) return Fail(reason, "more colours than the bit count allows");
    // Zero colours used means a full table: at 8 bits, 256 entries of 4 bytes, or 1024 bytes.
    tableSize = 4ull * (coloursUsed ? coloursUsed : most);
  } else if (compression == kBitFields && infoSize == 40) {
    tableSize = 12;
  }
  const std::uint64_t infoEnd = kFileHeaderSize + infoSize + tableSize;
  if (infoEnd > bytes.size()) return Fail(reason, "colour table past the end");
  // A gap between the headers and the pixels is accepted; only an overlap is refused.
  if (pixelOffset < infoEnd) return Fail(reason, "pixel offset inside the headers");

  // Rounds the row up to whole 32-bit units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 =
  // 8 units, so 32 bytes.
  const std::uint32_t rowPitch = (static_cast<std::uint32_t>(width) * bitCount + 31) / 32 * 4;
  const std::uint64_t pixelSize = static_cast<std::uint64_t>(rowPitch) * height;
  // The offset is compared first so that the unsigned subtraction cannot wrap.
  if (pixelOffset > bytes.size() || pixelSize > bytes.size() - pixelOffset)
    return Fail(reason, "pixel data past the end");

  BitmapFileView view;
  view.info = bytes.subspan(kFileHeaderSize, infoEnd - kFileHeaderSize);
  view.pixels = bytes.subspan(pixelOffset, pixelSize);
  view.width = width;
  view.height = height;
  view.topDown = rawHeight < 0;
  view.bitCount = static_cast<std::uint16_t>(bitCount);
  view.rowPitch = rowPitch;
  return view;
}

}  // namespace parlo
