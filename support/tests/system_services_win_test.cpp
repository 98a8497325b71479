// The Windows support services under Wine: message boxes pressed by a helper thread, special
// folders, file finding, shell delete and the program's own BIN resources.
#include <windows.h>
// after windows.h, which they need
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/file_operations.h"
#include "support/message_box_win.h"
#include "support/system_paths.h"
#include "support/tests/press_box_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// The expected buttons are listed by ascending control id, the order in which PressLater records
// them, not the order on screen: IDCANCEL (2) comes before IDYES (6).
struct BoxCase {
  std::uint32_t type;
  std::vector<std::pair<int, std::wstring>> buttons;
  bool icon;
  int press;  // 0: Escape
  int answer;
};

// The table covers every button set, and 0x0300, which matches none and so falls back to a lone
// OK. The Escape case on 0x2008 shows that closing a renamed box counts as Ignore, because Escape
// acts as its Cancel button.
TEST(MessageBoxes, TypeCodesChooseButtonsAndAnswers) {
  const BoxCase cases[] = {
      {0x108, {{IDOK, L"OK"}}, true, IDOK, kAnswerOk},
      {0x0300, {{IDOK, L"OK"}}, false, IDOK, kAnswerOk},
      {0x0201, {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}, true, IDCANCEL, kAnswerCancel},
      {0x0404, {{IDCANCEL, L"Cancel"}, {IDRETRY, L"&Retry"}}, true, IDRETRY, kAnswerRetry},
      {0x0802, {{IDYES, L"&Yes"}, {IDNO, L"&No"}}, true, IDNO, kAnswerNo},
      {0x1000, {{IDCANCEL, L"Cancel"}, {IDYES, L"&Yes"}, {IDNO, L"&No"}}, false, IDYES, kAnswerYes},
      {0x2000, {{IDOK, L"&Abort"}, {IDCANCEL, L"&Ignore"}}, false, IDOK, kAnswerAbort},
      {0x2000, {{IDOK, L"&Abort"}, {IDCANCEL, L"&Ignore"}}, false, IDCANCEL, kAnswerIgnore},
      {0x2008, {{IDOK, L"&Abort"}, {IDCANCEL, L"&Ignore"}}, true, 0, kAnswerIgnore},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type 0x" << std::hex << c.type << " press " << c.press);
    BoxSeen seen;
    // Started first because ShowMessageBox blocks this thread until a button is pressed. The
    // helper finds the box by its caption, so both calls must use the same one.
    std::thread helper = PressLater(L"box test", c.press, seen);
    const int answer = ShowMessageBox(u"text", u"box test", c.type);
    // The helper writes to seen by reference, so it must finish before seen is read or goes out of
    // scope.
    helper.join();
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.hasIcon, c.icon);
  }
  // After a renamed box the next ordinary box keeps its own captions: the hook is gone.
  BoxSeen seen;
  std::thread helper = PressLater(L"box test", IDCANCEL, seen);
  EXPECT_EQ(ShowMessageBox(u"text", u"box test", 0x0200), kAnswerCancel);
  helper.join();
  EXPECT_EQ(seen.buttons, (std::vector<std::pair<int, std::wstring>>{{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}));
}

TEST(MessageBoxes, AnswerTableForOtherResults) {
  EXPECT_EQ(MessageBoxAnswerCode(IDABORT, 0x0100), kAnswerAbort);
  EXPECT_EQ(MessageBoxAnswerCode(IDIGNORE, 0x0100), kAnswerIgnore);
  // MessageBoxW returns 0 when it fails, which has no answer code of its own.
  EXPECT_EQ(MessageBoxAnswerCode(0, 0x0100), kAnswerOther);
  EXPECT_EQ(MessageBoxAnswerCode(IDYES, 0x2000), kAnswerYes);  // only OK and Cancel are renamed
  // Only 0x5108 of this code counts: the low byte 8 picks the exclamation icon, and 0x5100 is no
  // known button set, so the box gets OK.
  EXPECT_EQ(MessageBoxStyle(0x12345108), UINT(MB_ICONEXCLAMATION | MB_OK));
  EXPECT_EQ(MessageBoxStyle(0x0003), UINT(MB_OK));
}

// Each path is compared with what a separate system call reports, since the real folders differ
// between machines.
TEST(SystemPaths, SpecialFoldersTempAndCurrentDirectory) {
  wchar_t expected[MAX_PATH] = {};
  GetWindowsDirectoryW(expected, MAX_PATH);
  EXPECT_EQ(SpecialFolderPath(CSIDL_WINDOWS), FromWide(expected));
  GetSystemDirectoryW(expected, MAX_PATH);
  EXPECT_EQ(SpecialFolderPath(CSIDL_SYSTEM), FromWide(expected));
  for (int csidl : {CSIDL_APPDATA, CSIDL_FONTS, CSIDL_COMMON_APPDATA, CSIDL_PROGRAM_FILES, CSIDL_STARTMENU}) {
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, expected, csidl, FALSE)) << csidl;
    EXPECT_EQ(SpecialFolderPath(csidl), FromWide(expected)) << csidl;
  }
  EXPECT_EQ(SpecialFolderPath(0x7F), u"");  // no such folder
  const std::u16string temp = TemporaryFolderPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), u'\\');
  // Beyond having the right form, the path must name something that exists.
  EXPECT_NE(GetFileAttributesW(Wide(temp)), INVALID_FILE_ATTRIBUTES);
  GetCurrentDirectoryW(MAX_PATH, expected);
  EXPECT_EQ(CurrentDirectoryPath(), FromWide(expected));
}

