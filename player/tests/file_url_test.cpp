// Movie addresses: what _url shows for a file, and the file a "file:" URL names.
#include "player/file_url.h"

#include <gtest/gtest.h>

namespace parlo::player {
namespace {

// The drive colon becomes "|" and other characters are escaped as their UTF-8 bytes, so U+6F22
// gives %E6%BC%A2. A share keeps its two leading slashes after the scheme's two, which makes four.
// An http address passes through with its space, while a file URL is rewritten into the same form
// a path gets.
TEST(FileUrl, PathsBecomeFileUrlsAndUrlsStay) {
  const struct {
    const char* name;
    std::u16string address, url;
  } cases[] = {
      {"drive path", u"C:\\Temp\\wrd1a.~lk\\~swd1.swf", u"file:///C|/Temp/wrd1a.~lk/~swd1.swf"},
      {"space and percent escaped", u"C:\\My Files\\100%.swf", u"file:///C|/My%20Files/100%25.swf"},
      {"UTF-8 escapes, plus escaped", u"C:\\J\u00e9+r\u00f4me\\\u6f22.swf",
       u"file:///C|/J%C3%A9%2Br%C3%B4me/%E6%BC%A2.swf"},
      {"posix path", u"/tmp/a.swf", u"file:///tmp/a.swf"},
      {"share", u"\\\\srv\\d\\a.swf", u"file:////srv/d/a.swf"},
      {"url unchanged", u"http://h/a b.swf", u"http://h/a b.swf"},
      {"file url in one form", u"file://\\C|\\a b\\~swd1.dat", u"file:///C|/a%20b/~swd1.dat"},
      {"empty", u"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(MovieUrlOf(c.address), c.url) << c.name;
}

// Paths come back with forward slashes whichever way the URL was written, and the scheme is
// matched without regard to case. An escape without two hex digits stays as text, and a plus is
// never read as a space.
TEST(FileUrl, FileUrlsNameTheirFiles) {
  const struct {
    const char* name;
    std::u16string url, path;
  } cases[] = {
      // The loader movie's own form: the scheme, then the folder written with backslashes.
      {"loader form", u"file://\\C|\\Temp\\wrd1a.~lk\\~swd1.dat", u"C:/Temp/wrd1a.~lk/~swd1.dat"},
      {"three slashes and escapes", u"file:///C:/My%20Files/a.swf", u"C:/My Files/a.swf"},
      {"posix", u"FILE:///tmp/a.swf", u"/tmp/a.swf"},
      {"share", u"file:////srv/d/a.swf", u"//srv/d/a.swf"},
      {"bad escape kept", u"file:///C|/a%zz.swf", u"C:/a%zz.swf"},
      {"plus kept, UTF-8 read", u"file:///C|/a+b/J%C3%A9.swf", u"C:/a+b/J\u00e9.swf"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsFileUrl(c.url)) << c.name;
    EXPECT_EQ(PathOfFileUrl(c.url), c.path) << c.name;
  }
  EXPECT_FALSE(IsFileUrl(u"files:x"));
  // The round trip keeps the file but not the spelling: backslashes return as forward slashes.
  EXPECT_EQ(PathOfFileUrl(MovieUrlOf(u"C:\\a b\\c.swf")), u"C:/a b/c.swf");
}

}  // namespace
}  // namespace parlo::player
