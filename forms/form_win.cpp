/*
 * Implements a form: a host window with a player inside or over it, driven through numbered slots
 * that take and answer text. Most slots check that the window they need exists and then act on the
 * host, the player or, by way of the application's FormUi, the menus, tray and shapes. A table
 * from player window to form lets the subclassed procedure find its form; entries must be removed
 * before that window is destroyed. Text answers share one buffer per form. Closing differs by
 * kind: a child form loses its player and leaves the bridge, while the main form is hidden.
 */
#include "forms/form_win.h"
// after windows.h, which they need
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <utility>

#include "bridge/argument_list.h"
#include "bridge/text_tools.h"
#include "bridge/window_player_win.h"
#include "bridge/windows_services_win.h"
#include "forms/form_flags.h"
#include "forms/window_styles.h"
#include "resources/resource_ids.h"
#include "support/debug_output.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// Made on first use, so it does not depend on the start-up order of globals. It maps a subclassed
// window to its form and has no lock of its own.
std::map<HWND, Form*>& PlayerWindowTable() {
  static std::map<HWND, Form*> table;
  return table;
}

std::int32_t Integer(const ExtChar* text) { return TextTools::ReadInteger(FromExt(text)); }

// Null becomes an empty string, as building a std::wstring from a null pointer is not allowed.
std::wstring WideOf(const ExtChar* text) { return text ? std::wstring(text) : std::wstring(); }

// A missing window gives a rectangle of zeros, so the geometry getters answer 0 without tests of
// their own.
RECT WindowRectOf(HWND window) {
  RECT r = {};
  if (window) GetWindowRect(window, &r);
  return r;
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT r, LPARAM list) {
  reinterpret_cast<std::vector<RECT>*>(list)->push_back(*r);
  // TRUE keeps the enumeration going; FALSE would stop it at the first monitor.
  return TRUE;
}

}  // namespace

// Loading the control can fail and leave control_ null, in which case no handler is added. The
// handler receives this form's address, so the destructor has to remove it.
Form::Form(FormApplication& application, std::int32_t id, HWND owner, HINSTANCE instance, HWND embeddingHost)
    : application_(application),
      instance_(instance),
      id_(id),
      ownerWindow_(owner),
      embeddingHost_(embeddingHost) {
  control_ = player::LoadPlayerControl(instance);
  if (control_) resourceHandlerId_ = player::PlayerAddResourceHandler(control_, &Form::ResourceHandler, this);
}

Form::~Form() {
  // The fade thread is stopped first so that it cannot work on windows that are being destroyed.
  // The player's own procedure is then put back while its window still exists.
  StopFadeThread();
  RemoveFromPlayerWindowTable();
  // Forgotten first: what the host's destruction raises finds no player to send it to.
  HWND player = std::exchange(playerWindow_, nullptr);
  if (player && IsWindow(player)) DestroyWindow(player);
  // The IsWindow tests cover windows already destroyed by other means, whose handles are still
  // stored here.
  if (hostWindow_ && IsWindow(hostWindow_)) DestroyWindow(hostWindow_);
  hostWindow_ = nullptr;
  // Removed after both windows are gone, since the player may ask for resources while it exists.
  if (control_ && resourceHandlerId_) player::PlayerRemoveResourceHandler(control_, resourceHandlerId_);
}

// The form must have been made with new, and the caller must not touch it after this call.
void Form::Destroy() { delete this; }

Form* Form::FromPlayerWindow(HWND window) {
  const auto found = PlayerWindowTable().find(window);
  return found == PlayerWindowTable().end() ? nullptr : found->second;
}

// The table entry is written before the procedure is swapped, so the first message that reaches
// PlayerWindowProc finds its form. The procedure that was replaced is kept for forwarding and for
// restoring later.
void Form::AddToPlayerWindowTable(HWND keyWindow) {
  playerKeyWindow_ = keyWindow;
  PlayerWindowTable()[keyWindow] = this;
  previousPlayerProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(keyWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Form::PlayerWindowProc)));
}

