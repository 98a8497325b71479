/*
 * Checks the text that SchemaDocument builds from a module registry and a set of machine values.
 * One test compares the whole document with a golden file; the others pin the entry order, the
 * application rows, the system rows and the entries that come from registered module names. The
 * tests start from the same fake machine, and two of them change fields of their copy before
 * building the document. EntryNames cuts a document back into names, so order and count can be
 * checked apart from the rows. The golden comparison needs PARLO_SOURCE to name the source root.
 */
#include "bridge/schema_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "bridge/bridge_text.h"
#include "bridge/tests/fakes.h"
#include "bridge/text_tools.h"
#include "support/text_conversion.h"

namespace parlo {
namespace {

using namespace parlo::testing;
using bridge_text::kEntryTerminator;

// Fixed machine values for the golden document: one folder that does not resolve (desktop, 0).
FakeSystemValues GoldenMachine() {
  // Only the folders are set here. Screen size, temp folder and executable keep the fake's
  // defaults, so the golden file depends on those as well.
  FakeSystemValues v;
  v.folders = {{2, u"C:\\Programs"},
               {38, u"C:\\Program Files"},
               {36, u"C:\\Windows"},
               {37, u"C:\\Windows\\system32"},
               {5, u"C:\\Users\\me\\Documents"}};
  // Each of these folders gets a path that ends in its own number, so a row filled from the wrong
  // folder shows up: 24 gives C:\F24, which the allUsersStartup row below expects.
  for (int csidl : {6, 7, 8, 20, 34, 33, 19, 11, 26, 47, 35, 23, 22, 24}) {
    const std::string text = "C:\\F" + std::to_string(csidl);
    v.folders[csidl] = std::u16string(text.begin(), text.end());
  }
  return v;
}

// Failures are recorded with EXPECT because ASSERT needs a function that returns void. A file that
// cannot be opened leaves the text empty and so shows up as a mismatch in the caller.
std::u16string ReadGolden() {
  const char* source = std::getenv("PARLO_SOURCE");
  EXPECT_NE(source, nullptr);
  // Binary mode keeps the bytes as stored. Only line feeds are erased below, so a carriage return
  // in the golden file would stay in the text and break the match.
  std::ifstream in(std::string(source ? source : ".") + "/bridge/tests/schema_document.golden",
                   std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // One entry a line for readable diffs; the document itself holds no line breaks.
  std::string text = bytes.str();
  std::erase(text, '\n');
  std::u16string out;
  EXPECT_TRUE(Utf8ToUtf16(text, out));
  return out;
}

// Entry names of the document, in order.
std::vector<std::u16string> EntryNames(const std::u16string& doc) {
  std::vector<std::u16string> names;
  // Split keeps empty pieces, such as the one after a terminator that ends the document; those are
  // not entries.
  for (const auto& entry : TextTools::Split(doc, kEntryTerminator)) {
    if (entry.empty()) continue;
    // A bare entry such as "Dialogs" has no class separator: find gives npos and substr then takes
    // the whole entry.
    names.push_back(entry.substr(0, entry.find(bridge_text::kClassSeparator)));
  }
  return names;
}

TEST(SchemaDocument, MatchesTheGoldenDocument) {
  ScriptedModule ping{u"qov.Extensions.Net.Ping"};
  const ModuleRegistry modules{{u"qov.Extensions.Net.Ping", &ping}, {u"qov.Application", nullptr}};
  EXPECT_EQ(SchemaDocument(modules, GoldenMachine()), ReadGolden());
}

TEST(SchemaDocument, StartsWithTheExtensionPartAndListsSixtySevenEntriesInOrder) {
  const std::u16string doc = SchemaDocument({}, GoldenMachine());
  // With position 0, rfind can match only at the start, so this is a prefix test that does not
  // search the rest of the document.
  EXPECT_EQ(
      doc.rfind(u"Extensions<{!!z!!}><{!z!!}>GlobalVariables<{!!z!!}><{z}>string<{z}>ppsv<{z}><{!z!}><{!z!!}>"
                u"@Browser<{!!z!!}>",
                0),
      0u);
  const auto names = EntryNames(doc);
  // Must be an ASSERT: the lookups below go up to index 67 and would read past a shorter list.
  ASSERT_EQ(names.size(), 68u);  // "Extensions" and the 67 fixed entries
  EXPECT_EQ(names[1], u"GlobalVariables");
  EXPECT_EQ(names[11], u"Application");
  EXPECT_EQ(names[15], u"System.Paths");
  EXPECT_EQ(names[17], u"Dialogs");
  EXPECT_EQ(names[40], u"@Forms");
  EXPECT_EQ(names[67], u"Audio");
  // Bare entries carry no class separator at all.
  EXPECT_NE(doc.find(u"<{!z!!}>Dialogs<{!z!!}>Dialogs.BrowseFileUnicode<{!!z!!}>"), std::u16string::npos);
  // No method names: only the grammar's own texts.
  EXPECT_EQ(doc.find(u"getEnvVar"), std::u16string::npos);
}

TEST(SchemaDocument, ApplicationRowsCarryTheProgramPathAndEndWithoutAnItemTerminator) {
  // Backslashes in the path are doubled, and a path that starts with two of them gets five where
  // doubling alone gives four. A bare file name leaves the path empty.
  struct Case {
    std::u16string executable, path, file;
  } cases[] = {
      {u"C:\\Apps\\Saver.scr", u"C:\\\\Apps\\\\", u"Saver.scr"},
      {u"\\\\srv\\d\\Saver.scr", u"\\\\\\\\\\srv\\\\d\\\\", u"Saver.scr"},  // five leading backslashes
      {u"Saver.scr", u"", u"Saver.scr"},
  };
  for (const auto& c : cases) {
    FakeSystemValues v = GoldenMachine();
    v.executable = c.executable;
    const std::u16string doc = SchemaDocument({}, v);
    const std::u16string expected =
        u"<{!!z!!}>title<{z}>string<{z}>getset<{z}> <{!z!}>"
        u"isMinimized<{z}>boolean<{z}>get<{z}> <{!z!}>"
        u"path<{z}>string<{z}>ppsv<{z}>" +
        c.path +
        u"<{!z!}>"
        u"pathUnicode<{z}>string<{z}>ppsv<{z}>" +
        c.path +
        u"<{!z!}>"
        u"filename<{z}>string<{z}>ppsv<{z}>" +
        c.file +
        u"<{!z!}>"
        u"filenameUnicode<{z}>string<{z}>ppsv<{z}>" +
        c.file + u"<{!z!!}>Application.Screensaver<{!!z!!}><{!z!!}>";
    // The terminator in front makes sure the match begins a new entry instead of the tail of a
    // longer name.
    EXPECT_NE(doc.find(u"<{!z!!}>Application" + expected), std::u16string::npos)
        << std::string(c.executable.begin(), c.executable.end());
  }
}

TEST(SchemaDocument, SystemRowsCarryScreenSizeAndFolders) {
  FakeSystemValues v = GoldenMachine();
  // Width and height differ, so swapped values would fail.
  v.width = 1280;
  v.height = 1024;
  v.temp = u"C:\\Temp";  // as it comes: no backslash added
  const std::u16string doc = SchemaDocument({}, v);
  // Folder rows keep single backslashes, unlike the doubled ones in the application's path rows.
  // Each row includes its terminator, so a longer value that merely begins the same does not
  // match.
  for (std::u16string_view row : {
           u"screenWidth<{z}>string<{z}>ppsv<{z}>1280<{!z!}>screenHeight<{z}>string<{z}>ppsv<{z}>1024<{!z!}>",
           u"programs<{z}>string<{z}>ppsv<{z}>C:\\Programs\\<{!z!}>",
           u"temp<{z}>string<{z}>ppsv<{z}>C:\\Temp<{!z!}>",
           u"desktop<{z}>string<{z}>ppsv<{z}>\\<{!z!}>",  // unresolved folder: the backslash alone
           u"allUsersStartup<{z}>string<{z}>ppsv<{z}>C:\\F24\\<{!z!}><{!z!!}>Dialogs.BrowseFile<{!!z!!}>",
       })
    EXPECT_NE(doc.find(row), std::u16string::npos) << std::string(row.begin(), row.end());
}

TEST(SchemaDocument, ExtensionEntriesFollowRegistryOrder) {
  // One module serves every name below; the expected entries come from the registry keys, not from
  // this name.
  ScriptedModule m{u"x"};
  // Six names give three entries: "qov.Extensions", "qov.Ext" and "qov.Application" add none.
  // "qov.ExtensionsXY" loses the character after the prefix, whatever it is, and becomes
  // "Extensions.Y".
  const ModuleRegistry modules{
      {u"qov.Extensions.Net.Ping", &m}, {u"qov.ExtensionsXY", &m}, {u"qov.Extensions", &m},
      {u"qov.Extensions.", &m},         {u"qov.Ext", &m},          {u"qov.Application", &m}};
  const std::u16string doc = SchemaDocument(modules, GoldenMachine());
  const auto names = EntryNames(doc);
  // Guards the begin() + 5 below.
  ASSERT_GE(names.size(), 5u);
  // Registry order: "qov.Extensions" (no entry), "qov.Extensions." (nothing after the skipped
  // character: an entry named "Extensions."), "qov.Extensions.Net.Ping", "qov.ExtensionsXY".
  EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.begin() + 5),
            (std::vector<std::u16string>{u"Extensions", u"Extensions.", u"Extensions.Net.Ping",
                                         u"Extensions.Y", u"GlobalVariables"}));
  EXPECT_EQ(names.size(), 68u + 3u);
}

}  // namespace
}  // namespace parlo
