// Test fixture: a working directory of its own under the temporary folder, and packages written
// there as the fallback file the application object starts from.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/windows_services_win.h"
#include "package/project_package.h"
#include "support/file_operations.h"
#include "support/wide_text_win.h"
#include "tools/pack/package_writer.h"

namespace parlo {

// A separately built extension library of the build tree (reached through Wine's drive Z:).
inline std::u16string ExtensionFile(const char* name) {
  std::u16string path = u"Z:";
  for (const char* c = PARLO_EXTENSIONS_DIR; *c; ++c)
    path.push_back(*c == '/' ? u'\\' : static_cast<char16_t>(*c));
  return path + u"\\" + std::u16string(name, name + std::strlen(name));
}

inline std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// A working directory of its own, holding the fallback package when one is given.
class HostTest : public ::testing::Test {
 protected:
  // Tests that may run beside this one in the same prefix name a folder of their own.
  explicit HostTest(std::u16string folderName = u"parlo_host_test") : folderName_(std::move(folderName)) {}
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    GetCurrentDirectoryW(MAX_PATH, previous_);
    work_ = FromWide(temp) + folderName_;
    DeleteThroughShell(work_);
    ASSERT_TRUE(CreateDirectoryW(Wide(work_), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(Wide(work_)));
    Bridge().Shutdown();  // each start registers its modules into an empty registry
    host_ =
        CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    SetCurrentDirectoryW(previous_);
    DestroyWindow(host_);
    DeleteThroughShell(work_);
  }
  void WriteFile(const std::u16string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(Narrow(work_ + u"\\" + name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The package a manifest describes, on its own as the packer writes it for the fallback file;
  // the manifest's files are read from the working directory.
  void WritePackageFile(const pack::Json& manifest, const std::u16string& name = u"~~~~,~p3.exe",
                        std::optional<std::uint8_t> applicationType = std::nullopt) {
    const auto magic = PackageMagic();
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    const auto written =
        pack::WritePackage(manifest, std::filesystem::path(work_), [](const std::string&) {});
    bytes.insert(bytes.end(), written.bytes.begin(), written.bytes.end());
    if (applicationType) bytes[magic.size() + 4] = *applicationType;
    WriteFile(name, bytes);
  }

  std::u16string folderName_;
  wchar_t previous_[MAX_PATH];
  std::u16string work_;
  HWND host_ = nullptr;
};

}  // namespace parlo
