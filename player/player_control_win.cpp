/*
 * Turns a flat set of window-handle calls into work on a player's own thread. Each player call
 * checks its pointers, wraps the engine call in a lambda and passes it to Run, which finds the
 * player window and sends the lambda there as a message; the answer comes back as the message
 * result. RunAndRefresh adds a refresh after success. LoadPlayerControl must come first, since Run
 * answers false until g_control is set. Resource handlers belong to the control and are not tied
 * to one player.
 */
#include "player/player_control_win.h"

#include <algorithm>
#include <functional>

#include "player/player_window_win.h"
#include "support/wide_text_win.h"

namespace parlo::player {
namespace {

PlayerControl* g_control = nullptr;

std::u16string Text(const wchar_t* s) { return FromWide(s); }

// Runs `op` in the player's window procedure, on the player's own thread (a call on that thread
// goes straight in), and answers its result.
bool Run(HWND window, const std::function<bool(PlayerWindow&)>& op) {
  if (!g_control) return false;
  HWND player = PlayerWindow::PlayerOf(*g_control, window);
  if (!player) return false;
  auto job = op;
  // SendMessageW returns only after the window procedure has answered, so the address of this
  // local and everything the lambda captured by reference stay valid throughout. A posted message
  // would outlive them. Only a result of 1 is success; a window destroyed in between does not give
  // it.
  return SendMessageW(player, g_control->operationMessage, 0, reinterpret_cast<LPARAM>(&job)) == 1;
}

// An operation that may change the picture or the frame rate.
bool RunAndRefresh(HWND window, const std::function<bool(Player&)>& op) {
  // A failed operation skips the refresh, so a refused value or a missing movie causes no repaint.
  return Run(window, [&](PlayerWindow& p) {
    if (!op(p.Engine())) return false;
    p.Refresh();
    return true;
  });
}

ATOM RegisterPlayerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  // Without this style Windows sends a second press in place of the double-click messages.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClassExW(&wc);
}

}  // namespace

// The control is published in g_control only once everything is registered, so the other calls
// never meet a half-built one.
PlayerControlHandle LoadPlayerControl(HINSTANCE instance) {
  if (g_control) return g_control;
  auto control = std::make_unique<PlayerControl>();
  control->instance = instance;
  control->windowClass = RegisterPlayerClass(instance, L"ParloPlayerWindow", PlayerWindow::WindowProc);
  control->stageClass = RegisterPlayerClass(instance, L"ParloPlayerStage", PlayerWindow::StageProc);
  // Windows gives the same number for this name throughout the session and keeps it apart from the
  // WM_USER and WM_APP ranges, so it does not clash with private messages of code that subclasses
  // the window.
  control->operationMessage = RegisterWindowMessageW(L"ParloPlayerOperation");
  if (!control->windowClass || !control->stageClass || !control->operationMessage) {
    // A class left registered would make RegisterClassExW fail on the next attempt, so what
    // succeeded is undone and a later call can start afresh. The unique_ptr frees the control.
    if (control->windowClass) UnregisterClassW(MAKEINTATOM(control->windowClass), instance);
    if (control->stageClass) UnregisterClassW(MAKEINTATOM(control->stageClass), instance);
    return nullptr;
  }
  g_control = control.release();  // lives until the process ends
  return g_control;
}

bool TransparentPlayersAvailable() {
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  // Colour depth is bits per plane times planes: 32 bits in 1 plane give 32 and pass, while 8 in 1
  // plane give 8 and fail.
  int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // Looked up at run time, so the answer depends on the system the process runs on.
  return bits >= 16 && user32 && GetProcAddress(user32, "UpdateLayeredWindow");
}

HWND CreatePlayer(PlayerControlHandle control, DWORD exStyle, DWORD style, int x, int y, int width,
                  int height, HWND parent) {
  // Only the handle from LoadPlayerControl is accepted, since the window classes and the operation
  // message belong to that control.
  if (!control || control != g_control) return nullptr;
  return PlayerWindow::Create(*control, exStyle, style, x, y, width, height, parent);
}

bool PlayerEnableContextMenu(HWND player, bool enabled) {
  return Run(player, [&](PlayerWindow& p) {
    p.EnableContextMenu(enabled);
    return true;
  });
}

bool PlayerPutMovieFromMemory(HWND player, const void* bytes, size_t size) {
  // A null pointer is refused only together with a size; null with size 0 goes on as an empty
  // span.
  if (!bytes && size) return false;
  // The span only borrows the caller's memory. That is enough because the call waits until the
  // player's thread has finished with it.
  auto data = std::span(static_cast<const uint8_t*>(bytes), size);
  return RunAndRefresh(player, [&](Player& e) { return e.PutMovieBytes(data); });
}

bool PlayerPutMovie(HWND player, const wchar_t* path) {
  return path && RunAndRefresh(player, [&](Player& e) { return e.PutMovie(Text(path)); });
}

bool PlayerLoadMovie(HWND player, int layer, const wchar_t* url) {
  return url && RunAndRefresh(player, [&](Player& e) { return e.LoadMovie(layer, Text(url)); });
}

bool PlayerPutWMode(HWND player, const wchar_t* mode) {
  return mode && Run(player, [&](PlayerWindow& p) { return p.SetWMode(mode); });
}

bool PlayerPutScale(HWND player, const wchar_t* scale) {
  // The name is resolved on the calling thread; an unknown or null one gives false without any
  // message to the player.
  auto mode = scale ? ScaleModeFromName(Text(scale)) : std::nullopt;
  return mode && RunAndRefresh(player, [&](Player& e) {
           e.SetScaleMode(*mode);
           return true;
         });
}

