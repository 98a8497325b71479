// The per-run temporary folder under Wine: its name, its creation and its removal.
#include "package/temporary_folder.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <mmsystem.h>

#include "support/wide_text_win.h"

namespace parlo {
namespace {

bool Exists(const std::u16string& path) { return GetFileAttributesW(Wide(path)) != INVALID_FILE_ATTRIBUTES; }

void WriteFileAt(const std::u16string& path) {
  HANDLE h = CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

TEST(TemporaryFolder, NameMixesProcessThreadAndClock) {
  EXPECT_EQ(TemporaryFolderName(0x12345678, 0x00000001, 0x0000FFFF), u"wrd12345679.~lk");
  EXPECT_EQ(TemporaryFolderName(0x00001000, 0x00001000, 0x00001000), u"wrd0.~lk");  // no leading zeros
  EXPECT_EQ(TemporaryFolderName(0x0000002A, 0x00000010, 0xABCD0000), u"wrdabcd003a.~lk");
}

TEST(TemporaryFolder, CreatedInTheUserTempDirectoryAndRemovedWithItsContent) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  const DWORD before = timeGetTime();
  std::u16string folder;
  ASSERT_TRUE(CreateTemporaryFolder(folder));
  const DWORD after = timeGetTime();
  const std::u16string path1 =
      FromWide(temp) + TemporaryFolderName(GetCurrentProcessId(), GetCurrentThreadId(), before);
  const std::u16string path2 =
      FromWide(temp) + TemporaryFolderName(GetCurrentProcessId(), GetCurrentThreadId(), after);
  EXPECT_TRUE(folder == path1 || folder == path2) << std::string(folder.begin(), folder.end());
  EXPECT_NE(folder.back(), u'\\');
  EXPECT_TRUE(Exists(folder));

  // A second folder in the same millisecond would collide: creation must then fail, and
  // must not hand out the existing one.
  std::u16string again;
  if (!CreateTemporaryFolder(again))
    EXPECT_TRUE(again.empty());
  else
    RemoveTemporaryFolder(again);
  EXPECT_TRUE(Exists(folder));

  WriteFileAt(folder + u"\\0.qdd");
  WriteFileAt(folder + u"\\~swd1.dat");
  ASSERT_TRUE(CreateDirectoryW(Wide(folder + u"\\sub"), nullptr));
  WriteFileAt(folder + u"\\sub\\inner");
  std::u16string removed = folder;
  RemoveTemporaryFolder(removed);
  EXPECT_FALSE(Exists(folder));
  EXPECT_TRUE(removed.empty());
  RemoveTemporaryFolder(removed);  // nothing made: nothing to do
}

TEST(TemporaryFolder, ExistingFolderIsRefusedAndKept) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  // Occupy every name this thread could get within the next seconds' clock values.
  std::vector<std::u16string> taken;
  const DWORD now = timeGetTime() & 0xFFFF0000u;
  for (DWORD t : {now, now + 0x10000u}) {
    taken.push_back(FromWide(temp) + TemporaryFolderName(GetCurrentProcessId(), GetCurrentThreadId(), t));
    CreateDirectoryW(Wide(taken.back()), nullptr);
    WriteFileAt(taken.back() + u"\\someone else's");
  }
  std::u16string folder;
  EXPECT_FALSE(CreateTemporaryFolder(folder));
  EXPECT_TRUE(folder.empty());
  RemoveTemporaryFolder(folder);
  for (const auto& path : taken) {
    EXPECT_TRUE(Exists(path + u"\\someone else's"));
    DeleteFileW(Wide(path + u"\\someone else's"));
    RemoveDirectoryW(Wide(path));
  }
}

}  // namespace
}  // namespace parlo
