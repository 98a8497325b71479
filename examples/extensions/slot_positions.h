// Where this library's compilation put each FormInterface operation in the table, found from the
// operations' member pointers. GCC and Clang write a virtual member pointer as one plus the
// operation's byte offset in the table, so the position comes out without calling anything.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "parlo/extension.h"

// Every operation of FormInterface by name; the order here means nothing.
// clang-format off
#define SAMPLE_FORM_OPERATIONS(X)                                                                            \
  X(Destroy)                                                                                                 \
  X(GetId)                                                                                                   \
  X(GetWindow) X(GetInstance) X(GetPlayerWindow) X(IsTopmost) X(GetSettingsTitle) X(SetShapeFromFileAt) X(   \
      CallMovieFunction) X(CallMovieFunctionAgain) X(SetSizeLimits) X(DisableFileDrop) X(EnableFileDrop)     \
      X(GotoFrame) X(GotoLabel) X(Hide) X(ClearShape) X(SetTitleBarHidden) X(Maximize) X(Minimize) X(        \
          Restore) X(FocusPlayer) X(SetStatusText) X(Shake) X(Show) X(Reserved25) X(MoveToMonitor)           \
          X(SetShapeFromFile) X(ShowModal) X(ShowStatusBar) X(StartDrag) X(StopDrag) X(HideStatusBar) X(     \
              GetAlpha) X(SetAlpha) X(SetBaseURL) X(SetBgColor) X(GetHeight) X(SetHeight) X(Reserved39)      \
              X(SetTitle) X(SetTitleUnicode) X(GetTitle) X(IsVisible) X(SetVisible) X(GetWidth) X(SetWidth)  \
                  X(GetWindowState) X(GetX) X(SetX) X(GetY) X(SetY) X(ShowMaxButton) X(ShowMinButton)        \
                      X(ShowSysButton) X(Close) X(SetStyle) X(Reserved57) X(SetLeftMouseButton) X(           \
                          SetMiddleMouseButton) X(SetRightMouseButton) X(SetVariable) X(SetScaleModeNumber)  \
                          X(SetAlignMode) X(GetVariable) X(LoadMovie) X(PutBaseURL) X(PutVariable)           \
                              X(EnableExitHandler) X(AddMainMenuSeparator) X(AddMainMenu) X(AddMainMenuItem) \
                                  X(CheckMainMenuItem) X(EnableMainMenuItem) X(ShowMainMenuItem)             \
                                      X(RemoveMainMenu) X(RemoveMainMenuItem) X(SetMainMenuMode)             \
                                          X(HideTrayIcon) X(AddTrayMenuSeparator) X(AddTrayMenuItem) X(      \
                                              CheckTrayMenuItem) X(EnableTrayMenuItem) X(ShowTrayMenuItem)   \
                                              X(RemoveTrayMenuItem) X(SetTrayIcon) X(ShowTrayBalloon)        \
                                                  X(ShowTrayIcon) X(SetTrayMenuMode) X(SetTrayTip) X(        \
                                                      DisableContextMenu) X(EnableContextMenu)               \
                                                      X(AddContextMenuSeparator) X(AddContextMenuItem) X(    \
                                                          CheckContextMenuItem) X(EnableContextMenuItem)     \
                                                          X(ShowContextMenuItem) X(RemoveContextMenuItem)    \
                                                              X(SetContextMenuMode) X(GetAppTrayMenuMode)    \
                                                                  X(SetAppTrayMenuMode)                      \
                                                                      X(GetAppContextMenuMode)               \
                                                                          X(SetAppContextMenuMode)           \
                                                                              X(SetMouseMoveExits)           \
                                                                                  X(SetKeyPressExits)        \
                                                                                      X(InvokeXml)           \
                                                                                          X(SetCallVariable)
// clang-format on

namespace sample {

// Reads a table position out of the bits of a member pointer. With 8-byte pointers the fourth
// operation lies at byte 24 and is stored as 25, so (25 - 1) / 8 gives position 3, counting from
// 0. The type is a template parameter because operations with different signatures have different
// member pointer types.
template <class Member>
int SlotOf(Member member) {
  // The two words of a member function pointer. The adjustment, which would be added to the
  // object's address in a call, is not used here, but it has to be present for the sizes to match.
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  // Stops the build on a compiler whose member pointers have another size, where the copy below
  // would read the wrong bytes or run past the end.
  static_assert(sizeof(Member) == sizeof(Representation), "member pointers of the Itanium C++ ABI");
  Representation r;
  // The language has no cast from a member pointer to an integer, so the bytes are copied; both
  // types have the same size, as asserted above.
  std::memcpy(&r, &member, sizeof r);
  // An ordinary function is stored by its address, which is even on targets using this form, so
  // the low bit tells the two kinds apart. A null member pointer is stored as 0 and ends here too.
  if (!(r.pointer & 1)) return -1;  // not a virtual operation
  // The one added to the offset keeps the first operation, at offset 0, distinct from null: it is
  // stored as 1 and gives position 0.
  return static_cast<int>((r.pointer - 1) / sizeof(void*));
}

// -1 for a name that is no operation.
inline int FormSlotOf(const wchar_t* name) {
// Turns one operation into one comparison: for Show, the name is compared with L"Show" and a match
// returns SlotOf(&parlo::FormInterface::Show). The comparison is exact, upper and lower case
// included, and name must not be null, since wcscmp reads it at once.
#define SAMPLE_SLOT_OF(operation) \
  if (std::wcscmp(name, L## #operation) == 0) return SlotOf(&parlo::FormInterface::operation);
  // Expands to one if statement after another, tried in the order of the list. That order affects
  // only which comparison runs first, as the position comes from the member pointer. An entry that
  // FormInterface does not declare fails to compile, while an operation left off the list is
  // answered with -1 like an unknown name.
  SAMPLE_FORM_OPERATIONS(SAMPLE_SLOT_OF)
#undef SAMPLE_SLOT_OF
  return -1;
}

}  // namespace sample
