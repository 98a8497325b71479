// The resource holders free what they hold exactly once, on scope exit or reset, and never what
// they have handed on.
#include "support/win_handles_win.h"

#include <gtest/gtest.h>

namespace parlo {
namespace {

bool HandleOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != 0;
}

TEST(WinHandles, HandlesCloseOnScopeExitAndMoveOrReleaseHandsThemOn) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(raw);
  {
    ScopedHandle first(raw);
    ScopedHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    EXPECT_TRUE(HandleOpen(raw));
  }
  EXPECT_FALSE(HandleOpen(raw));

  HANDLE kept = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    ScopedHandle lent(kept);
    EXPECT_EQ(lent.release(), kept);
  }
  EXPECT_TRUE(HandleOpen(kept));
  ScopedHandle again(kept);
  again.reset();
  EXPECT_FALSE(HandleOpen(kept));

  // A failed search is no handle at all.
  WIN32_FIND_DATAW entry;
  ScopedFind none(FindFirstFileW(L"C:\\no such folder\\*", &entry));
  EXPECT_FALSE(none);
}

TEST(WinHandles, MenusWindowsAndSelectionsGoInOrder) {
  HMENU raw = CreatePopupMenu();
  { ScopedMenu menu(raw); }
  EXPECT_FALSE(IsMenu(raw));

  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  {
    ScopedWindow gone(window);
    DestroyWindow(window);  // by the system, with a parent, say: the holder must not mind
  }
  HWND held = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  { ScopedWindow holder(held); }
  EXPECT_FALSE(IsWindow(held));

  ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
  ScopedBitmap bitmap(CreateCompatibleBitmap(dc.get(), 4, 4));
  ASSERT_TRUE(bitmap);
  {
    ScopedSelection selection(dc.get(), bitmap.get());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original);
  HBITMAP rawBitmap = bitmap.get();
  bitmap.reset();
  EXPECT_EQ(GetObjectType(rawBitmap), 0u);  // deleted: it was no longer selected
}

// Counts its references like any COM object.
class Counted : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  ULONG references = 1;
};

TEST(WinHandles, ComPointersReleaseTheirOneReference) {
  Counted object, other;
  {
    ComPtr<IUnknown> p;
    *p.put() = &object;
    EXPECT_EQ(p.get(), &object);
    ComPtr<IUnknown> moved(std::move(p));
    EXPECT_FALSE(p);
    EXPECT_EQ(object.references, 1u);
    *moved.put() = &other;  // put releases the reference held before
    EXPECT_EQ(object.references, 0u);
  }
  EXPECT_EQ(other.references, 0u);
}

}  // namespace
}  // namespace parlo