// Undoes AddToPlayerWindowTable. Clearing the key makes a second call do nothing, which matters
// because Close and the destructor both call it.
void Form::RemoveFromPlayerWindowTable() {
  if (!playerKeyWindow_) return;
  PlayerWindowTable().erase(playerKeyWindow_);
  if (previousPlayerProc_ && IsWindow(playerKeyWindow_))
    SetWindowLongPtrW(playerKeyWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousPlayerProc_));
  playerKeyWindow_ = nullptr;
  previousPlayerProc_ = nullptr;
}

std::u16string_view Form::FromExtName() const { return FromExt(name.c_str()); }

// The returned pointer refers to a buffer shared by this form's text answers, so it holds until
// the next slot that answers through it; a caller that needs the text longer must copy it.
const ExtChar* Form::Answer(std::u16string text) {
  AssignText(answer_, text);
  return answer_.c_str();
}

// The text is kept even when there is no player window yet; with one present it is also handed
// over at once.
void Form::SetFlashVars(std::u16string text) {
  flashVars_ = std::move(text);
  if (playerWindow_) player::PlayerPutFlashVars(playerWindow_, Wide(flashVars_));
}

// ---- slots 1 to 6 ----
std::int32_t Form::GetId() { return id_; }
WindowHandle Form::GetWindow() { return hostWindow_; }
InstanceHandle Form::GetInstance() { return instance_; }
WindowHandle Form::GetPlayerWindow() {
  if (!playerWindow_) return nullptr;
  // A transparent player is handled through its outer window, other players through the inner
  // window that receives input.
  return transparentPlayer ? playerWindow_ : player::PlayerInnerWindow(playerWindow_);
}
bool Form::IsTopmost() { return flags_ & FormFlags::Topmost; }
const ExtChar* Form::GetSettingsTitle() { return title_.c_str(); }

// ---- 7, 16, 27: window shapes ----
std::int32_t Form::SetShapeFromFileAt(const ExtChar* x, const ExtChar* y, const ExtChar* fileName) {
  // Without a FormUi the shape slots do nothing and answer 0.
  FormUi* ui = application_.Ui();
  return ui ? ui->ShapeSlot(*this, 7, x, y, fileName) : 0;
}
std::int32_t Form::ClearShape() {
  FormUi* ui = application_.Ui();
  return ui ? ui->ShapeSlot(*this, 16, nullptr, nullptr, nullptr) : 0;
}
std::int32_t Form::SetShapeFromFile(const ExtChar* fileName) {
  FormUi* ui = application_.Ui();
  return ui ? ui->ShapeSlot(*this, 27, nullptr, nullptr, fileName) : 0;
}

// ---- 8, 9, 105, 106: calls into the movie ----
void Form::CallMovieFunction(const ExtChar* fn, const ExtChar* argumentText, const ExtChar* separator) {
  // The adapter is built even when there is no player window, but its address is passed on only
  // when there is one; the called function gets null otherwise.
  WindowPlayer player(playerWindow_);
  parlo::CallMovieFunction({eiReady, playerWindow_ ? &player : nullptr}, FromExt(fn), FromExt(argumentText),
                           FromExt(separator));
}
void Form::CallMovieFunctionAgain(const ExtChar* fn, const ExtChar* argumentText, const ExtChar* separator) {
  CallMovieFunction(fn, argumentText, separator);
}
bool Form::InvokeXml(const ExtChar* request) {
  WindowPlayer player(playerWindow_);
  return parlo::InvokeXml(playerWindow_ ? &player : nullptr, FromExt(request));
}
bool Form::SetCallVariable(const ExtChar* fn, const ExtChar* argumentText) {
  WindowPlayer player(playerWindow_);
  return parlo::SetCallVariable(playerWindow_ ? &player : nullptr, FromExt(fn), FromExt(argumentText));
}
bool Form::SendEvent(std::u16string_view fn, std::u16string_view arguments, std::u16string_view separator) {
  WindowPlayer player(playerWindow_);
  return parlo::SendEvent({eiReady, playerWindow_ ? &player : nullptr}, fn, arguments, separator);
}

