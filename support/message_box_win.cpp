/*
 * Shows a modal system box for a numeric type code and turns what the system returns into the
 * program's own answer code. The type code is read twice, before the call to pick the style and
 * after it to interpret the result, so both readings must agree. For the abort/ignore type the two
 * share a thread hook, held in a file-level handle, which relabels an ordinary OK/Cancel box.
 */
#include "support/message_box_win.h"

#include <string>

#include "support/wide_text_win.h"

namespace parlo {
namespace {

// Present only while a type-0x2000 box is open.
HHOOK renameHook = nullptr;

// Runs at activation, when the buttons already exist but the user has not yet answered. Returning
// 0 lets the activation go ahead; a nonzero value would block it.
LRESULT CALLBACK RenameButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    if (HWND ok = GetDlgItem(box, IDOK)) SetWindowTextW(ok, L"&Abort");
    if (HWND cancel = GetDlgItem(box, IDCANCEL)) SetWindowTextW(cancel, L"&Ignore");
    return 0;
  }
  return CallNextHookEx(renameHook, code, wParam, lParam);
}

}  // namespace

UINT MessageBoxStyle(std::uint32_t typeCode) {
  UINT style = 0;
  // Compared as a whole number, not bit by bit: 3 matches no case and gives no icon.
  switch (typeCode & 0xFF) {
    case 1:
      style |= MB_ICONQUESTION;
      break;
    case 2:
      style |= MB_ICONHAND;
      break;
    case 4:
      style |= MB_ICONASTERISK;
      break;
    case 8:
      style |= MB_ICONEXCLAMATION;
      break;
    default:
      break;
  }
  switch (typeCode & 0xFF00) {
    case 0x0200:
      style |= MB_OKCANCEL;
      break;
    case 0x0400:
      style |= MB_RETRYCANCEL;
      break;
    case 0x0800:
      style |= MB_YESNO;
      break;
    case 0x1000:
      style |= MB_YESNOCANCEL;
      break;
    case kAbortIgnoreBox:
      style |= MB_OKCANCEL;
      break;
    default:
      style |= MB_OK;
      break;
  }
  return style;
}

int MessageBoxAnswerCode(int systemResult, std::uint32_t typeCode) {
  // The relabelled buttons keep their system ids, so IDCANCEL here means Ignore (4), not Cancel
  // (2).
  if ((typeCode & 0xFF00) == kAbortIgnoreBox) {
    if (systemResult == IDOK) return kAnswerAbort;
    if (systemResult == IDCANCEL) return kAnswerIgnore;
  }
  switch (systemResult) {
    case IDABORT:
      return kAnswerAbort;
    case IDCANCEL:
      return kAnswerCancel;
    case IDIGNORE:
      return kAnswerIgnore;
    case IDNO:
      return kAnswerNo;
    case IDOK:
      return kAnswerOk;
    case IDRETRY:
      return kAnswerRetry;
    case IDYES:
      return kAnswerYes;
    default:
      return kAnswerOther;
  }
}

int ShowMessageBox(std::u16string_view text, std::u16string_view caption, std::uint32_t typeCode,
                   HWND owner) {
  const bool renamed = (typeCode & 0xFF00) == kAbortIgnoreBox;
  // Must precede MessageBoxW, which returns only after the box has closed.
  if (renamed) renameHook = SetWindowsHookExW(WH_CBT, RenameButtons, nullptr, GetCurrentThreadId());
  const std::u16string t(text), c(caption);
  int result = MessageBoxW(owner ? owner : GetDesktopWindow(), Wide(t), Wide(c), MessageBoxStyle(typeCode));
  if (renamed && renameHook) {
    UnhookWindowsHookEx(renameHook);
    renameHook = nullptr;
  }
  return MessageBoxAnswerCode(result, typeCode);
}

}  // namespace parlo
