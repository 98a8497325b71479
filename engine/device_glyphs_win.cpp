// Device fonts on Windows: the system's core fonts, outlines through GDI's GetGlyphOutlineW.
#include "engine/render/device_glyphs.h"

#include <windows.h>

#include <array>
#include <vector>

namespace parlo::render {
namespace {

// The fraction is unsigned and always adds upwards: -1.5 is stored as value -2 and fract 32768.
double FromFixed(FIXED f) { return f.value + f.fract / 65536.0; }

// Owns one memory DC and up to twelve fonts, each created at its first use and kept until
// destruction. Copying is deleted because two owners would free the same handles.
class GdiGlyphs final : public DeviceGlyphs {
 public:
  GdiGlyphs() : dc_(CreateCompatibleDC(nullptr)) {}
  ~GdiGlyphs() override {
    for (HFONT f : fonts_)
      if (f) DeleteObject(f);
    if (dc_) DeleteDC(dc_);
  }
  GdiGlyphs(const GdiGlyphs&) = delete;
  GdiGlyphs& operator=(const GdiGlyphs&) = delete;

 protected:
  std::optional<Path> Load(text::DeviceFamily family, bool bold, bool italic, char16_t c) override {
    HFONT font = Font(family, bold, italic);
    if (!dc_ || !font) return std::nullopt;
    HGDIOBJ old = SelectObject(dc_, font);
    // FIXED stores its fraction first, so `{0, 1}` is 1.0 and the matrix leaves the outline
    // unchanged.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    UINT format = GGO_NATIVE | GGO_UNHINTED;
    // Without a buffer the call only tells the size needed. Size 0 is a glyph with no outline,
    // such as a space; it gives an empty path, while GDI_ERROR gives no path.
    DWORD size = GetGlyphOutlineW(dc_, c, format, &gm, 0, nullptr, &identity);
    std::optional<Path> out;
    if (size != GDI_ERROR) {
      std::vector<char> buffer(size);
      out = Path{};
      if (size && GetGlyphOutlineW(dc_, c, format, &gm, size, buffer.data(), &identity) != GDI_ERROR)
        Decode(buffer, *out);
    }
    // Puts the former font back, since GDI does not delete a font that is still selected into a
    // DC, as the destructor must.
    SelectObject(dc_, old);
    return out;
  }

 private:
  // TTPOLYGONHEADER records, each followed by TTPOLYCURVE records; y grows upwards there.
  static void Decode(const std::vector<char>& buffer, Path& path) {
    // Negates y, so that heights above the baseline become negative.
    auto at = [](const POINTFX& p) { return Point{FromFixed(p.x), -FromFixed(p.y)}; };
    size_t offset = 0;
    while (offset + sizeof(TTPOLYGONHEADER) <= buffer.size()) {
      const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(buffer.data() + offset);
      // `cb` covers the header and its curves. A size that is too small would keep the loop from
      // advancing, and one too large would read past the buffer.
      if (header->cb < sizeof(TTPOLYGONHEADER) || offset + header->cb > buffer.size()) return;
      Point current = at(header->pfxStart);
      path.MoveTo(current);
      size_t curve = offset + sizeof(TTPOLYGONHEADER), end = offset + header->cb;
      while (curve + sizeof(WORD) * 2 <= end) {
        const auto* poly = reinterpret_cast<const TTPOLYCURVE*>(buffer.data() + curve);
        // The record's length depends on its point count: three points take 4 + 3 * 8 = 28 bytes.
        size_t bytes = sizeof(WORD) * 2 + sizeof(POINTFX) * poly->cpfx;
        if (curve + bytes > end) return;
        if (poly->wType == TT_PRIM_QSPLINE) {
          // A B-spline: on-curve points are implied halfway between two controls.
          for (WORD k = 0; k + 1 < poly->cpfx; ++k) {
            Point control = at(poly->apfx[k]);
            Point next = at(poly->apfx[k + 1]);
            // The last point lies on the curve and ends it. Points A, B, C give two curves: A as
            // control to the middle of A and B, then B as control to C.
            Point to = k + 2 < poly->cpfx ? Point{(control.x + next.x) / 2, (control.y + next.y) / 2} : next;
            path.QuadTo(control, to);
          }
        } else {
          for (WORD k = 0; k < poly->cpfx; ++k) path.LineTo(at(poly->apfx[k]));
        }
        curve += bytes;
      }
      path.Close();
      offset = end;
    }
  }

  HFONT Font(text::DeviceFamily family, bool bold, bool italic) {
    // Four styles per family: index 1 in bold italic is 1 * 4 + 1 + 2 = 7. Three families fill the
    // twelve slots.
    size_t slot = size_t(family) * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
    if (tried_[slot]) return fonts_[slot];
    // Set before the attempt, so a font that could not be created stays null and is not asked for
    // again.
    tried_[slot] = true;
    static const wchar_t* kFaces[] = {L"Times New Roman", L"Arial", L"Courier New"};
    // A negative height asks for that em size, not that cell height.
    fonts_[slot] = CreateFontW(-int(kEm), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                               DEFAULT_PITCH, kFaces[size_t(family)]);
    return fonts_[slot];
  }

  HDC dc_;
  std::array<HFONT, 12> fonts_{};
  std::array<bool, 12> tried_{};
};

}  // namespace

std::unique_ptr<DeviceGlyphs> SystemDeviceGlyphs() { return std::make_unique<GdiGlyphs>(); }

}  // namespace parlo::render