// ---- 10 to 24 ----
void Form::SetSizeLimits(const ExtChar* maxWidth, const ExtChar* maxHeight, const ExtChar* minWidth,
                         const ExtChar* minHeight) {
  // The limits do not change the present size by themselves. They take effect with the next size
  // change or WM_GETMINMAXINFO, and the switch is set last, once the four numbers are in place.
  maxWidth_ = Integer(maxWidth);
  maxHeight_ = Integer(maxHeight);
  minWidth_ = Integer(minWidth);
  minHeight_ = Integer(minHeight);
  sizeLimitsActive_ = true;
}
void Form::DisableFileDrop() {
  if (hostWindow_) DragAcceptFiles(hostWindow_, FALSE);
}
void Form::EnableFileDrop() {
  if (hostWindow_) DragAcceptFiles(hostWindow_, TRUE);
}
void Form::GotoFrame(const ExtChar* frame) {
  if (playerWindow_) player::PlayerGotoFrame(playerWindow_, Integer(frame));
}
void Form::GotoLabel(const ExtChar* label) {
  // The target path / names the movie's main timeline.
  if (playerWindow_) player::PlayerTGotoLabel(playerWindow_, L"/", WideOf(label).c_str());
}
// The player is hidden separately because a transparent one is not hidden along with the host.
void Form::Hide() {
  if (hostWindow_) ShowWindow(hostWindow_, SW_HIDE);
  if (playerWindow_) ShowWindow(playerWindow_, SW_HIDE);
}
void Form::SetTitleBarHidden(const ExtChar* hidden) {
  if (!hostWindow_) return;
  const DWORD style = GetWindowLongW(hostWindow_, GWL_STYLE);
  const DWORD changed = window_styles::WithTitleBar(style, FromExt(hidden));
  // The style is written back only when WithTitleBar has changed it.
  if (changed != style) SetWindowLongW(hostWindow_, GWL_STYLE, static_cast<LONG>(changed));
}
void Form::Maximize() {
  if (!hostWindow_) return;
  ShowWindow(hostWindow_, SW_SHOWMAXIMIZED);
  // The event is raised here directly, whatever messages ShowWindow causes; Minimize and Restore
  // do the same with theirs.
  RaiseGeometry(u"FormMaximize");
}
void Form::Minimize() {
  if (!hostWindow_) return;
  ShowWindow(hostWindow_, SW_SHOWMINIMIZED);
  RaiseMinimize();
}
void Form::Restore() {
  if (!hostWindow_) return;
  ShowWindow(hostWindow_, SW_RESTORE);
  RaiseRestore();
}
void Form::FocusPlayer() {
  // The focus goes to the inner window, because that is the one that takes the keys.
  if (playerWindow_) SetFocus(player::PlayerInnerWindow(playerWindow_));
}
void Form::SetStatusText(const ExtChar* text) {
  // SendMessageW returns after the status bar has handled the text, so the caller's pointer need
  // not outlive this call.
  if (statusBarShown_ && statusBar_) SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text));
}
// Moves the window two pixels down and right, then two up and left of its starting place, with 10
// ms after each move. The calling thread is held throughout: a count of 5 takes at least 100 ms.
// The last move returns to the exact start, and a count of zero or less makes no other move.
std::int32_t Form::Shake(const ExtChar* count) {
  const std::int32_t n = Integer(count);
  if (!hostWindow_) return 0;
  const RECT r = WindowRectOf(hostWindow_);
  const int w = r.right - r.left, h = r.bottom - r.top;
  for (std::int32_t i = 0; i < n; ++i) {
    MoveWindow(hostWindow_, r.left + 2, r.top + 2, w, h, TRUE);
    Sleep(10);
    MoveWindow(hostWindow_, r.left - 2, r.top - 2, w, h, TRUE);
    Sleep(10);
  }
  MoveWindow(hostWindow_, r.left, r.top, w, h, TRUE);
  return 0;
}
void Form::Show() {
  if (hostWindow_) ShowWindow(hostWindow_, SW_SHOW);
  if (playerWindow_) {
    ShowWindow(playerWindow_, SW_SHOW);
    if (transparentPlayer) InvalidateRect(playerWindow_, nullptr, TRUE);
  }
  // Enables the host again in case another form's ShowModal had disabled it.
  if (hostWindow_) EnableWindow(hostWindow_, TRUE);
}
void Form::Reserved25() {}

