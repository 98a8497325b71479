/*
 * Reads the mode from one letter and, where that mode takes a window, the decimal number after it.
 * For example "/p 1234" gives kPreview with window 1234, and "/c:1234" gives kConfigure with the
 * same window.
 */
#include "shell/saver_command_line.h"

namespace parlo {
namespace {

bool Skipped(char16_t c) { return c == u' ' || c == u'\t' || c == u'-' || c == u'/'; }

std::uint32_t ReadHandle(std::u16string_view rest) {
  size_t i = 0;
  while (i < rest.size() && (rest[i] == u' ' || rest[i] == u'\t' || rest[i] == u':')) ++i;
  std::uint64_t value = 0;
  for (; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9'; ++i) {
    value = value * 10 + (rest[i] - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the number is.
    if (value > 0xFFFFFFFFull) return 0;  // no window has such a handle
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

SaverCommand ParseSaverCommandLine(std::u16string_view args) {
  size_t i = 0;
  while (i < args.size() && Skipped(args[i])) ++i;
  // Reached by an empty text and also by one of skipped characters alone, such as " /".
  if (i == args.size()) return {SaverMode::kConfigureAlone, 0};
  const std::u16string_view rest = args.substr(i + 1);
  switch (args[i]) {
    case u's':
    case u'S':
      return {SaverMode::kFullScreen, 0};
    case u'p':
    case u'P':
    case u'l':
    case u'L':
      return {SaverMode::kPreview, ReadHandle(rest)};
    case u'c':
    case u'C':
      return {SaverMode::kConfigure, ReadHandle(rest)};
    case u'a':
    case u'A':
      return {SaverMode::kChangePassword, ReadHandle(rest)};
    default:
      return {SaverMode::kInvalid, 0};
  }
}

}  // namespace parlo
