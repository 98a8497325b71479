/*
 * Cuts a window to the outline of a mask picture. The file's bytes become a screen-compatible
 * bitmap in the caller's holder, its pixels are read back as 32-bit rows, and the rows become
 * batches of rectangles merged into one region for the window. The mask stays in the holder
 * afterwards, so that PaintMask can draw it.
 */
#include "forms/window_shape_win.h"

#include <new>
#include <vector>

#include "bridge/text_tools.h"
#include "forms/bitmap_file.h"
#include "forms/region_runs.h"
#include "support/file_stream.h"

namespace parlo {
namespace {

// A whole batch of rectangles as one region; the empty region for an empty batch.
HRGN RegionOf(const RegionDataBuffer& buffer) {
  // Made directly, so that an empty batch gives a valid region and a null answer still means a
  // refusal.
  if (buffer.count() == 0) return CreateRectRgn(0, 0, 0, 0);
  const auto data = buffer.data();
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                         reinterpret_cast<const RGNDATA*>(data.data()));
}

ShapeResult ApplyShape(HWND window, ScopedBitmap& shape, std::u16string_view fileName, std::int32_t x,
                       std::int32_t y) {
  const auto bytes = ReadWholeFile(fileName);
  // Returns before the holder is touched: an unreadable file keeps the earlier mask, while a
  // readable file that is no bitmap empties it.
  if (!bytes) return {0, false};
  shape.reset();
  return {1, ApplyMask(window, shape, *bytes, x, y)};
}

}  // namespace

ScopedBitmap ScreenBitmapFromFile(std::span<const std::uint8_t> bytes) {
  const auto view = ReadBitmapFile(bytes);
  if (!view) return {};
  HDC screen = GetDC(nullptr);
  if (!screen) return {};
  const auto* info = reinterpret_cast<const BITMAPINFO*>(view->info.data());
  // The header is passed twice: first for the new bitmap's dimensions, then with its colour table
  // to describe the pixels that CBM_INIT copies in.
  ScopedBitmap bitmap(
      CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, view->pixels.data(), info, DIB_RGB_COLORS));
  ReleaseDC(nullptr, screen);
  return bitmap;
}

bool LoadMask(ScopedBitmap& shape, std::span<const std::uint8_t> bytes) {
  shape = ScreenBitmapFromFile(bytes);
  return static_cast<bool>(shape);
}

bool ApplyMask(HWND window, ScopedBitmap& shape, std::span<const std::uint8_t> maskFile, std::int32_t x,
               std::int32_t y) {
  if (!LoadMask(shape, maskFile)) return false;
  if (ScopedRegion region = BuildRegion(shape.get(), x, y)) {
    // The window owns a region it accepted.
    if (SetWindowRgn(window, region.get(), TRUE)) static_cast<void>(region.release());
  }
  return true;
}

ScopedRegion BuildRegion(HBITMAP mask, std::int32_t xOffset, std::int32_t yOffset) {
  BITMAP size = {};
  // The product is widened to 64 bits before the limit is checked: 65536 by 65536 would wrap to 0
  // in 32 bits and pass.
  if (!GetObjectW(mask, sizeof size, &size) || size.bmWidth <= 0 || size.bmHeight <= 0 ||
      static_cast<std::int64_t>(size.bmWidth) * size.bmHeight > kMaxBitmapPixels)
    return {};
  // Every pixel as blue, green, red and an ignored byte, bottom row first.
  BITMAPINFO copyInfo = {};
  copyInfo.bmiHeader.biSize = sizeof copyInfo.bmiHeader;
  copyInfo.bmiHeader.biWidth = size.bmWidth;
  copyInfo.bmiHeader.biHeight = size.bmHeight;
  copyInfo.bmiHeader.biPlanes = 1;
  copyInfo.bmiHeader.biBitCount = 32;
  copyInfo.bmiHeader.biCompression = BI_RGB;
  // Bitmap rows must be multiples of four bytes, which 32-bit pixels meet without padding: 10
  // pixels take 40 bytes.
  const std::size_t pitch = static_cast<std::size_t>(size.bmWidth) * 4;
  std::vector<std::uint8_t> bits;
  try {
    bits.resize(pitch * size.bmHeight);
  } catch (const std::bad_alloc&) {
    return {};
  }
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, mask, 0, size.bmHeight, bits.data(), &copyInfo, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // Rows that were not copied would still be zero, which reads as black and would be cut away, so
  // a partial copy counts as a failure.
  if (rows != size.bmHeight) return {};

  ScopedRegion result;
  // The callback returns nothing and cannot stop the run, so a refusal is remembered here and the
  // partly merged region is dropped at the end. Returning it would shape the window with pieces
  // missing.
  bool refused = false;
  BuildRegionRuns({bits, size.bmWidth, size.bmHeight, pitch}, xOffset, yOffset,
                  [&](const RegionDataBuffer& batch) {
                    ScopedRegion part(RegionOf(batch));
                    if (!part) {
                      refused = true;
                    } else if (!result) {
                      result = std::move(part);
                    } else if (CombineRgn(result.get(), result.get(), part.get(), RGN_OR) == ERROR) {
                      refused = true;
                    }
                  });
  if (refused) return {};
  return result;
}

ShapeResult SetShapeFromFile(HWND window, ScopedBitmap& shape, std::u16string_view fileName) {
  return ApplyShape(window, shape, fileName, 0, 0);
}

ShapeResult SetShapeFromFileAt(HWND window, ScopedBitmap& shape, std::u16string_view xText,
                               std::u16string_view yText, std::u16string_view fileName) {
  return ApplyShape(window, shape, fileName, TextTools::ReadInteger(xText), TextTools::ReadInteger(yText));
}

std::int32_t ClearShape(HWND window) { return SetWindowRgn(window, nullptr, TRUE); }

void PaintMask(HDC target, HBITMAP mask) {
  BITMAP size = {};
  if (!mask || !GetObjectW(mask, sizeof size, &size)) return;
  ScopedMemoryDc source(CreateCompatibleDC(target));
  if (!source) return;
  // Declared after the memory context and so destroyed before it; a bitmap can be selected into
  // only one context at a time, so the selection must not outlive this paint.
  ScopedSelection selected(source.get(), mask);
  BitBlt(target, 0, 0, size.bmWidth, size.bmHeight, source.get(), 0, 0, SRCCOPY);
}

}  // namespace parlo