// ---- 26, 28 to 34 ----
std::int32_t Form::MoveToMonitor(const ExtChar* index) {
  // The monitors are listed once, on the first call, so displays connected later are not among the
  // choices.
  if (!monitorsGathered_) {
    monitorsGathered_ = true;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors_));
  }
  const std::int32_t chosen = Integer(index);
  // An index that is out of range, or a form without a host, changes nothing.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= monitors_.size() || !hostWindow_) return 0;
  const RECT r = WindowRectOf(hostWindow_);
  // The window is shifted by the distance between the two monitors' left edges: from one at 0 to
  // one at 1920, a window at 100 goes to 2020. The top is kept as it is. The start is the last
  // monitor recorded, not the one the window is on at the moment.
  const LONG shift = monitors_[chosen].left - monitors_[static_cast<std::size_t>(currentMonitor_)].left;
  MoveWindow(hostWindow_, r.left + shift, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  currentMonitor_ = chosen;
  return 0;
}

// A quit request that arrives during the modal loop ends the loop's message pump only for this
// form; it is posted again so the application's own loop still ends the run.
const ExtChar* Form::ShowModal() {
  // Cleared before the form is shown, so the answer cannot be a result left from an earlier modal
  // form.
  application_.ClearModalResult();
  Show();
  // Window handles are kept instead of form pointers, because a form may be destroyed while the
  // loop runs; enabling a window that is gone merely fails.
  std::vector<std::pair<HWND, bool>> others;
  for (Form* form : application_.AllForms()) {
    if (!form || form == this || !form->hostWindow_) continue;
    others.emplace_back(form->hostWindow_, IsWindowEnabled(form->hostWindow_) != FALSE);
    EnableWindow(form->hostWindow_, FALSE);
  }
  bool quit = false;
  WPARAM quitCode = 0;
  MSG message;
  // The loop ends when the form is hidden or its host is gone, so hiding it is how a movie
  // dismisses a modal form. Visibility is tested between messages.
  while (hostWindow_ && IsWindowVisible(hostWindow_)) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      quit = true;
      quitCode = message.wParam;
      break;
    }
    // A negative result means GetMessageW failed and message holds nothing usable, so the loop is
    // left without dispatching it.
    if (got < 0) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // First everything is enabled, then each window gets its recorded state, so a form that was
  // already disabled, say by an outer modal form, ends up disabled again.
  for (auto& [window, enabled] : others) EnableWindow(window, TRUE);
  for (auto& [window, enabled] : others) EnableWindow(window, enabled);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return Answer(application_.ModalResult());
}

