// Holders that free a Win32 or COM resource when they go out of scope. Each has one owner: it
// moves, never copies. `get()` lends the resource, `release()` hands it to a new owner (a menu bar
// that now owns its pop-up, say) and `reset()` frees it at once, or takes another.
#pragma once
#include <windows.h>
#include <unknwn.h>

#include <utility>

namespace parlo {

// `Kind` names the resource: its type, the value that means none, and how one is freed.
template <class Kind>
class Scoped {
 public:
  using Type = typename Kind::Type;

  Scoped() = default;
  explicit Scoped(Type value) : value_(value) {}
  Scoped(Scoped&& other) noexcept : value_(other.release()) {}
  Scoped& operator=(Scoped&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  ~Scoped() { reset(); }

  Type get() const { return value_; }
  explicit operator bool() const { return value_ != Kind::None(); }
  [[nodiscard]] Type release() { return std::exchange(value_, Kind::None()); }
  void reset(Type value = Kind::None()) {
    const Type old = std::exchange(value_, value);
    if (old != Kind::None()) Kind::Free(old);
  }

 private:
  Type value_ = Kind::None();
};

namespace win_kinds {
struct KernelHandle {  // events, threads, processes, files opened other than by CreateFile
  using Type = HANDLE;
  static HANDLE None() { return nullptr; }
  static void Free(HANDLE h) { CloseHandle(h); }
};
struct FindHandle {  // FindFirstFile's search, INVALID_HANDLE_VALUE when none
  using Type = HANDLE;
  static HANDLE None() { return INVALID_HANDLE_VALUE; }
  static void Free(HANDLE h) { FindClose(h); }
};
struct Menu {  // a menu and, with it, the pop-ups it holds
  using Type = HMENU;
  static HMENU None() { return nullptr; }
  static void Free(HMENU m) { DestroyMenu(m); }
};
struct Icon {
  using Type = HICON;
  static HICON None() { return nullptr; }
  static void Free(HICON i) { DestroyIcon(i); }
};
template <class Object>
struct GdiObject {  // bitmaps, brushes, pens, fonts, regions
  using Type = Object;
  static Object None() { return nullptr; }
  static void Free(Object o) { DeleteObject(o); }
};
struct MemoryDc {  // a DC made by CreateCompatibleDC (not one lent by GetDC)
  using Type = HDC;
  static HDC None() { return nullptr; }
  static void Free(HDC dc) { DeleteDC(dc); }
};
struct Window {  // a window the system may already have destroyed with its parent or owner
  using Type = HWND;
  static HWND None() { return nullptr; }
  static void Free(HWND w) {
    if (IsWindow(w)) DestroyWindow(w);
  }
};
}  // namespace win_kinds

using ScopedHandle = Scoped<win_kinds::KernelHandle>;
using ScopedFind = Scoped<win_kinds::FindHandle>;
using ScopedMenu = Scoped<win_kinds::Menu>;
using ScopedIcon = Scoped<win_kinds::Icon>;
using ScopedBitmap = Scoped<win_kinds::GdiObject<HBITMAP>>;
using ScopedRegion = Scoped<win_kinds::GdiObject<HRGN>>;
using ScopedMemoryDc = Scoped<win_kinds::MemoryDc>;
using ScopedWindow = Scoped<win_kinds::Window>;

// A GDI object selected into a DC; the DC's previous object is selected back on scope exit, so
// that both may then be deleted. Declare it after the holders of the DC and the object.
class ScopedSelection {
 public:
  ScopedSelection() = default;
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ScopedSelection(ScopedSelection&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
  ScopedSelection& operator=(ScopedSelection&& other) noexcept {
    reset();
    dc_ = std::exchange(other.dc_, nullptr);
    previous_ = std::exchange(other.previous_, nullptr);
    return *this;
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;
  ~ScopedSelection() { reset(); }

  void reset() {
    if (dc_ && previous_) SelectObject(dc_, previous_);
    dc_ = nullptr;
    previous_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// A COM interface pointer, released on scope exit.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    reset();
    p_ = std::exchange(other.p_, nullptr);
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { reset(); }

  Interface* get() const { return p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the functions that hand out a new reference through a pointer: releases the one held.
  Interface** put() {
    reset();
    return &p_;
  }
  void** putVoid() { return reinterpret_cast<void**>(put()); }
  void reset() {
    if (Interface* p = std::exchange(p_, nullptr)) p->Release();
  }

 private:
  Interface* p_ = nullptr;
};

}  // namespace parlo
