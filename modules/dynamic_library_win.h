// A loaded dynamic-link library that owns its module handle.
#pragma once
#include <windows.h>

#include <string>

namespace parlo {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  virtual ~DynamicLibrary() { Free(); }

  // Frees a held library first; false when that fails or the path does not load.
  bool Load(const std::u16string& path);
  // True also when nothing was held.
  bool Free();
  // The export's address, or null (also when no library is held).
  FARPROC Symbol(const char* name) const;
  HMODULE handle() const { return handle_; }

 private:
  HMODULE handle_ = nullptr;
};

}  // namespace parlo
