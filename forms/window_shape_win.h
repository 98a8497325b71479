// Shaped windows: a mask bitmap whose black pixels are cut away from the host window. The form
// keeps the mask in a ScopedBitmap (one bitmap, deleted with the holder or by the next mask),
// its window and its `Shaped` flag; these functions take those and nothing else of it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "support/win_handles_win.h"

namespace parlo {

// A device-dependent bitmap compatible with the screen made from bitmap file bytes; none when
// the bytes are not a well-formed bitmap file or the bitmap cannot be made.
ScopedBitmap ScreenBitmapFromFile(std::span<const std::uint8_t> bytes);

// The holder takes the mask made from the bytes; false (and an empty holder) when none was made.
bool LoadMask(ScopedBitmap& shape, std::span<const std::uint8_t> bytes);

// The region of every non-black pixel of the bitmap, moved by the offsets; none when the window
// system refused it. An all-black mask gives the empty region.
ScopedRegion BuildRegion(HBITMAP mask, std::int32_t xOffset, std::int32_t yOffset);

// Loads the mask and sets the region built from it, offset by (x, y), as the window's region
// with redrawing. False when no mask could be made; a region the window system refuses leaves
// the window's region as it was and still answers true.
bool ApplyMask(HWND window, ScopedBitmap& shape, std::span<const std::uint8_t> maskFile, std::int32_t x = 0,
               std::int32_t y = 0);

struct ShapeResult {
  std::int32_t result = 0;  // 0: the file could not be read; otherwise 1, of no meaning
  bool shaped = false;      // the mask loaded: the form sets its `Shaped` flag (else leaves it)
};

// Reads the file, replaces the mask and, when it loaded, sets the region built from it (with
// the offsets) as the window's region with redrawing. A file that is not a bitmap leaves the
// holder empty and the window's region as it was.
ShapeResult SetShapeFromFile(HWND window, ScopedBitmap& shape, std::u16string_view fileName);
// The same with the offsets given as integer texts.
ShapeResult SetShapeFromFileAt(HWND window, ScopedBitmap& shape, std::u16string_view xText,
                               std::u16string_view yText, std::u16string_view fileName);
// Removes the window's region with redrawing (the form clears its `Shaped` flag) and answers
// the window system's result.
std::int32_t ClearShape(HWND window);

// The mask unscaled at the client area's top-left corner (a shaped form's paint, under the player).
void PaintMask(HDC target, HBITMAP mask);

}  // namespace parlo