void Form::ShowStatusBar() {
  if (!hostWindow_) return;
  // The host grows by the bar's height, which keeps the player's area the same: a 400 high window
  // with a 23 high bar becomes 423. A repeated call skips this and merely shows the bar.
  if (!statusBarShown_) {
    if (!statusBar_)
      statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                                   0, hostWindow_, reinterpret_cast<HMENU>(100), instance_, nullptr);
    if (!statusBar_) return;
    // Set before the move below, because the WM_SIZE it causes runs Layout, which takes the bar's
    // height off the player's space only when this is true.
    statusBarShown_ = true;
    RECT bar;
    GetWindowRect(statusBar_, &bar);
    const RECT r = WindowRectOf(hostWindow_);
    MoveWindow(hostWindow_, r.left, r.top, r.right - r.left, r.bottom - r.top + (bar.bottom - bar.top), TRUE);
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
  }
  ShowWindow(statusBar_, SW_SHOW);
}
void Form::HideStatusBar() {
  if (!statusBarShown_ || !statusBar_) return;
  RECT bar;
  // Measured before the bar is destroyed, as its height is needed to shrink the host afterwards.
  GetWindowRect(statusBar_, &bar);
  DestroyWindow(statusBar_);
  statusBar_ = nullptr;
  // Cleared before the move, so the Layout run it causes gives the player the full client height.
  statusBarShown_ = false;
  const RECT r = WindowRectOf(hostWindow_);
  MoveWindow(hostWindow_, r.left, r.top, r.right - r.left, r.bottom - r.top - (bar.bottom - bar.top), TRUE);
}
void Form::StartDrag() {
  WriteDebugText(u"startDrag\n");
  // Switches dragging on without a reference point; the next button press stores that and begins
  // the move.
  dragging_ = dragArmed_ = true;
  // The capture keeps mouse messages coming to a transparent player when the cursor runs ahead of
  // it and leaves the window.
  if (transparentPlayer && playerWindow_) SetCapture(playerWindow_);
}
void Form::StopDrag() {
  WriteDebugText(u"stopDrag\n");
  dragging_ = dragArmed_ = false;
  if (transparentPlayer) ReleaseCapture();
}
// A transparent player is asked for its opacity, with 0 when it is missing or does not answer.
// Other forms give the last value that ApplyAlpha managed to set.
std::int32_t Form::GetAlpha() {
  if (transparentPlayer) {
    int alpha = 0;
    return playerWindow_ && player::PlayerGetOpacity(playerWindow_, alpha) ? alpha : 0;
  }
  return lastAlpha_;
}
bool Form::SetAlpha(const ExtChar* opacity) { return ApplyAlpha(Integer(opacity)); }

