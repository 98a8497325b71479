// The portable half of forms: placement, flags and fades, the style tables, the loader patch,
// resource paths and every event text.
#include <gtest/gtest.h>

#include <string>

#include "forms/form_event_texts.h"
#include "forms/form_flags.h"
#include "forms/form_settings.h"
#include "forms/movie_files.h"
#include "forms/window_styles.h"

namespace parlo {
namespace {

// Cuts each 16-bit unit down to a char so that gtest can compare and print the text. That loses
// nothing for the ASCII strings used here.
std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(FormPlacement, UnitsCentringAndTheSinglePrecisionFactor) {
  struct Case {
    bool centred;
    std::int32_t positionUnit, x, y, sizeUnit, width, height;
    FormPlacement expected;
  };
  // Unit 0 is pixels and unit 1 percent of the 1024 x 768 screen. The factor 0.01f is slightly
  // below 0.01, so 1024 * 0.01f * 50 is about 511.99999 and truncates to 511. Centring ignores the
  // stored position and halves screen and size separately: 1024/2 - 301/2 = 512 - 150 = 362, where
  // (1024 - 301)/2 would give 361. With a percent size it still halves the stored number: 512 - 25
  // = 487.
  const Case cases[] = {
      {false, 0, 10, 20, 0, 300, 200, {10, 20, 300, 200}},
      {false, 1, 50, 50, 1, 50, 50, {511, 383, 511, 383}},        // 1024 x 768: 0.01f makes 511, not 512
      {false, 1, 100, 100, 1, 100, 100, {1023, 767, 1023, 767}},  // so 100 percent is a pixel short
      {false, 2, 10, 20, 2, 300, 200, {0, 0, 0, 0}},              // other units give 0
      {true, 1, 5, 5, 0, 300, 200, {362, 284, 300, 200}},
      {true, 0, 0, 0, 1, 50, 50, {487, 359, 511, 383}},    // centred by the stored 50, not by 511
      {true, 0, 0, 0, 0, 301, 201, {362, 284, 301, 201}},  // integer halves
  };
  for (const Case& c : cases) {
    FormDefinition d;
    d.centred = c.centred;
    d.positionUnit = c.positionUnit;
    d.x = c.x;
    d.y = c.y;
    d.sizeUnit = c.sizeUnit;
    d.width = c.width;
    d.height = c.height;
    const FormPlacement p = PlaceForm(d, 1024, 768);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

TEST(FormOptions, FlagsWindowModesAndTheFadeClearingRule) {
  FormDefinition d;
  // Sets every boolean option at once, so that the expected mask below shows each one mapped to
  // its own flag and nothing extra.
  d.maximizeBox = d.minimizeBox = d.systemMenu = d.visible = d.topmost = d.scaleContent = d.keepAspect = true;
  d.styleIndex = 3;
  d.initialState = 2;
  d.fixedMovieSize = true;
  d.fadeIn = d.fadeOut = 1;
  FormOptions o = FormOptionsOf(d);
  using namespace FormFlags;
  EXPECT_EQ(o.flags, MaximizeBox | MinimizeBox | SystemMenu | Visible | Topmost | Scale | KeepAspect |
                         StyleSizeableTool | StartMaximized | FixedMovieSize);
  // The window mode was left at its default here, and fades survive only in modes 1 and 3, so both
  // requests are dropped although the definition asks for them.
  EXPECT_FALSE(o.fadeIn);  // neither translucent nor a transparent player
  EXPECT_FALSE(o.fadeOut);

  struct Mode {
    std::int32_t windowMode;
    std::uint32_t flag;
    bool transparent, fades;
  };
  // Modes 1 and 2 turn into flags, while mode 3 is reported through transparentPlayer instead and
  // mode 4 through neither.
  for (const Mode m : {Mode{1, Translucent, false, true}, Mode{2, Shaped, false, false},
                       Mode{3, 0, true, true}, Mode{4, 0, false, false}}) {
    FormDefinition e;
    e.windowMode = m.windowMode;
    e.fadeIn = 1;
    e.fadeOut = 2;  // only 1 fades
    // Index 6 lies past the last style and must add no style bit, which is why the expected flags
    // hold just the mode and the start state.
    e.styleIndex = 6;
    e.initialState = 1;
    o = FormOptionsOf(e);
    EXPECT_EQ(o.flags, m.flag | StartMinimized) << m.windowMode;
    EXPECT_EQ(o.transparentPlayer, m.transparent);
    EXPECT_EQ(o.fadeIn, m.fades);
    EXPECT_FALSE(o.fadeOut);
  }
  // Valid indexes run from 0 to 5; a negative one gives no flag, like one past the end.
  EXPECT_EQ(StyleFlagOfIndex(0), StyleStandard);
  EXPECT_EQ(StyleFlagOfIndex(5), StyleNoBorder);
  EXPECT_EQ(StyleFlagOfIndex(-1), 0u);
}

TEST(FormOptions, ScaleModesAndColourSwap) {
  using namespace FormFlags;
  // KeepAspect matters only together with Scale: alone it still means no scaling.
  EXPECT_EQ(ScaleModeText(Scale | KeepAspect), u"ShowAll");
  EXPECT_EQ(ScaleModeText(Scale), u"ExactFit");
  EXPECT_EQ(ScaleModeText(KeepAspect), u"NoScale");
  EXPECT_EQ(SwapRedAndBlue(0x00112233), 0x00332211);
  // The top byte stays where it is; the swap touches just the lowest and the third byte.
  EXPECT_EQ(SwapRedAndBlue(0x7F0000FF), 0x7FFF0000);
}

TEST(WindowStyles, CreationTablePerStyleTitleBarAndMode) {
  using namespace FormFlags;
  using window_styles::HostStyles;
  struct Case {
    std::uint32_t flags;
    bool titleBarHidden;
    std::uint32_t style, exStyle;
  };
  // The hex values are sums of the Windows style bits: 0x02000000 clips children, 0x00C00000 is
  // the caption, 0x00080000 the system menu, 0x00040000 the sizing frame and 0x80000000 a popup. A
  // hidden title bar turns the window into a popup, and Shaped gives the borderless popup whatever
  // style was asked for. With both start states set, minimized (0x20000000) wins over maximized
  // (0x01000000).
  const Case cases[] = {
      {0, false, 0x02C00000, 0},
      {StyleStandard | MinimizeBox | MaximizeBox | SystemMenu, false, 0x02CB0000, 0},
      {StyleSizeableStandard, false, 0x02C40000, 0},
      {StyleTool, false, 0x02C00000, 0x80},
      {StyleSizeableTool, false, 0x02C40000, 0x80},
      {StyleDialog, false, 0x02C80000, 0},
      {StyleNoBorder, false, 0x82080000, 0},
      {StyleStandard, true, 0x82880000, 0},
      {StyleSizeableStandard, true, 0x828C0000, 0},
      {StyleTool | MinimizeBox, true, 0x82880000, 0x80},  // the popup frame drops the boxes
      {StyleDialog, true, 0x82400000, 0},
      {StyleNoBorder, true, 0x82080000, 0},
      {StyleTool | Translucent | Visible, false, 0x12C00000, 0x80080},
      {StyleSizeableStandard | Shaped, false, 0x82080000, 0},
      {StyleStandard | StartMinimized | StartMaximized, false, 0x22C00000, 0},
      {StyleStandard | StartMaximized, false, 0x03C00000, 0},
  };
  for (const Case& c : cases) {
    const auto s = HostStyles(c.flags, c.titleBarHidden);
    EXPECT_EQ(s.style, c.style) << std::hex << c.flags << " " << c.titleBarHidden;
    EXPECT_EQ(s.exStyle, c.exStyle) << std::hex << c.flags << " " << c.titleBarHidden;
  }
}

// Style names replace the frame bits of an existing window and leave the others alone. Matching is
// exact: "Tool" and the empty name return false and change nothing.
TEST(WindowStyles, StyleNamesAndTitleBar) {
  using window_styles::ApplyStyleName;
  struct Case {
    const char16_t* name;
    std::uint32_t style, exStyle;
  };
  // From a sizeable tool window with a caption.
  const Case cases[] = {
      {u"standard", 0x02C00000, 0}, {u"sizeablestandard", 0x02C40000, 0},
      {u"tool", 0x02C00000, 0x80},  {u"sizeabletool", 0x02C40000, 0x80},
      {u"dialog", 0x02C00000, 0},   {u"noborder", 0x02400000, 0},
      {u"Tool", 0x02C40000, 0x80},  {u"", 0x02C40000, 0x80},
  };
  for (const Case& c : cases) {
    // Starts each row from the same sizeable tool window, so that bits a name must remove can be
    // seen to go. "noborder", for example, takes away 0x00800000 and 0x00040000 but leaves
    // 0x00400000.
    window_styles::Styles s{0x02C40000, 0x80};
    EXPECT_EQ(ApplyStyleName(c.name, s), Narrow(c.name) != "Tool" && Narrow(c.name) != "") << Narrow(c.name);
    EXPECT_EQ(s.style, c.style) << Narrow(c.name);
    EXPECT_EQ(s.exStyle, c.exStyle) << Narrow(c.name);
  }
  window_styles::Styles popup{0x80000000, 0};
  ApplyStyleName(u"dialog", popup);
  EXPECT_EQ(popup.style, 0x80C00000u);  // dialog frame and border both set

  // The text is the value of a "title bar hidden" setting. Exactly "false" adds the caption bits
  // 0x00C00000; anything else, including the empty text and "False", removes them.
  EXPECT_EQ(window_styles::WithTitleBar(0x80080000, u"false"), 0x80C80000u);
  EXPECT_EQ(window_styles::WithTitleBar(0x02C80000, u""), 0x02080000u);
  EXPECT_EQ(window_styles::WithTitleBar(0x02C80000, u"False"), 0x02080000u);
}

TEST(LoaderMovie, FormSevenGetsItsIdAndFileNames) {
  // The marker is the six bytes "!}id}!", and its replacement is the id as six digits, so the
  // movie keeps its length. A second marker follows to show that the search stops after the first.
  std::vector<std::uint8_t> loader = {'F', 'W', 'S', 8,   '!', '}', 'i', 'd', '}',
                                      '!', 'x', '!', '}', 'i', 'd', '}', '!'};
  ASSERT_TRUE(PatchLoaderMovie(loader, 7));
  EXPECT_EQ(std::string(loader.begin(), loader.end()),
            "FWS\x08"
            "000007x!}id}!");  // the first only
  // The number in the file name is the form id plus one, so form 7 uses ~swd8.
  EXPECT_EQ(SwdFilePath(u"C:\\t", 7, u".swf"), u"C:\\t\\~swd8.swf");
  EXPECT_EQ(SwdFilePath(u"C:\\t", 7, u".dat"), u"C:\\t\\~swd8.dat");
  std::vector<std::uint8_t> big = {'F', 'W', 'S', 8, '!', '}', 'i', 'd', '}', '!'};
  // Eight digits do not fit in the six bytes of the marker, so the id is cut to its first six
  // characters and nothing after the marker moves.
  ASSERT_TRUE(PatchLoaderMovie(big, 12345678));
  EXPECT_EQ(std::string(big.begin() + 4, big.end()), "123456");
  // Without the closing '!' this is no marker: the call reports false and the bytes stay as they
  // were.
  std::vector<std::uint8_t> none = {'F', 'W', 'S', '!', '}', 'i', 'd', '}'};
  EXPECT_FALSE(PatchLoaderMovie(none, 1));
  EXPECT_EQ(std::string(none.begin(), none.end()), "FWS!}id}");
}

TEST(ResourcePath, VirtualPrefixFileUrlsAndAbsolutePaths) {
  struct Case {
    const char16_t* url;
    const char16_t* executionPath;
    const char16_t* path;
  };
  // Two kinds of URL are resolved against the execution path: the virtual http prefix, whose
  // remainder keeps its forward slashes, and file URLs without a drive, whose slashes turn into
  // backslashes. A trailing backslash on the execution path is not doubled. File URLs with a drive
  // or a server name give that absolute path, and other text comes back unchanged, even a relative
  // "sub/a.swf".
  const Case cases[] = {
      {u"file:///sub/a.swf", u"C:\\run", u"C:\\run\\sub\\a.swf"},
      {u"http://parlo/sub/a.swf", u"C:\\run", u"C:\\run\\sub/a.swf"},
      {u"http://parlo/sub/a.swf", u"C:\\run\\", u"C:\\run\\sub/a.swf"},
      {u"http://parlo/x.xml", u"C:\\", u"C:\\x.xml"},
      {u"http://parlox/a.swf", u"C:\\run", u"http://parlox/a.swf"},  // the whole prefix must match
      {u"HTTP://parlo/a.swf", u"C:\\run", u"HTTP://parlo/a.swf"},
      // The loader movie asks for its data file by absolute path: it loads as itself.
      {u"file://C:\\tmp\\wrd1.~lk\\~swd1.dat", u"C:\\run", u"C:\\tmp\\wrd1.~lk\\~swd1.dat"},
      {u"file:///C:/tmp/~swd1.dat", u"C:\\run", u"C:\\tmp\\~swd1.dat"},
      // The player's _url writes the drive as "C|"; the loader turns that into "file://\C|\...".
      {u"file://\\C|\\tmp\\~swd1.dat", u"C:\\run", u"C:\\tmp\\~swd1.dat"},
      {u"file:///C|/tmp/~swd1.dat", u"C:\\run", u"C:\\tmp\\~swd1.dat"},
      {u"file://\\\\server\\share\\a.swf", u"C:\\run", u"\\\\server\\share\\a.swf"},
      {u"C:\\movies\\a.swf", u"C:\\run", u"C:\\movies\\a.swf"},
      {u"sub/a.swf", u"C:\\run", u"sub/a.swf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Narrow(ResourcePath(c.url, c.executionPath)), Narrow(c.path)) << Narrow(c.url);
}

// Each event has two forms: a direct call, given as function name, arguments and the separator
// that splits them, and one dispatched text holding type, target and named values.
TEST(FormEventTexts, EveryEventsDirectCallAndDispatchedText) {
  using namespace form_events;
  struct Case {
    EventTexts got;
    const char16_t *function, *arguments, *separator, *dispatched;
  };
  // Client size first, then the outer size with the frame, which is the order in which the resize
  // event lists them.
  const Geometry g{640, 480, 656, 519};
  // The argument text must be read with its own separator. The resize row passes the name "a,b" to
  // show that a comma inside a form name is not escaped. Dropped files are joined by '|' in the
  // direct call, while the dispatched text is a quoted array with doubled backslashes, so C:\x
  // becomes "C:\\x" there. No files give an empty argument and [].
  const Case cases[] = {
      {ChangeFocus(u"Main", true), u"onFormChangeFocus", u"Main,true", u",",
       u"FormChangeFocus{}Application{}{}status<{z}>true"},
      {ChangeFocus(u"Main", false), u"onFormChangeFocus", u"Main,false", u",",
       u"FormChangeFocus{}Application{}{}status<{z}>false"},
      {Status(u"AppExit", u"@{}@"), u"onAppExit", u"true", u"@{}@",
       u"AppExit{}Application{}{}status<{z}>true"},
      {Status(u"FormClose", u"@{}@"), u"onFormClose", u"true", u"@{}@",
       u"FormClose{}Application{}{}status<{z}>true"},
      {Status(u"AppMinimize", u"@"), u"onAppMinimize", u"true", u"@",
       u"AppMinimize{}Application{}{}status<{z}>true"},
      {Status(u"AppRestore", u""), u"onAppRestore", u"true", u"",
       u"AppRestore{}Application{}{}status<{z}>true"},
      {AppChangeFocus(false), u"onAppChangeFocus", u"false", u"",
       u"AppChangeFocus{}Application{}{}status<{z}>false"},
      {GeometryEvent(u"FormResize", u"a,b", g), u"onFormResize", u"a,b,640,480,656,519", u",",
       u"FormResize{}Application{}{}formname<{z}>a,b<{!z!}>clientWidth<{z}>640<{!z!}>clientHeight<{z}>480"
       u"<{!z!}>width<{z}>656<{!z!}>height<{z}>519"},
      {Reposition(u"Main", -8, 30), u"onFormReposition", u"Main,-8,30", u",",
       u"FormReposition{}Application{}{}formname<{z}>Main<{!z!}>x<{z}>-8<{!z!}>y<{z}>30"},
      {EdgeHit(u"TopHit"), u"onTopHit", u"0|1", u"|", u"TopHit{}Application{}{}status<{z}>true"},
      {DragDrop({u"C:\\a\\b.txt"}), u"onDragDrop", u"C:\\a\\b.txt", u"@:@{}@",
       u"DragDrop{}Application{}{}files<{z}>[\"C:\\\\a\\\\b.txt\"]"},
      {DragDrop({u"C:\\x", u"D:\\y z"}), u"onDragDrop", u"C:\\x|D:\\y z", u"@:@{}@",
       u"DragDrop{}Application{}{}files<{z}>[\"C:\\\\x\",\"D:\\\\y z\"]"},
      {DragDrop({}), u"onDragDrop", u"", u"@:@{}@", u"DragDrop{}Application{}{}files<{z}>[]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(c.got.function), Narrow(c.function));
    EXPECT_EQ(Narrow(c.got.arguments), Narrow(c.arguments)) << Narrow(c.function);
    EXPECT_EQ(Narrow(c.got.separator), Narrow(c.separator)) << Narrow(c.function);
    EXPECT_EQ(Narrow(c.got.dispatched), Narrow(c.dispatched)) << Narrow(c.function);
  }
}

// Touching an edge of the work area counts as a hit, just as crossing it does. In {-5, 500, 200,
// 1000} the left -5 is below 0 and the bottom 1000 is past 994. The names come out as left, right,
// top, bottom, whatever the position.
TEST(FormEventTexts, EdgesAgainstTheWorkAreaInOrder) {
  using form_events::EdgesHit;
  const form_events::Rect work{0, 0, 1280, 994};
  auto names = [&](form_events::Rect r) {
    std::string out;
    for (auto e : EdgesHit(r, work)) out += Narrow(e) + " ";
    return out;
  };
  EXPECT_EQ(names({100, 100, 300, 300}), "");
  EXPECT_EQ(names({0, 0, 1280, 994}), "LeftHit RightHit TopHit BottomHit ");
  EXPECT_EQ(names({-5, 500, 200, 1000}), "LeftHit BottomHit ");
  EXPECT_EQ(names({1000, -1, 1281, 200}), "RightHit TopHit ");
}

}  // namespace
}  // namespace parlo
