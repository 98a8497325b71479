/*
 * Wraps loading, freeing and symbol lookup around one module handle.
 */
#include "modules/dynamic_library_win.h"

#include "support/wide_text_win.h"

namespace parlo {

bool DynamicLibrary::Load(const std::u16string& path) {
  if (!Free()) return false;
  handle_ = LoadLibraryW(Wide(path));
  return handle_ != nullptr;
}

bool DynamicLibrary::Free() {
  if (!handle_) return true;
  const bool freed = FreeLibrary(handle_) != 0;
  // Forgotten even when freeing failed, so the next Free returns true and a later Load can
  // proceed.
  handle_ = nullptr;
  return freed;
}

FARPROC DynamicLibrary::Symbol(const char* name) const {
  return handle_ ? GetProcAddress(handle_, name) : nullptr;
}

}  // namespace parlo