bool Form::ApplyAlpha(std::int32_t alpha) {
  // The value goes to the player unchanged, and the answer is true even when there is no player
  // window.
  if (transparentPlayer) {
    if (playerWindow_) player::PlayerSetOpacity(playerWindow_, alpha);
    return true;
  }
  if (!hostWindow_) return false;
  const LONG ex = GetWindowLongW(hostWindow_, GWL_EXSTYLE);
  // The layered style has to be in place first, since SetLayeredWindowAttributes fails on a window
  // without it.
  if (!(ex & WS_EX_LAYERED)) SetWindowLongW(hostWindow_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  // The host takes one byte, so 300 becomes 255 and -5 becomes 0 instead of wrapping round.
  alpha = std::clamp(alpha, 0, 255);
  if (!SetLayeredWindowAttributes(hostWindow_, 0, static_cast<BYTE>(alpha), LWA_ALPHA)) return false;
  // Recorded after success only, so GetAlpha does not report a value the window refused.
  lastAlpha_ = alpha;
  return true;
}

// ---- 35 to 51: the player's settings and the host's geometry ----
std::int32_t Form::SetBaseURL(const ExtChar* url) {
  // A missing player window and a refusal by the player both come back as E_FAIL.
  return playerWindow_ && player::PlayerPutBase(playerWindow_, WideOf(url).c_str()) ? S_OK : E_FAIL;
}
std::int32_t Form::SetBgColor(const ExtChar* colour) {
  return playerWindow_ && player::PlayerPutBGColor(playerWindow_, WideOf(colour).c_str()) ? S_OK : E_FAIL;
}
// This is the outer height, frame, title bar and status bar included, not the space the movie has.
std::int32_t Form::GetHeight() {
  const RECT r = WindowRectOf(hostWindow_);
  return r.bottom - r.top;
}
std::int32_t Form::GetWidth() {
  const RECT r = WindowRectOf(hostWindow_);
  return r.right - r.left;
}
std::int32_t Form::GetX() { return WindowRectOf(hostWindow_).left; }
std::int32_t Form::GetY() { return WindowRectOf(hostWindow_).top; }
// Moves by outer position and size. The four setters below replace one value and read the other
// three from the window just before the call.
void Form::MoveHost(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (hostWindow_) MoveWindow(hostWindow_, x, y, width, height, TRUE);
}
void Form::SetHeight(const ExtChar* height) { MoveHost(GetX(), GetY(), GetWidth(), Integer(height)); }
void Form::SetWidth(const ExtChar* width) { MoveHost(GetX(), GetY(), Integer(width), GetHeight()); }
void Form::SetX(const ExtChar* x) { MoveHost(Integer(x), GetY(), GetWidth(), GetHeight()); }
void Form::SetY(const ExtChar* y) { MoveHost(GetX(), Integer(y), GetWidth(), GetHeight()); }
bool Form::Reserved39() { return false; }
void Form::SetTitle(const ExtChar* title) {
  if (hostWindow_) SetWindowTextW(hostWindow_, WideOf(title).c_str());
}
void Form::SetTitleUnicode(const ExtChar* title) { SetTitle(title); }
// Titles longer than 2047 characters are cut to fit the buffer; a form without a host answers an
// empty title.
const ExtChar* Form::GetTitle() {
  wchar_t text[2048] = {};
  if (hostWindow_) GetWindowTextW(hostWindow_, text, 2048);
  return Answer(FromWide(text));
}
bool Form::IsVisible() { return hostWindow_ && IsWindowVisible(hostWindow_); }
void Form::SetVisible(const ExtChar* visible) {
  // Only the exact text false hides the form; other text, misspellings included, shows it.
  if (FromExt(visible) == u"false")
    Hide();
  else
    Show();
}
const ExtChar* Form::GetWindowState() {
  if (hostWindow_) {
    const LONG style = GetWindowLongW(hostWindow_, GWL_STYLE);
    if (style & WS_MAXIMIZE) return Answer(u"max");
    if (style & WS_MINIMIZE) return Answer(u"min");
  }
  // Also the answer when the form has no host window.
  return Answer(u"nor");
}

// ---- 52 to 60 ----
void Form::SetFrameBit(DWORD bit, bool on) {
  if (!hostWindow_) return;
  const LONG style = GetWindowLongW(hostWindow_, GWL_STYLE);
  // The bit is changed within the style as read, so the other style bits stay untouched.
  SetWindowLongW(hostWindow_, GWL_STYLE, on ? style | bit : style & ~static_cast<LONG>(bit));
  // Changing the style does not repaint the title bar, so the frame is invalidated here to make
  // the button appear or vanish.
  RedrawWindow(hostWindow_, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}
void Form::ShowMaxButton(bool show) { SetFrameBit(WS_MAXIMIZEBOX, show); }
void Form::ShowMinButton(bool show) { SetFrameBit(WS_MINIMIZEBOX, show); }
void Form::ShowSysButton(bool show) { SetFrameBit(WS_SYSMENU, show); }

void Form::Close() {
  // A child form gives up its player for good, while its host window is only hidden here.
  // Unregistering comes last, and after it the bridge no longer finds the form by its id.
  if (!isMain()) {
    Hide();
    if (playerWindow_) {
      player::PlayerStop(playerWindow_);
      RemoveFromPlayerWindowTable();
      HWND player = playerWindow_;
      // Cleared before DestroyWindow, so messages sent during the destruction find no player on
      // this form.
      playerWindow_ = nullptr;
      DestroyWindow(player);
    }
    Bridge().UnregisterForm(id_);
    return;
  }
  HideWithFade();
}

void Form::HideWithFade() {
  // Fading applies to the main form alone; a child's host is hidden at once.
  if (!isMain() || !hostWindow_) {
    if (hostWindow_) ShowWindow(hostWindow_, SW_HIDE);
    return;
  }
  if (fadeOut_) {
    // With fading on, the window stays visible when this returns; the request flag is set in place
    // of hiding it.
    closeRequested_ = true;
    return;
  }
  ShowWindow(hostWindow_, SW_HIDE);
}

void Form::Reserved57() {}

// The mouse-button modes that govern the player come only from the form definition; these slots
// keep what they are given where nothing reads it (see docs/forms.md).
void Form::SetLeftMouseButton(const ExtChar* mode) {
  // Unknown text keeps the earlier setting. The numbers differ from buttonModes_, where 1 swallows
  // and 2 drags, so the two must not be mixed.
  const std::u16string_view m = FromExt(mode);
  if (m == u"send") leftButtonSetting_ = 0;
  if (m == u"drag") leftButtonSetting_ = 1;
  if (m == u"ignore") leftButtonSetting_ = 2;
}
void Form::SetMiddleMouseButton(const ExtChar*) {}
void Form::SetRightMouseButton(const ExtChar*) {}

// ---- 61 to 68: the player ----
void Form::SetVariable(const ExtChar* varName, const ExtChar* value) {
  if (playerWindow_) player::PlayerSetVariable(playerWindow_, WideOf(varName).c_str(), WideOf(value).c_str());
}
bool Form::SetScaleModeNumber(std::int32_t mode) {
  return playerWindow_ && player::PlayerPutScaleMode(playerWindow_, mode);
}
bool Form::SetAlignMode(std::int32_t mode) {
  return playerWindow_ && player::PlayerPutAlignMode(playerWindow_, mode);
}
// An empty answer has two causes that the caller cannot tell apart: the variable is empty, or it
// could not be read, as when there is no player.
const ExtChar* Form::GetVariable(const ExtChar* varName) {
  std::wstring value;
  if (!playerWindow_ || !player::PlayerGetVariable(playerWindow_, WideOf(varName).c_str(), value))
    return Answer(u"");
  return Answer(FromWide(value));
}
bool Form::LoadMovie(std::int32_t layer, const ExtChar* url) {
  return playerWindow_ && player::PlayerLoadMovie(playerWindow_, layer, WideOf(url).c_str());
}
// Passes the same request as SetBaseURL but answers a bool instead of a result code.
bool Form::PutBaseURL(const ExtChar* url) {
  return playerWindow_ && player::PlayerPutBase(playerWindow_, WideOf(url).c_str());
}
bool Form::PutVariable(const ExtChar* varName, const ExtChar* value) {
  return playerWindow_ &&
         player::PlayerSetVariable(playerWindow_, WideOf(varName).c_str(), WideOf(value).c_str());
}
// From now on Alt+F4 raises AppExit instead of closing, and a close from the system menu raises
// events instead of hiding the form.
void Form::EnableExitHandler() { exitHandlerEnabled_ = true; }

// ---- 69 to 97: menus and the tray go to their subsystem ----
void Form::ResolveMenu(int slot, const ExtChar* first, const ExtChar* second, bool on) {
  // The slot number picks the operation in FormUi::MenuSlot, so the numbers in the callers below
  // must agree with its cases. Without a FormUi the call is dropped.
  if (FormUi* ui = application_.Ui()) ui->MenuSlot(*this, slot, first, second, on);
}
void Form::AddMainMenuSeparator(const ExtChar* menu) { ResolveMenu(69, menu, nullptr, false); }
void Form::AddMainMenu(const ExtChar* menu) { ResolveMenu(70, menu, nullptr, false); }
void Form::AddMainMenuItem(const ExtChar* menu, const ExtChar* item) { ResolveMenu(71, menu, item, false); }
void Form::CheckMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) {
  ResolveMenu(72, menu, item, on);
}
void Form::EnableMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) {
  ResolveMenu(73, menu, item, on);
}
void Form::ShowMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) {
  ResolveMenu(74, menu, item, on);
}
void Form::RemoveMainMenu(const ExtChar* menu) { ResolveMenu(75, menu, nullptr, false); }
void Form::RemoveMainMenuItem(const ExtChar* menu, const ExtChar* item) {
  ResolveMenu(76, menu, item, false);
}
// Kept with the form and read when one of its menu items is chosen, so a change applies from the
// next choice on.
void Form::SetMainMenuMode(const ExtChar* mode) { AssignText(mainMenuMode, FromExt(mode)); }
void Form::HideTrayIcon() { ResolveMenu(78, nullptr, nullptr, false); }
void Form::AddTrayMenuSeparator() { ResolveMenu(79, nullptr, nullptr, false); }
void Form::AddTrayMenuItem(const ExtChar* item) { ResolveMenu(80, item, nullptr, false); }
void Form::CheckTrayMenuItem(const ExtChar* item, bool on) { ResolveMenu(81, item, nullptr, on); }
void Form::EnableTrayMenuItem(const ExtChar* item, bool on) { ResolveMenu(82, item, nullptr, on); }
void Form::ShowTrayMenuItem(const ExtChar* item, bool on) { ResolveMenu(83, item, nullptr, on); }
void Form::RemoveTrayMenuItem(const ExtChar* item) { ResolveMenu(84, item, nullptr, false); }
void Form::SetTrayIcon(const ExtChar* iconFile) { ResolveMenu(85, iconFile, nullptr, false); }
void Form::ShowTrayBalloon(const ExtChar* title, const ExtChar* text, const ExtChar* kind,
                           std::int32_t timeoutMs, const ExtChar* callback) {
  if (FormUi* ui = application_.Ui()) ui->ShowTrayBalloon(*this, title, text, kind, timeoutMs, callback);
}
void Form::ShowTrayIcon() { ResolveMenu(87, nullptr, nullptr, false); }
void Form::SetTrayMenuMode(const ExtChar* mode) { AssignText(trayMenuMode_, FromExt(mode)); }
void Form::SetTrayTip(const ExtChar* tip) { ResolveMenu(89, tip, nullptr, false); }
void Form::DisableContextMenu() { ResolveMenu(90, nullptr, nullptr, false); }
void Form::EnableContextMenu() { ResolveMenu(91, nullptr, nullptr, false); }
void Form::AddContextMenuSeparator() { ResolveMenu(92, nullptr, nullptr, false); }
void Form::AddContextMenuItem(const ExtChar* item) { ResolveMenu(93, item, nullptr, false); }
void Form::CheckContextMenuItem(const ExtChar* item, bool on) { ResolveMenu(94, item, nullptr, on); }
void Form::EnableContextMenuItem(const ExtChar* item, bool on) { ResolveMenu(95, item, nullptr, on); }
void Form::ShowContextMenuItem(const ExtChar* item, bool on) { ResolveMenu(96, item, nullptr, on); }
void Form::RemoveContextMenuItem(const ExtChar* item) { ResolveMenu(97, item, nullptr, false); }
void Form::SetContextMenuMode(const ExtChar* mode) { AssignText(contextMenuMode_, FromExt(mode)); }

