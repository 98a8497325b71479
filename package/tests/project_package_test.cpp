/*
 * Checks ProjectPackage::LoadFromFile against files assembled field by field with PackageBytes.
 * The tests cover the defaults of an old format version, the order and lookup of named entries,
 * the exact error text of failed loads, and reuse of one package object for a second load. The
 * offsets and byte counts in the expected messages follow from the layout written here, so a
 * changed field in RootV1 or FormV1 shifts them.
 */
#include "package/project_package.h"

#include <gtest/gtest.h>

#include "package/embedded_content.h"
#include "package/tests/package_bytes.h"
#include "package/value_cipher.h"

namespace parlo {
namespace {

using testing::PackageBytes;
using testing::TempFile;

// The TempFile ends with this call, so later checks work on what the load left in `package`.
bool Load(const PackageBytes& bytes, ProjectPackage& package) {
  TempFile file(bytes.data);
  return package.LoadFromFile(file.widePath());
}

TEST(LoadFromFile, VersionOneKeepsTheDefaultsOfEveryLaterGroup) {
  PackageBytes b;
  // Seven bytes stand ahead of the magic, so the reader has to search for the package instead of
  // expecting it at offset 0.
  b.Raw({'M', 'Z', 0x14, 0x09, 0x13, 0x49, 0x14}).Magic().RootV1("Title \xc3\xa9", 1).FormV1("main");
  ProjectPackage p;
  ASSERT_TRUE(Load(b, p));
  EXPECT_EQ(p.formatVersion(), 1);
  EXPECT_EQ(p.applicationType(), 1);
  EXPECT_EQ(p.title(), u"Title \u00e9");
  EXPECT_TRUE(p.trayIconAtStart());
  EXPECT_FALSE(p.taskbarButton());
  EXPECT_FALSE(p.splashEnabled());  // stored 2: only 1 is true
  EXPECT_EQ(p.splashWidth(), 640);
  EXPECT_EQ(p.splashDuration(), 1500);
  // A version 1 root ends with its forms. From here to the images, the values come from the
  // package's defaults, not from the file.
  EXPECT_TRUE(p.extensionModules().empty());
  EXPECT_TRUE(p.embeddedFiles().empty());
  EXPECT_TRUE(p.projectStrings().empty());
  EXPECT_FALSE(p.passwordRequired());
  EXPECT_TRUE(p.password().empty());
  EXPECT_TRUE(p.splashImage().stored.empty());
  EXPECT_TRUE(p.trayIconImage().stored.empty());
  ASSERT_EQ(p.forms().size(), 1u);
  const auto& f = p.forms()[0];
  EXPECT_EQ(f.name, u"main");
  EXPECT_TRUE(f.centred);
  // The record version 1 defaults, including the two that are not zero.
  EXPECT_TRUE(f.titleBarHidden);
  // The form's name is "main", so this default title is not derived from the name.
  EXPECT_EQ(f.title, u"form");
  EXPECT_TRUE(f.maskBitmap.stored.empty());
  EXPECT_EQ(f.backgroundColour, 0);
  // Summed so that one check covers four values a version 1 form does not store.
  EXPECT_EQ(f.leftButtonMode + f.middleButtonMode + f.rightButtonMode + f.positionUnit, 0);
  EXPECT_TRUE(f.previewMovie.empty() && f.configurationMovie.empty() && f.movieKey.empty());
  EXPECT_FALSE(f.fixedMovieSize);
  EXPECT_TRUE(f.escCloses);
  EXPECT_FALSE(f.altF4Closes);  // stored 1 then 0
}

TEST(LoadFromFile, MapsOrderByCodeUnitsAndKeepTheLaterOfRepeatedNames) {
  PackageBytes b;
  // A version 4 root up to its form count, with empty texts, zero numbers and no forms, so that
  // the lists below follow directly.
  b.Magic().Int(4).Int(0).Text("").Text("").Int(0).Int(0).Int(0).Text("").Int(0).Int(0).Int(0).Int(0);
  b.Int(1).Int(0).Bytes({'d', 'l', 'l'}, ScrambleKind::kFile);  // extension modules
  // Project strings: one stored encrypted, one in plain that the reader encrypts.
  const auto secret = EncryptValue(u"s3cret");
  // The number after the name is the kind. Kind 1 is followed by a length and the cipher bytes as
  // they are, kind 0 by an ordinary scrambled text field.
  b.Int(2).Text("b").Int(1).Int(static_cast<std::int32_t>(secret.cipher.size())).Raw(secret.cipher);
  b.Text("a").Int(0).Text("plain \xe2\x82\xac");
  // Embedded files: "Z" sorts before "a"; "a" repeats; an empty name follows "a".
  b.Int(4).Text("a").Int(0).Bytes({1}, ScrambleKind::kFile).Text("Z").Int(0).Bytes({2}, ScrambleKind::kFile);
  // After the second "a", Int(0) is the count of an empty name and the next Int(0) is the number
  // that follows a name.
  b.Text("a").Int(7).Bytes({3, 3}, ScrambleKind::kFile).Int(0).Int(0).Bytes({4}, ScrambleKind::kFile);
  ProjectPackage p;
  ASSERT_TRUE(Load(b, p));
  ASSERT_EQ(p.extensionModules().size(), 1u);
  EXPECT_EQ(BlobContent(p.extensionModules()[0]), (std::vector<std::uint8_t>{'d', 'l', 'l'}));
  ASSERT_EQ(p.projectStrings().size(), 2u);
  EXPECT_EQ(p.projectStrings().begin()->first, u"a");
  // The kind still says how the value was stored, although the package now holds it encrypted.
  EXPECT_EQ(p.projectStrings().at(u"a").kind, 0);
  EXPECT_EQ(DecryptValue(p.projectStrings().at(u"a")), u"plain \u20ac");
  EXPECT_EQ(DecryptValue(p.projectStrings().at(u"b")), u"s3cret");
  std::vector<std::u16string> names;
  for (const auto& [name, blob] : p.embeddedFiles()) names.push_back(name);
  // Four records give three names: the empty one first, then "Z" (0x5A) before "a" (0x61).
  EXPECT_EQ(names, (std::vector<std::u16string>{u"", u"Z", u"a"}));
  EXPECT_EQ(BlobContent(*FindEmbeddedFile(p, u"a")), (std::vector<std::uint8_t>{3, 3}));
  EXPECT_EQ(BlobContent(*FindEmbeddedFile(p, u"")), (std::vector<std::uint8_t>{4}));
  // Lookup is case-sensitive in both directions: "A" does not find "a", nor "z" find "Z".
  EXPECT_EQ(FindEmbeddedFile(p, u"A"), nullptr);
  EXPECT_EQ(FindEmbeddedFile(p, u"z"), nullptr);
}

TEST(LoadFromFile, FailsOnMissingMagicTruncationAndImpossibleCounts) {
  const auto full = PackageBytes().Magic().RootV1("t", 2).FormV1("one").FormV1("two").data;
  ProjectPackage whole;
  ASSERT_TRUE(Load(PackageBytes().Raw(full), whole));
  EXPECT_EQ(whole.forms().size(), 2u);
  // Cuts at 1, 8, 15 and so on: the first splits the magic, the second keeps just its 8 bytes. A
  // step of 7 does not line up with the 4-byte numbers, so later cuts fall inside fields as well
  // as between them.
  for (std::size_t cut = 1; cut < full.size(); cut += 7) {
    ProjectPackage p;
    EXPECT_FALSE(Load(PackageBytes().Raw(std::vector<std::uint8_t>(full.begin(), full.begin() + cut)), p))
        << cut;
  }
  ProjectPackage missing;
  EXPECT_FALSE(missing.LoadFromFile(u"/nonexistent/parlo.scr"));
  EXPECT_EQ(missing.loadError(), "the file cannot be opened");
}

// A failed load says what it was reading, at which offset of the file, and what was wrong.
TEST(LoadFromFile, AFailureNamesTheFieldItsOffsetAndTheReason) {
  struct Bad {
    const char* what;
    PackageBytes bytes;
    const char* reason;
  };
  // Offsets count from the start of the file and point at the field's count, while the bytes left
  // are those after it. With "t" as title the form count sits at 8 + 45 = 53, and the one form
  // behind it takes 115 bytes. The movie length is at 57 + 4 + 5 + 100 = 166. A form count that
  // cannot fit is refused before the first form is read.
  const Bad cases[] = {
      {"no magic", PackageBytes().Raw(std::vector<std::uint8_t>(5000, 0x14)),
       "no package magic in the 5000 bytes of the file"},
      {"nothing after the magic", PackageBytes().Raw({'M', 'Z'}).Magic(),
       "formatVersion at offset 10: the package ends (4 bytes needed, 0 left)"},
      {"form count past the end", PackageBytes().Magic().RootV1("t", 0x7FFFFFFF).FormV1("one"),
       "forms at offset 53: count 2147483647 cannot fit in the 115 bytes left"},
      {"text count past the end", PackageBytes().Magic().Int(1).Int(0).Int(0x7FFFFFFF).Raw({'x'}),
       "title at offset 16: length 2147483647 is more than the 1 bytes left"},
      // The movie's length follows the form's 100 bytes of numbers, flags and texts.
      {"movie length past the end",
       PackageBytes()
           .Magic()
           .RootV1("t", 1)
           .Int(1)
           .Text("f")
           .Raw(std::vector<std::uint8_t>(100, 0))
           .Int(1000)
           .Raw(std::vector<std::uint8_t>(10, 0)),
       "forms[0].movie at offset 166: length 1000 is more than the 10 bytes left"},
      {"second form cut", PackageBytes().Magic().RootV1("t", 2).FormV1("one").Int(1).Int(3).Raw({'a'}),
       "forms[1].name at offset 176: length 3 is more than the 1 bytes left"},
      {"embedded file count",
       PackageBytes()
           .Magic()
           .Int(4)
           .Int(0)
           .Text("")
           .Text("")
           .Int(0)
           .Int(0)
           .Int(0)
           .Text("")
           .Int(0)
           .Int(0)
           .Int(0)
           .Int(0)
           .Int(0)
           .Int(0)
           .Int(1)
           .Text("a")
           .Int(0)
           .Int(50),
       "embeddedFiles[0].content at offset 77: length 50 is more than the 0 bytes left"},
  };
  for (const auto& c : cases) {
    ProjectPackage p;
    EXPECT_FALSE(Load(c.bytes, p)) << c.what;
    // Compared whole, so the wording of the message is part of what is checked.
    EXPECT_EQ(p.loadError(), c.reason) << c.what;
  }
}

TEST(LoadFromFile, ASecondLoadStartsFromAnEmptyPackage) {
  // A damaged executable leaves one form behind; the fallback read must not add to it.
  const auto damaged = PackageBytes().Magic().RootV1("exe", 2).FormV1("leftover").Int(1);
  ProjectPackage p;
  // The root promises two forms, but the second stops after its version number. The load fails and
  // keeps the first.
  ASSERT_FALSE(Load(damaged, p));
  ASSERT_EQ(p.forms().size(), 1u);
  ASSERT_TRUE(Load(PackageBytes().Magic().RootV1("fallback", 1).FormV1("main"), p));
  ASSERT_EQ(p.forms().size(), 1u);
  EXPECT_EQ(p.forms()[0].name, u"main");
  EXPECT_EQ(p.title(), u"fallback");
}

TEST(LoadFromFile, EmptyAndNegativeTextCountsConsumeOnlyTheirCount) {
  PackageBytes b;
  // The title has count 0 and the first reserved text count -7, with no bytes behind either. The
  // three ones that follow are the flags.
  b.Magic().Int(1).Int(2).Int(0).Int(-7).Int(1).Int(1).Int(1);
  std::vector<std::uint8_t> cut = {'a', 'b', 0, 'z'};  // a zero inside ends the text, all 4 bytes consumed
  // Scrambled as one run of 4 bytes, zero included, because the key depends on the full length.
  UnscrambleText(cut);
  b.Int(4).Raw(cut).Int(1).Int(2).Int(3).Int(0);
  ProjectPackage p;
  ASSERT_TRUE(Load(b, p));
  EXPECT_EQ(p.title(), u"");
  EXPECT_EQ(p.reservedText1(), u"");
  EXPECT_EQ(p.reservedText2(), u"ab");
  // These values come after the texts, so they match only if the reader consumed the exact bytes.
  // Had it stopped at the zero inside "ab", the leftover bytes would shift every number behind
  // them.
  EXPECT_EQ(p.splashWidth(), 1);
  EXPECT_EQ(p.splashDuration(), 3);
}

}  // namespace
}  // namespace parlo