TEST(SystemPaths, ExecutablePathIsWholeOrEmpty) {
  wchar_t expected[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, expected, MAX_PATH);
  // Keeps length - 1 above 1, so the four short capacities tried below are all different.
  ASSERT_GT(length, 2u);
  ASSERT_LT(length, DWORD(MAX_PATH));
  EXPECT_EQ(ExecutablePath(), FromWide(expected));
  // The length leaves out the terminating zero, so length + 1 is the smallest buffer that holds
  // the whole path.
  EXPECT_EQ(ExecutablePath(length + 1), FromWide(expected));  // just fits, with its zero
  for (std::uint32_t capacity : {std::uint32_t(length), std::uint32_t(length - 1), 1u, 0u})
    EXPECT_EQ(ExecutablePath(capacity), u"") << capacity;  // cut: another file's name
}

// Gives each test an empty folder of its own and deletes it afterwards with everything in it.
class Scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id picks one of 26 letters, so names can recur between runs; 27, for instance,
    // gives 'b'.
    root_ = FromWide(temp) + u"parlo_support_test_" + std::u16string(1, u'a' + GetCurrentProcessId() % 26);
    // Clears what an earlier run may have left, since CreateDirectoryW fails on an existing
    // folder.
    DeleteThroughShell(root_);
    ASSERT_TRUE(CreateDirectoryW(Wide(root_), nullptr));
  }
  void TearDown() override { DeleteThroughShell(root_); }
  void File(const std::u16string& name) {
    // CREATE_NEW makes a repeated name fail instead of silently reusing the file.
    HANDLE h = CreateFileW(Wide(root_ + u"\\" + name), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written;
    WriteFile(h, "x", 1, &written, nullptr);
    // Opened without sharing, the file could not be deleted while this handle stayed open.
    CloseHandle(h);
  }
  // True for folders as well as files, since both have attributes.
  bool Exists(const std::u16string& path) {
    return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES;
  }
  std::u16string root_;
};

TEST_F(Scratch, FindFilesListsOrdinaryFilesOnly) {
  File(u"0.qdd");
  File(u"1.qdd");
  File(u"note.txt");
  ASSERT_TRUE(CreateDirectoryW(Wide(root_ + u"\\folder.qdd"), nullptr));
  // The entry already present shows that FindFiles appends to the list and does not clear it.
  std::vector<std::u16string> names = {u"kept"};
  EXPECT_TRUE(FindFiles(root_ + u"\\*.qdd", names));
  // The order of found files is not fixed, so the new names are sorted, leaving the first entry in
  // place.
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"kept", u"0.qdd", u"1.qdd"}));

  names.clear();
  // The return value tells whether the pattern matched anything, not whether a name was added.
  EXPECT_TRUE(FindFiles(root_ + u"\\folder*", names));  // a match, though only a folder
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(FindFiles(root_ + u"\\*.none", names));
}

TEST_F(Scratch, ShellDeleteRemovesFoldersWithContentAndIgnoresMissingPaths) {
  ASSERT_TRUE(CreateDirectoryW(Wide(root_ + u"\\sub"), nullptr));
  File(u"sub\\inner.bin");
  File(u"top.bin");
  DeleteThroughShell(root_ + u"\\top.bin");
  EXPECT_FALSE(Exists(root_ + u"\\top.bin"));
  DeleteThroughShell(root_ + u"\\sub");
  EXPECT_FALSE(Exists(root_ + u"\\sub"));
  DeleteThroughShell(root_ + u"\\never there");  // no dialog, nothing happens
  EXPECT_TRUE(Exists(root_));
  // Looks for a dialog under any title, as an error message from the shell would be one.
  HWND dialog = FindWindowW(L"#32770", nullptr);
  EXPECT_EQ(dialog, nullptr);
  // Wine shows no shell error dialogs at all, so the flags that keep Windows from showing one
  // are checked as they are handed over.
  for (int quiet : {FOF_SILENT, FOF_NOCONFIRMATION, FOF_NOERRORUI})
    EXPECT_TRUE(kShellDeleteFlags & quiet) << quiet;
  // With this flag the shell would try to keep deleted files in the recycle bin.
  EXPECT_FALSE(kShellDeleteFlags & FOF_ALLOWUNDO);
}

TEST(BinResource, OwnModuleResources) {
  auto bytes = LoadBinResource(901);
  ASSERT_TRUE(bytes);
  // Built from pointer and size, because resource bytes carry no terminating zero; the comparison
  // therefore covers the exact length too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
            "parlo test resource\n");
  // An empty resource gives no value, just like a missing one, so callers cannot tell the two
  // apart.
  EXPECT_FALSE(LoadBinResource(902));  // empty
  EXPECT_FALSE(LoadBinResource(903));  // missing
}

}  // namespace
}  // namespace parlo