// ---- 99 to 104 ----
const ExtChar* Form::GetAppTrayMenuMode() { return ToExt(application_.TrayMenuMode()); }
// Writes through the reference the application returns, so the mode is shared by its forms. This
// is the mode that is used when a menu command is carried out, not the form's own trayMenuMode_.
void Form::SetAppTrayMenuMode(const ExtChar* mode) { application_.TrayMenuMode() = FromExt(mode); }
const ExtChar* Form::GetAppContextMenuMode() { return ToExt(application_.ContextMenuMode()); }
void Form::SetAppContextMenuMode(const ExtChar* mode) { application_.ContextMenuMode() = FromExt(mode); }
// Stored with the form and read by its player's window procedure on the next mouse move; key
// presses work likewise.
void Form::SetMouseMoveExits(bool exits) { exitOnInput_.mouseMoveExits = exits; }
void Form::SetKeyPressExits(bool exits) { exitOnInput_.keyPressExits = exits; }

// Must succeed before the first host window is created. Registering the same class name again for
// the same instance fails and gives false.
bool RegisterFormWindowClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  // Repaints the whole window when its size changes, which the area painted around a centred movie
  // needs.
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &Form::HostWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PARLO));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kFormWindowClass;
  return RegisterClassW(&wc) != 0;
}

}  // namespace parlo
