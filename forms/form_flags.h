// The bits of a form's flags word: window and player options fixed when the movie is loaded.
#pragma once
#include <cstdint>

namespace parlo {

namespace FormFlags {
inline constexpr std::uint32_t MinimizeBox = 0x1;
inline constexpr std::uint32_t MaximizeBox = 0x2;
inline constexpr std::uint32_t SystemMenu = 0x4;
inline constexpr std::uint32_t Visible = 0x10;
inline constexpr std::uint32_t Topmost = 0x20;
inline constexpr std::uint32_t Scale = 0x40;
inline constexpr std::uint32_t KeepAspect = 0x80;
inline constexpr std::uint32_t StartMinimized = 0x1000;
inline constexpr std::uint32_t StartMaximized = 0x2000;
inline constexpr std::uint32_t StyleStandard = 0x10000;
inline constexpr std::uint32_t StyleSizeableStandard = 0x20000;
inline constexpr std::uint32_t StyleTool = 0x40000;
inline constexpr std::uint32_t StyleSizeableTool = 0x80000;
inline constexpr std::uint32_t StyleDialog = 0x100000;
inline constexpr std::uint32_t StyleNoBorder = 0x200000;
inline constexpr std::uint32_t Translucent = 0x400000;
inline constexpr std::uint32_t Shaped = 0x800000;
inline constexpr std::uint32_t FixedMovieSize = 0x1000000;
}  // namespace FormFlags

}  // namespace parlo
