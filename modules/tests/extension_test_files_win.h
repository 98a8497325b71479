// The separately built libraries the extension tests load, and a fresh folder to put them in.
#pragma once
#include <windows.h>

#include <string>

#include "support/file_operations.h"
#include "support/wide_text_win.h"

namespace parlo::testing {

// A build file's Windows path (the build tree is reached through Wine's drive Z:).
inline std::u16string BuildFile(const char* unixPath) {
  std::u16string path = u"Z:";
  for (const char* c = unixPath; *c; ++c) path.push_back(*c == '/' ? u'\\' : static_cast<char16_t>(*c));
  return path;
}
inline std::u16string ExtensionFile(const char* name) {
  return BuildFile(PARLO_EXTENSIONS_DIR) + u"\\" +
         std::u16string(name, name + std::char_traits<char>::length(name));
}

// A temporary folder of its own, removed with everything in it at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = FromWide(temp) + FromWide(name);
    DeleteThroughShell(path_);
    CreateDirectoryW(Wide(path_), nullptr);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() { DeleteThroughShell(path_); }

  const std::u16string& path() const { return path_; }
  std::u16string File(const std::u16string& name) const { return path_ + u"\\" + name; }
  // Copies a build file in under the given name.
  bool Put(const std::u16string& source, const std::u16string& name) const {
    return CopyFileW(Wide(source), Wide(File(name)), FALSE) != 0;
  }

 private:
  std::u16string path_;
};

}  // namespace parlo::testing