bool PlayerPutScaleMode(HWND player, int number) {
  auto mode = ScaleModeFromNumber(number);
  return mode && RunAndRefresh(player, [&](Player& e) {
           e.SetScaleMode(*mode);
           return true;
         });
}

bool PlayerPutAlignMode(HWND player, int align) {
  return RunAndRefresh(player, [&](Player& e) { return e.SetAlignMode(align); });
}

bool PlayerPutBackgroundColor(HWND player, int rgb) {
  // Values pass through unchecked because Player::SetBackgroundColor checks the range and gives -1
  // its meaning.
  return RunAndRefresh(player, [&](Player& e) { return e.SetBackgroundColor(rgb); });
}

bool PlayerPutBGColor(HWND player, const wchar_t* color) {
  auto rgb = color ? ColorFromText(Text(color)) : std::nullopt;
  return rgb && RunAndRefresh(player, [&](Player& e) { return e.SetBackgroundColor(int32_t(*rgb)); });
}

bool PlayerPutBase(HWND player, const wchar_t* base) {
  // Run is enough here: the base is read when a later load resolves its URL, so nothing on screen
  // changes.
  return base && Run(player, [&](PlayerWindow& p) {
           p.Engine().SetBase(Text(base));
           return true;
         });
}

bool PlayerPutFlashVars(HWND player, const wchar_t* flashVars) {
  // The text is decoded when a movie is installed in level 0, so a change made now waits for the
  // next such movie.
  return flashVars && Run(player, [&](PlayerWindow& p) {
           p.Engine().SetFlashVars(Text(flashVars));
           return true;
         });
}

bool PlayerGotoFrame(HWND player, int frame) {
  return RunAndRefresh(player, [&](Player& e) { return e.GotoFrame(frame); });
}

bool PlayerTGotoLabel(HWND player, const wchar_t* target, const wchar_t* label) {
  return target && label &&
         RunAndRefresh(player, [&](Player& e) { return e.GotoLabel(Text(target), Text(label)); });
}

bool PlayerStop(HWND player) {
  return Run(player, [](PlayerWindow& p) { return p.Engine().Stop(); });
}

bool PlayerCurrentFrame(HWND player, int& frame) {
  // The lambda writes to the caller's variable from the player's thread while the caller is
  // blocked. Without a movie, frame keeps its old value.
  return Run(player, [&](PlayerWindow& p) {
    auto current = p.Engine().CurrentFrame();
    if (!current) return false;
    frame = int(*current);
    return true;
  });
}

bool PlayerSetVariable(HWND player, const wchar_t* name, const wchar_t* value) {
  return name && value &&
         Run(player, [&](PlayerWindow& p) { return p.Engine().SetVariable(Text(name), Text(value)); });
}

bool PlayerGetVariable(HWND player, const wchar_t* name, std::wstring& value) {
  return name && Run(player, [&](PlayerWindow& p) {
           auto v = p.Engine().GetVariable(Text(name));
           if (!v) return false;
           value.assign(Wide(*v));
           return true;
         });
}

bool PlayerCallFunction(HWND player, const wchar_t* request, std::wstring& reply) {
  return request && Run(player, [&](PlayerWindow& p) {
           // The reply is built in a local and copied out only on success, so a failed call leaves
           // the caller's string alone.
           std::u16string r;
           if (!p.Engine().CallFunction(Text(request), r)) return false;
           reply.assign(Wide(r));
           return true;
         });
}

bool PlayerSetReturnValue(HWND player, const wchar_t* value) {
  return value && Run(player, [&](PlayerWindow& p) { return p.Engine().SetReturnValue(Text(value)); });
}

bool PlayerSetOpacity(HWND player, int alpha) {
  return Run(player, [&](PlayerWindow& p) { return p.SetOpacity(alpha); });
}

bool PlayerGetOpacity(HWND player, int& alpha) {
  return Run(player, [&](PlayerWindow& p) {
    // Opacity is answered only for transparent players; for others alpha is left as it was.
    if (!p.Transparent()) return false;
    alpha = p.Opacity();
    return true;
  });
}

HWND PlayerInnerWindow(HWND player) {
  HWND inner = nullptr;
  // The result of Run can be ignored: if the window is no player the lambda does not run and inner
  // stays null.
  Run(player, [&](PlayerWindow& p) {
    inner = p.Inner();
    return true;
  });
  return inner;
}

PlayerResourceCookie PlayerAddResourceHandler(PlayerControlHandle control, PlayerResourceHandler handler,
                                              void* context) {
  if (!control || control != g_control || !handler) return 0;
  PlayerResourceCookie cookie = control->nextCookie++;
  // Appending keeps the list in registration order, the order in which handlers are to be asked.
  control->handlers.push_back({cookie, handler, context});
  return cookie;
}

bool PlayerRemoveResourceHandler(PlayerControlHandle control, PlayerResourceCookie cookie) {
  if (!control || control != g_control) return false;
  auto& h = control->handlers;
  // The cookie identifies the entry, not the function, so one handler added twice with different
  // contexts can be removed one at a time. Erasing keeps the order of the others.
  auto it =
      std::find_if(h.begin(), h.end(), [&](const ResourceHandlerEntry& e) { return e.cookie == cookie; });
  if (it == h.end()) return false;
  h.erase(it);
  return true;
}

}  // namespace parlo::player
