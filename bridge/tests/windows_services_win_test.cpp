// The process's bridge on the real Windows services: the runtime-error box and the machine values
// of the schema document.
#include "bridge/windows_services_win.h"

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "bridge/schema_document.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

struct BoxSeen {
  bool found = false;
  std::wstring text;
  // Starts as a non-null marker, so the test's check for a null owner passes only when the helper
  // has really read one.
  HWND owner = reinterpret_cast<HWND>(1);
  bool hasOk = false, hasCancel = false;
};

// Dispatch blocks while the modal box is open, so a second thread has to find, record and close
// it. It writes through `seen`, which must outlive the thread and may be read only after the join.
std::thread CloseRuntimeErrorBox(BoxSeen& seen) {
  return std::thread([&seen] {
    HWND box = nullptr;
    // Tries 200 times at 25 ms, about five seconds, and otherwise leaves `found` false.
    for (int i = 0; i < 200 && !box; ++i) {
      // "#32770" is the system's window class for dialogs, message boxes included.
      box = FindWindowW(L"#32770", L"RUNTIME ERROR");
      if (!box) Sleep(25);
    }
    if (!box) return;
    seen.found = true;
    wchar_t text[256] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 256);
    seen.text = text;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.hasOk = GetDlgItem(box, IDOK) != nullptr;
    seen.hasCancel = GetDlgItem(box, IDCANCEL) != nullptr && IsWindowVisible(GetDlgItem(box, IDCANCEL));
    // Posted as a click on OK, so the helper does not wait while the box's own thread closes it.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  });
}

TEST(WindowsServices, AMissingModuleShowsTheRuntimeErrorBoxOwnedByTheDesktop) {
  BoxSeen seen;
  std::thread helper = CloseRuntimeErrorBox(seen);
  const std::u16string answer = Bridge().Dispatch(u"qov.Nowhere.call", u"0", u"");
  // Comes before the checks: the helper may still be writing to `seen` when Dispatch returns.
  helper.join();
  EXPECT_EQ(answer, u"");
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, L"Error: couldn't locate runtime module: qov.Nowhere");
  EXPECT_EQ(seen.owner, nullptr);
  EXPECT_TRUE(seen.hasOk);
  EXPECT_FALSE(seen.hasCancel);
}

TEST(WindowsServices, SchemaDocumentCarriesThisMachinesValues) {
  const std::u16string doc = SchemaDocument({}, MachineValues());

  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self);
  // Keeps everything up to and including the last backslash, so folder.size() is also where the
  // file name starts. C:\T\a.exe has it at index 4, which gives a folder of 5 characters and
  // "a.exe" from index 5.
  folder.resize(folder.rfind(L'\\') + 1);
  std::wstring doubled;
  // The path row carries doubled backslashes, while the windows row below has single ones and one
  // added at the end.
  for (wchar_t c : folder) doubled += c == L'\\' ? L"\\\\" : std::wstring(1, c);
  const std::wstring file(self + folder.size());
  wchar_t windows[MAX_PATH] = {};
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring width = std::to_wstring(GetSystemMetrics(SM_CXSCREEN));

  for (const std::wstring& row : {L"<{!z!}>path<{z}>string<{z}>ppsv<{z}>" + doubled + L"<{!z!}>",
                                  L"filenameUnicode<{z}>string<{z}>ppsv<{z}>" + file + L"<{!z!!}>",
                                  L"screenWidth<{z}>string<{z}>ppsv<{z}>" + width + L"<{!z!}>",
                                  L"windows<{z}>string<{z}>ppsv<{z}>" + std::wstring(windows) + L"\\<{!z!}>"})
    EXPECT_NE(doc.find(FromWide(row)), std::u16string::npos) << std::string(row.begin(), row.end());
}

}  // namespace
}  // namespace parlo
