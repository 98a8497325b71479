/*
 * Parses markup into StyledText, compares the characters, then in the writer's tests turns the
 * result back into markup and compares that too. HtmlOptionsFor is given the version, whether
 * paragraphs are multiline and whether white space is condensed; versions 7 and 8 are both run
 * where their results differ.
 */
#include "engine/text/html.h"

#include <gtest/gtest.h>

namespace parlo::text {
namespace {

// The size is fixed so that relative ones can be worked out: "+2" on 6 is written as 8.
TextFormat Base() {
  TextFormat f = DefaultFormat();
  f.font = u"Noto Sans";
  f.size = 6;
  return f;
}

// The opening tag expected for a run in Base's format. The two must agree, so a change to Base
// needs the same change here.
const std::u16string kFont =
    u"<FONT FACE=\"Noto Sans\" SIZE=\"6\" COLOR=\"#000000\" LETTERSPACING=\"0\" KERNING=\"0\">";

// written is what WriteHtml makes of the parsed text, not a copy of html: attributes come out in a
// set order and unknown tags are gone.
struct HtmlCase {
  const char* name;
  std::u16string html;
  bool multiline;
  std::u16string text;
  std::u16string written;
};

TEST(Html, ReadsAndWritesAsTheOriginalDid) {
  // A '\r' at the very end opens no further paragraph: "a\rb\r" is written as two P elements.
  // Inside an open FONT only the attributes that differ are written, which is why the run after a
  // grey one has to state the black colour again.
  const HtmlCase cases[] = {
      {"white space alone is dropped before version 8", u" <b> </b> \n", false, u"", u""},
      {"spaces inside text stay", u"<b> test </b>", false, u" test ",
       u"<P ALIGN=\"LEFT\">" + kFont + u"<B> test </B></FONT></P>"},
      {"source line breaks are paragraphs", u"test\n\ntest", false, u"test\r\rtest",
       u"<P ALIGN=\"LEFT\">" + kFont + u"test</FONT></P><P ALIGN=\"LEFT\">" + kFont +
           u"</FONT></P><P ALIGN=\"LEFT\">" + kFont + u"test</FONT></P>"},
      {"paragraphs end in a break only when multiline", u"<p>a</p><p>b</p>", false, u"ab",
       u"<P ALIGN=\"LEFT\">" + kFont + u"ab</FONT></P>"},
      {"multiline paragraphs", u"<p>a</p><p>b</p>", true, u"a\rb\r",
       u"<P ALIGN=\"LEFT\">" + kFont + u"a</FONT></P><P ALIGN=\"LEFT\">" + kFont + u"b</FONT></P>"},
      {"an empty paragraph shows its break's format", u"<b>\ntest\n</b>", false, u"\rtest\r",
       u"<P ALIGN=\"LEFT\">" + kFont + u"<B></B></FONT></P><P ALIGN=\"LEFT\">" + kFont +
           u"<B>test</B></FONT></P>"},
      {"entities and escapes", u"&amp;&lt;p&gt;&quot;&apos;&#65;&#x42;&nbsp;&bogus;", false,
       u"&<p>\"'AB\u00A0&bogus;",
       u"<P ALIGN=\"LEFT\">" + kFont + u"&amp;&lt;p&gt;&quot;&apos;AB\u00A0&amp;bogus;</FONT></P>"},
      {"nested attributes in FONT, A, B, I, U order",
       u"x<font color=\"#aaaaaa\" size=\"+2\"><u><i><b><a href=\"h\" target=\"t\">y</a></b></i></u></font>",
       false, u"xy",
       u"<P ALIGN=\"LEFT\">" + kFont +
           u"x<FONT SIZE=\"8\" COLOR=\"#AAAAAA\"><A HREF=\"h\" "
           u"TARGET=\"t\"><B><I><U>y</U></I></B></A></FONT></FONT></P>"},
      {"a FONT stays open for the runs after it",
       u"a<font color=\"#aaaaaa\">b</font><font size=\"16\"><b>c</b></font>", false, u"abc",
       u"<P ALIGN=\"LEFT\">" + kFont +
           u"a<FONT COLOR=\"#AAAAAA\">b<FONT SIZE=\"16\" "
           u"COLOR=\"#000000\"><B>c</B></FONT></FONT></FONT></P>"},
      {"list items and paragraph attributes",
       u"<textformat leftmargin='3' tabstops='4,8'><li>a</li></textformat>", true, u"a\r",
       u"<TEXTFORMAT LEFTMARGIN=\"3\" TABSTOPS=\"4,8\"><LI>" + kFont + u"a</FONT></LI></TEXTFORMAT>"},
      {"an unclosed tag ends the text", u"ab<b", false, u"ab",
       u"<P ALIGN=\"LEFT\">" + kFont + u"ab</FONT></P>"},
      {"unknown tags keep their text", u"<blink>a</blink><br>", true, u"a\r",
       u"<P ALIGN=\"LEFT\">" + kFont + u"a</FONT></P>"},
  };
  // A failed EXPECT does not stop the loop, so the name in the message tells which case it was.
  for (const HtmlCase& c : cases) {
    StyledText t = ParseHtml(c.html, Base(), HtmlOptionsFor(7, c.multiline, false));
    EXPECT_EQ(t.Text(), c.text) << c.name;
    EXPECT_EQ(WriteHtml(t), c.written) << c.name;
  }
}

TEST(Html, AParagraphsBreakTakesWhatWasOpenedLastAndShowsFromVersionEight) {
  const std::u16string grey =
      u"<FONT FACE=\"Noto Sans\" SIZE=\"6\" COLOR=\"#111111\" LETTERSPACING=\"0\" KERNING=\"0\">";
  // The paragraph has no text, so the grey in the written tag can only come from its break.
  StyledText empty =
      ParseHtml(u"<p><font color=\"#111111\"></font></p>", Base(), HtmlOptionsFor(7, true, false));
  EXPECT_EQ(WriteHtml(empty), u"<P ALIGN=\"LEFT\">" + grey + u"</FONT></P>");
  StyledText text =
      ParseHtml(u"<p><font color=\"#111111\">test</font></p>", Base(), HtmlOptionsFor(8, true, false));
  // The break after "test" is black. Passing true writes it as an empty FONT nested in the grey
  // one; passing false, below, leaves it out.
  EXPECT_EQ(WriteHtml(text, true),
            u"<P ALIGN=\"LEFT\">" + grey + u"test<FONT COLOR=\"#000000\"></FONT></FONT></P>");
  EXPECT_EQ(WriteHtml(text, false), u"<P ALIGN=\"LEFT\">" + grey + u"test</FONT></P>");
}

TEST(Html, CondenseWhiteMakesOneSpaceOfEveryRun) {
  // The four blanks before 'b' and the two before 'c' each shrink to one space, the second run
  // inside the bold tag.
  StyledText t = ParseHtml(u"a \n\t b<b>  c</b>", Base(), HtmlOptionsFor(8, false, true));
  EXPECT_EQ(t.Text(), u"a b c");
  // From version 8 no space begins a line or follows the space of the text before.
  EXPECT_EQ(ParseHtml(u" \n <p>t\ne s\tt </p> \n", Base(), HtmlOptionsFor(8, true, true)).Text(),
            u"t e s t \r");
  // When condensed, the '\n' at either end is a blank like the others and makes no break. Version
  // 8 drops the leading blanks altogether, while version 7 keeps one space for them.
  EXPECT_EQ(ParseHtml(u"\n \tasdf \t  \n", Base(), HtmlOptionsFor(8, false, true)).Text(), u"asdf ");
  EXPECT_EQ(ParseHtml(u"\n \tasdf \t  \n", Base(), HtmlOptionsFor(7, false, true)).Text(), u" asdf ");
}

TEST(Html, VersionEightKeepsBlankTextAndReadsKerning) {
  // The same markup for both versions: 7 drops text made only of blanks, while 8 keeps the space
  // and turns the '\n' into a '\r'.
  const char16_t* html = u"<font kerning=\"1\"> </font>\n";
  StyledText seven = ParseHtml(html, Base(), HtmlOptionsFor(7, false, false));
  StyledText eight = ParseHtml(html, Base(), HtmlOptionsFor(8, false, false));
  EXPECT_EQ(seven.Text(), u"");
  EXPECT_EQ(eight.Text(), u" \r");
  // Index 0 is the kept space, the one character the FONT tag encloses.
  EXPECT_EQ(eight.FormatAt(0, {}).kerning, true);
}

}  // namespace
}  // namespace parlo::text
