// The host window's styles as numbers: the creation table, the style names of SetStyle and the
// caption and frame-button switches. Portable, so the tables are tested natively.
#pragma once
#include <cstdint>
#include <string_view>

namespace parlo::window_styles {

// The Win32 bits these tables use.
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kMinimize = 0x20000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kClipChildren = 0x02000000;
inline constexpr std::uint32_t kMaximize = 0x01000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;  // border and dialog frame
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kDialogFrame = 0x00400000;
inline constexpr std::uint32_t kSystemMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kExToolWindow = 0x00000080;
inline constexpr std::uint32_t kExLayered = 0x00080000;

inline constexpr std::uint32_t kEmbeddedChildStyle = kChild | kVisible;  // 0x50000000
inline constexpr std::uint32_t kKioskPopupStyle = kPopup | kVisible;     // 0x90000000
inline constexpr std::uint32_t kPlayerChildStyle = 0x52000000;           // child, visible, clip children

struct Styles {
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
};

// The normal host window of a form with these flags (FormFlags), before embedding: the frame
// style, the style flag's table row, then translucent, shaped, start state and visibility.
Styles HostStyles(std::uint32_t flags, bool titleBarHidden);

// SetStyle: changes `styles` for an exact style name; false (nothing changed) for any other name.
bool ApplyStyleName(std::u16string_view name, Styles& styles);

// SetTitleBarHidden: exactly "false" adds the caption bits, anything else removes them.
std::uint32_t WithTitleBar(std::uint32_t style, std::u16string_view hidden);

}  // namespace parlo::window_styles
