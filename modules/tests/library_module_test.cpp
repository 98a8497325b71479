// The Library module's arguments and the extraction rules, on files under the test's own folder.
#include "modules/library_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "modules/embedded_extraction.h"
#include "modules/tests/module_fakes.h"

namespace parlo {
namespace {

using namespace parlo::testing;

std::u16string Wide(const std::filesystem::path& path) { return path.u16string(); }

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, so two tests of this fixture never share files,
    // and whatever an aborted run left there is removed before the folder is made again.
    folder =
        std::filesystem::path(::testing::TempDir()) /
        ("parlo_library_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The explicit length 8 keeps the zero byte and what follows it; a plain literal would end at
    // "cut".
    app.files = {{u"a.txt", EmbeddedBlob("alpha")},
                 {u"Note", EmbeddedBlob(std::string("cut\0here", 8))},
                 {u"high", EmbeddedBlob("\xE9\x80\xFF")}};
    ASSERT_TRUE(module.Initialise());
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::u16string Call(std::u16string_view method, const ArgumentList& args) {
    return Invoke(module, method, args, form);
  }

  std::filesystem::path folder;
  Log log;
  // The form, application and system hold references to the log, so it is declared before them,
  // and the module comes after the two it is built from.
  LoggingForm form{log, 0, u"main"};
  FakeApplication app{log};
  FakeSystem system{log};
  LibraryModule module{app, system};
};

// Each byte becomes one UTF-16 unit with no decoding, so the bytes E9 80 FF come back as U+00E9
// U+0080 U+00FF. An unknown name answers a pair of quotes, a missing argument answers nothing at
// all.
TEST_F(LibraryTest, ReadsAsTextUpToTheZeroByteWideningEachByte) {
  EXPECT_EQ(Call(u"extractToVar", {u"a.txt"}), u"\"alpha\"");
  EXPECT_EQ(Call(u"extractToVar", {u"Note"}), u"\"cut\"");
  EXPECT_EQ(Call(u"extractToVar", {u"high"}), u"\"\u00E9\u0080\u00FF\"");
  EXPECT_EQ(Call(u"extractToVar", {u"A.TXT"}), u"\"\"");  // names match exactly
  EXPECT_EQ(Call(u"extractToVar", {u""}), u"\"\"");
  EXPECT_EQ(Call(u"extractToVar", {}), u"");
}

TEST_F(LibraryTest, ExtractToFileReplacesAFileAndWritesNothingWithoutItsFolderOrItsArguments) {
  // The old content has 27 characters and "alpha" has 5, so a file that was overwritten without
  // being truncated would show a leftover tail.
  const auto target = folder / "out.bin";
  { std::ofstream(target) << "an older and longer content"; }
  EXPECT_EQ(Call(u"extractToFile", {u"a.txt", Wide(target)}), u"");
  EXPECT_EQ(FileText(target), "alpha");
  Call(u"extractToFile", {u"Note", Wide(target)});
  EXPECT_EQ(FileText(target), std::string("cut\0here", 8));  // the file keeps its zero byte

  // Four calls that must leave no file: the target's folder is missing, the path is missing, the
  // name is unknown, the name is empty.
  Call(u"extractToFile", {u"a.txt", Wide(folder / "missing" / "x.txt")});
  Call(u"extractToFile", {u"a.txt"});
  Call(u"extractToFile", {u"nothere", Wide(folder / "nothere")});
  Call(u"extractToFile", {u"", Wide(folder / "empty")});
  // A default-built iterator marks the end of the listing, so this counts the entries; the single
  // one is out.bin.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  EXPECT_TRUE(log.empty());
}

TEST(EmbeddedExtraction, FoldersGetOneBackslash) {
  EXPECT_EQ(JoinFolder(u"C:\\out", u"a.txt"), u"C:\\out\\a.txt");
  EXPECT_EQ(JoinFolder(u"C:\\out\\", u"a.txt"), u"C:\\out\\a.txt");
  EXPECT_EQ(JoinFolder(u"C:\\", u"sub\\a.txt"), u"C:\\sub\\a.txt");
}

}  // namespace
}  // namespace parlo
