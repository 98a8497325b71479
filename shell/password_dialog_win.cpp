/*
 * Runs the modal password dialog and checks what was typed. The text goes straight from the edit
 * control into the caller's buffer, and CheckAndWipePassword compares it there and then clears it,
 * so the two calls belong together.
 */
#include "shell/password_dialog_win.h"

#include <string>

#include "resources/resource_ids.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// Lives on AskPassword's stack, which is enough because the modal call returns only after the
// dialog has ended.
struct DialogState {
  std::u16string title;
  wchar_t* entered;
};

INT_PTR CALLBACK PasswordDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Later messages do not carry the state pointer, so it is kept in the window for the
    // WM_COMMAND branch.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    SetWindowTextW(dialog, Wide(reinterpret_cast<DialogState*>(lParam)->title));
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    GetDlgItemTextW(dialog, IDC_PASSWORD_EDIT, state->entered, kPasswordCapacity);
    // The edit control keeps its own copy of the text: clear it before the window goes.
    SetDlgItemTextW(dialog, IDC_PASSWORD_EDIT, L"");
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

bool AskPassword(HINSTANCE instance, std::u16string_view title, wchar_t (&entered)[kPasswordCapacity]) {
  DialogState state{std::u16string(title), entered};
  entered[0] = 0;
  INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_PASSWORD), GetDesktopWindow(),
                                   PasswordDialogProc, reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be created returns 0 or -1, which counts as not confirmed, like
  // Cancel.
  return result == IDOK;
}

bool CheckAndWipePassword(wchar_t (&entered)[kPasswordCapacity], std::u16string_view stored) {
  size_t length = 0;
  while (length < kPasswordCapacity && entered[length]) ++length;
  // Equal lengths are required first, which also keeps stored[i] within range in the loop.
  bool same = length == stored.size();
  for (size_t i = 0; same && i < length; ++i) same = static_cast<char16_t>(entered[i]) == stored[i];
  // Unlike a plain memset, this call is not optimised away.
  SecureZeroMemory(entered, sizeof entered);
  return same;
}

}  // namespace parlo
