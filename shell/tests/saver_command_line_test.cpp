/*
 * Runs a table of argument strings through ParseSaverCommandLine and compares the mode and window
 * of each result. Leading blanks, slashes and dashes are passed over, the next character picks the
 * mode, and the decimal digits after it give the window.
 */
#include "shell/saver_command_line.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

// The expected window is 0 when no number follows or when it exceeds 32 bits: 4294967295 still
// fits, 99999999999 does not. Digits end at the first other character, so "12x" gives 12.
struct Case {
  const char16_t* args;
  SaverMode mode;
  std::uint32_t window;
};

TEST(SaverCommandLine, FirstSignificantCharacterDecides) {
  const Case cases[] = {
      {u"/s", SaverMode::kFullScreen, 0},
      {u"-S", SaverMode::kFullScreen, 0},
      {u"  //--s trailing", SaverMode::kFullScreen, 0},
      {u"/p 1234", SaverMode::kPreview, 1234},
      {u"/P1234", SaverMode::kPreview, 1234},
      {u"/l 77", SaverMode::kPreview, 77},
      {u"/p", SaverMode::kPreview, 0},
      {u"/p 99999999999", SaverMode::kPreview, 0},  // no 32-bit handle
      {u"/p 4294967295", SaverMode::kPreview, 4294967295u},
      {u"/c", SaverMode::kConfigure, 0},
      {u"/c:4660", SaverMode::kConfigure, 4660},
      {u"/C 12x", SaverMode::kConfigure, 12},
      {u"", SaverMode::kConfigureAlone, 0},
      {u"  - / ", SaverMode::kConfigureAlone, 0},
      {u"/a 55", SaverMode::kChangePassword, 55},
      {u"/x", SaverMode::kInvalid, 0},
      {u"s", SaverMode::kFullScreen, 0},
      {u"1", SaverMode::kInvalid, 0},
  };
  for (const Case& c : cases) {
    const SaverCommand got = ParseSaverCommandLine(c.args);
    EXPECT_EQ(got.mode, c.mode) << "args: " << std::u16string_view(c.args).size();
    EXPECT_EQ(got.window, c.window);
  }
}

}  // namespace
}  // namespace parlo
