// The two window procedures of a form: the host window class's and the subclassed player's.
#include "forms/form_win.h"
// after windows.h, which they need
#include <commctrl.h>
#include <windowsx.h>

#include <cstdio>
#include <optional>

#include "bridge/argument_list.h"
#include "bridge/call_notification_win.h"
#include "bridge/window_player_win.h"
#include "bridge/windows_services_win.h"
#include "forms/form_flags.h"
#include "forms/window_shape_win.h"
#include "modules/exit_on_input_win.h"
#include "support/debug_output.h"

namespace parlo {
namespace {

// The format must hold exactly one %d for the id. snprintf cuts the text to 63 characters and a
// terminator, so a long format is shortened rather than written past the buffer.
void DebugNarrow(const char* format, std::int32_t id) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<int>(id));
  OutputDebugStringA(text);
}

}  // namespace

// Built anew around the form for a single message, so it keeps nothing between messages; whatever
// must last, such as drag references or the close origin, lives in the form. In Host and Player a
// break hands the message on to the default or previous procedure, while a return ends it here.
struct FormProcedures {
  Form& f;

  // Null gives false, so focus that goes to no window counts as leaving the form. GetPlayerWindow
  // answers the outer window for a transparent player and the inner one otherwise; the second test
  // also recognises the inner window in the transparent case.
  bool IsOwnPlayer(HWND window) {
    return window && (window == static_cast<HWND>(f.GetPlayerWindow()) ||
                      (f.playerWindow_ && window == player::PlayerInnerWindow(f.playerWindow_)));
  }

  // Returns true when the size limits moved the window.
  bool Layout(WPARAM sizeType) {
    if (sizeType == SIZE_MAXIMIZED) f.RaiseGeometry(u"FormMaximize");
    if (sizeType == SIZE_RESTORED) f.RaiseRestore();
    HWND host = f.hostWindow_;
    // MoveWindow brings a further WM_SIZE before it returns, and that nested pass places the
    // children and raises FormResize, so this one stops early. With widths limited to 200 to 800,
    // a width of 900 becomes 800 and one of 150 becomes 200.
    if (f.sizeLimitsActive_) {
      RECT r;
      GetWindowRect(host, &r);
      LONG w = r.right - r.left, h = r.bottom - r.top;
      const LONG width = w < f.minWidth_ ? f.minWidth_ : w > f.maxWidth_ ? f.maxWidth_ : w;
      const LONG height = h < f.minHeight_ ? f.minHeight_ : h > f.maxHeight_ ? f.maxHeight_ : h;
      if (width != w || height != h) {
        MoveWindow(host, r.left, r.top, width, height, TRUE);
        return true;
      }
    }
    RECT client;
    GetClientRect(host, &client);
    LONG height = client.bottom;
    if (f.statusBarShown_ && f.statusBar_) {
      // A status bar that receives WM_SIZE fits itself to its parent's bottom edge, so it must be
      // told before it is measured. A client rectangle starts at 0, so bar.bottom is its height: a
      // 600 high client with a 22 high bar leaves 578 for the player.
      SendMessageW(f.statusBar_, WM_SIZE, 0, 0);
      RECT bar;
      GetClientRect(f.statusBar_, &bar);
      height -= bar.bottom;
    }
    // A transparent player is left out because it takes the host's whole rectangle in Player's
    // WM_MOVE case.
    if (f.playerWindow_ && !f.transparentPlayer) {
      // The fixed size is centred in the space above the status bar: a 300 by 200 movie in 800 by
      // 600 lands at 250, 200. A movie larger than the space gets a negative corner and is cut at
      // both sides.
      if (f.flags_ & FormFlags::FixedMovieSize)
        MoveWindow(f.playerWindow_, client.right / 2 - f.fixedWidth_ / 2, height / 2 - f.fixedHeight_ / 2,
                   f.fixedWidth_, f.fixedHeight_, TRUE);
      else
        MoveWindow(f.playerWindow_, 0, 0, client.right, height, TRUE);
    }
    // Raised after the children are placed, so the movie hears of the resize with its window
    // already at the new size.
    f.RaiseGeometry(u"FormResize");
    return false;
  }

  // Host answers WM_ERASEBKGND without painting, so the area around a fixed-size movie is filled
  // here. BeginPaint and EndPaint must stay paired, or the update region stays invalid and
  // WM_PAINT keeps coming.
  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(f.hostWindow_, &ps);
    RECT client;
    GetClientRect(f.hostWindow_, &client);
    if ((f.flags_ & FormFlags::FixedMovieSize) && f.playerConfigured_) {
      HBRUSH brush = CreateSolidBrush(f.surroundColour_);
      HGDIOBJ previous = SelectObject(dc, brush);
      Rectangle(dc, client.left, client.top, client.right, client.bottom);
      // The brush has to leave the device context before it is deleted, since GDI does not free an
      // object that is still selected.
      SelectObject(dc, previous);
      DeleteObject(brush);
    }
    // Drawn after the surround, which would otherwise cover the mask.
    if ((f.flags_ & FormFlags::Shaped) && f.ready_ && f.shapeBitmap_) PaintMask(dc, f.shapeBitmap_.get());
    EndPaint(f.hostWindow_, &ps);
  }

  void CloseRequest() {
    // With the exit handler on, a close from the system menu only raises events and leaves the
    // window shown; a child form's player is stopped as well. Closes from elsewhere, or without
    // the handler, hide the form.
    if (f.exitHandlerEnabled_ && f.closeFromSystemMenu_) {
      if (f.isMain())
        f.Raise(form_events::Status(u"AppExit", u"@{}@"));
      else if (f.GetPlayerWindow())
        player::PlayerStop(static_cast<HWND>(f.GetPlayerWindow()));
      f.Raise(form_events::Status(u"FormClose", u"@{}@"));
    } else if (f.isMain()) {
      f.HideWithFade();
    } else {
      f.Hide();
    }
    // Cleared after each request, so a later WM_CLOSE that did not come from the system menu is
    // not taken for one that did.
    f.closeFromSystemMenu_ = false;
  }

  // Alt+F4 on the host or the player.
  void AltF4() {
    // With neither switch set the key has no effect: both callers return 0, so the default
    // procedure, which would turn Alt+F4 into a close command, does not see it.
    if (f.exitHandlerEnabled_)
      f.Raise(form_events::Status(u"AppExit", u"@{}@"));
    else if (f.altF4Closes_)
      f.Close();
  }

  // Input over the player that ends a screen-saver run reaches the screen-saver window.
  void Forward(exit_on_input::Forward what, WPARAM key = 0, LPARAM keyFlags = 0) {
    exit_on_input::ForwardToSaver(f.embeddingHost_, what, key, keyFlags);
  }
  std::int32_t Type() { return f.application_.ApplicationType(); }
  // Gives the rule the cursor's screen position instead of the message's coordinates, which are
  // relative to the player's window and shift when that window moves.
  void MouseMoveExitRule() {
    POINT p;
    GetCursorPos(&p);
    Forward(exit_on_input::OnMouseMove(Type(), f.exitOnInput_, {p.x, p.y}));
  }

  // Stores the press point and the window corner in screen coordinates for DragMove. A press at x
  // 30 in a window whose left edge is 100 gives dragCursorX_ 130 and dragPlayerLeft_ 100.
  void TakeDragReference(LPARAM lp) {
    RECT r;
    GetWindowRect(f.playerWindow_ ? f.playerWindow_ : f.hostWindow_, &r);
    f.dragCursorX_ = GET_X_LPARAM(lp) + r.left;
    f.dragCursorY_ = GET_Y_LPARAM(lp) + r.top;
    f.dragPlayerLeft_ = r.left;
    f.dragPlayerTop_ = r.top;
    f.dragActive_ = true;
  }
  // StartDrag sets dragArmed_, so it has to run before the test that takes the reference.
  void DragPress(LPARAM lp) {
    if (!f.dragging_) f.StartDrag();
    if (f.dragArmed_) TakeDragReference(lp);
  }
  void DragRelease() {
    if (f.dragging_) f.StopDrag();
    f.dragActive_ = false;
  }
  // The sum comes down to the host's present corner plus the cursor's offset from the press point.
  // After a press at x 30 with the player at 100, a move to x 45 with the host at 95 gives 45 +
  // 100 + 95 - 130 = 110, a shift of 15. As the player moves along with the host, the reference
  // stays valid for the next move.
  void DragMove(LPARAM lp) {
    RECT r;
    GetWindowRect(f.hostWindow_, &r);
    const LONG left = GET_X_LPARAM(lp) + f.dragPlayerLeft_ + r.left - f.dragCursorX_;
    const LONG top = GET_Y_LPARAM(lp) + f.dragPlayerTop_ + r.top - f.dragCursorY_;
    MoveWindow(f.hostWindow_, left, top, r.right - r.left, r.bottom - r.top, TRUE);
  }

  // Mouse buttons by mode: 0 to the movie, 1 swallowed, 2 drags the window. Null: pass it on.
  std::optional<LRESULT> Button(UINT msg, LPARAM lp) {
    // buttonModes_ holds the left, middle and right button in that order. A returned 0 ends the
    // message in Player; nullopt lets it go on to the player's previous procedure.
    switch (msg) {
      case WM_LBUTTONDOWN:
        OutputDebugStringA("WM_LBUTTONDOWN\n");
        if (f.buttonModes_[0] == 1) return 0;
        // The comma runs DragPress first and then returns 0, so the movie does not see this press.
        if (f.buttonModes_[0] == 2) return DragPress(lp), 0;
        // Reached when the mode is neither 1 nor 2, so swallowed and dragging presses do not feed
        // the exit rule.
        Forward(exit_on_input::OnLeftButtonDown(Type(), f.exitOnInput_, f.buttonModes_[0]));
        if (f.dragArmed_) {
          TakeDragReference(lp);
          SetCapture(f.hostWindow_);
        }
        return std::nullopt;
      case WM_LBUTTONUP:
        OutputDebugStringA("WM_LBUTTONUP\n");
        if (f.buttonModes_[0] == 1) return 0;
        if (f.buttonModes_[0] == 2) return DragRelease(), 0;
        // Only the current move ends. dragging_ and dragArmed_ stay set, so the next press can
        // move the window again until StopDrag clears them.
        if (f.dragActive_) {
          f.dragActive_ = false;
          ReleaseCapture();
        }
        return std::nullopt;
      case WM_MBUTTONDOWN:
        OutputDebugStringA("WM_MBUTTONDOWN\n");
        if (f.buttonModes_[1] == 1) return 0;
        if (f.buttonModes_[1] == 2) return DragPress(lp), 0;
        return std::nullopt;
      case WM_MBUTTONUP:
        OutputDebugStringA("WM_MBUTTONUP\n");
        if (f.buttonModes_[1] == 1) return 0;
        if (f.buttonModes_[1] == 2) return DragRelease(), 0;
        return std::nullopt;
      case WM_RBUTTONDOWN:
        OutputDebugStringA("WM_RBUTTONDOWN\n");
        if (f.buttonModes_[2] == 1) return 0;
        if (f.buttonModes_[2] == 2) return DragPress(lp), 0;
        return std::nullopt;
      case WM_RBUTTONUP: {
        WriteDebugText(u"WM_RBUTTONUP\n");
        // Only mode 2 ends the release here; in mode 1 it still brings up the context menu and
        // goes on to the player.
        if (f.buttonModes_[2] == 2) {
          if (f.dragging_) f.StopDrag();
          f.dragActive_ = false;
          return 0;
        }
        if (f.buttonModes_[2] == 1) OutputDebugStringA("WM_RBUTTONUP\n");
        // The message's point is relative to the player's corner, and the menu needs screen
        // coordinates: 20, 30 in a player at 100, 50 becomes 120, 80.
        RECT r;
        GetWindowRect(f.playerWindow_, &r);
        if (FormUi* ui = f.application_.Ui())
          ui->ShowContextMenu(f, POINT{GET_X_LPARAM(lp) + r.left, GET_Y_LPARAM(lp) + r.top});
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

  LRESULT Host(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_DESTROY:
        // Destroying a child form leaves the bridge running for the others. The command thread is
        // stopped before Shutdown, so it is not left working on a bridge that is going down.
        if (f.isMain()) {
          Bridge().StopCommandThread();
          Bridge().Shutdown();
        }
        break;
      case WM_MOVE:
      case WM_MOVING:
        if (f.transparentPlayer && f.playerWindow_) {
          RECT r;
          GetWindowRect(window, &r);
          SendMessageW(f.playerWindow_, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
        }
        f.RaiseReposition();
        break;
      case WM_SIZE:
        if (Layout(wp)) return 1;
        break;
      case WM_SETFOCUS:
        WriteDebugText(u"wm_setfocus\n");
        DebugNarrow("setfocus main form %d\n", f.id_);
        f.RaiseFocus(true);
        break;
      case WM_KILLFOCUS:
        WriteDebugText(u"wm_killfocus\n");
        DebugNarrow("killfocus main form %d\n", f.id_);
        // Focus that passes from the host to its own player stays within the form, so no loss is
        // raised.
        if (!IsOwnPlayer(reinterpret_cast<HWND>(wp))) f.RaiseFocus(false);
        break;
      case WM_PAINT:
        WriteDebugText(u"WM_PAINT");
        Paint();
        return 0;
      case WM_CLOSE:
        CloseRequest();
        return 0;
      // A nonzero answer tells Windows the background is done, which keeps it from filling the
      // window with the class brush before Paint and so avoids flicker.
      case WM_ERASEBKGND:
        return 1;
      case WM_ACTIVATEAPP:
        f.Raise(form_events::AppChangeFocus(wp == 1));
        break;
      case WM_GETMINMAXINFO:
        // Bounds the size while the user drags the frame; Layout checks the same limits again
        // after the size has changed.
        if (f.sizeLimitsActive_) {
          auto* info = reinterpret_cast<MINMAXINFO*>(lp);
          info->ptMinTrackSize = {f.minWidth_, f.minHeight_};
          info->ptMaxTrackSize = {f.maxWidth_, f.maxHeight_};
        }
        break;
      case WM_WINDOWPOSCHANGED:
        f.RaiseEdges();
        break;
      case WM_NOTIFY:
        if (f.playerWindow_) {
          WindowPlayer answer(f.playerWindow_);
          if (HandlePlayerCallNotify(reinterpret_cast<const NMHDR*>(lp), f.playerWindow_, Bridge(), answer))
            return 1;
        }
        break;
      case WM_KEYDOWN:
        if (wp == VK_ESCAPE && f.escCloses_) f.HideWithFade();
        break;
      case WM_SYSKEYDOWN:
        if (wp == VK_F4) return AltF4(), 0;
        break;
      case WM_COMMAND:
        // A high word of 0 marks a menu choice; accelerators carry 1 there and are passed over.
        if (HIWORD(wp) == 0)
          if (FormUi* ui = f.application_.Ui()) ui->MenuCommand(f, LOWORD(wp));
        break;
      case WM_SYSCOMMAND:
        if (wp == SC_MINIMIZE) {
          f.application_.MinimizeStep(f.id_);
        } else if (wp == SC_MAXIMIZE) {
          f.RaiseGeometry(u"FormMaximize");
        } else if (wp == SC_CLOSE) {
          // Only the origin is noted here. The default procedure then sends WM_CLOSE, where
          // CloseRequest reads the flag.
          f.closeFromSystemMenu_ = true;
        } else if (wp == SC_RESTORE) {
          f.RaiseRestore();
        }
        break;
      case WM_INITMENU:
        WriteDebugText(u"WM_INITMENU\n");
        // Pop-up menus owned by this window send WM_INITMENU too, so the handle is compared to
        // rebuild only for the window's own menu bar. A changed bar is not redrawn by itself,
        // hence DrawMenuBar.
        if (FormUi* ui = f.application_.Ui(); ui && reinterpret_cast<HMENU>(wp) == GetMenu(window)) {
          ui->RebuildMainMenu(f);
          DrawMenuBar(window);
        }
        break;
      case WM_SIZING:
        f.RaiseReposition();
        break;
      case WM_DROPFILES:
        f.RaiseDragDrop(reinterpret_cast<HDROP>(wp));
        break;
      case WM_USER + 1: {
        FormUi* ui = f.application_.Ui();
        if (ui && f.isMain()) ui->TrayCallback(wp, lp);
        // The tray's notification code arrives in lp. A click on the balloon calls the movie
        // function whose name was given when the balloon was shown.
        if (ui && lp == NIN_BALLOONUSERCLICK) {
          const std::u16string callback = ui->TrayBalloonCallbackName();
          f.CallMovieFunction(ToExt(callback), ToExt(u""), ToExt(u""));
        }
        break;
      }
    }
    return DefWindowProcW(window, msg, wp, lp);
  }

  LRESULT Player(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_MOVE:
        if (f.transparentPlayer) {
          RECT r;
          GetWindowRect(f.hostWindow_, &r);
          MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        }
        WriteDebugText(u"subclass wm_move\n");
        break;
      case WM_SETFOCUS:
        WriteDebugText(u"setfocus flash\n");
        DebugNarrow("setfocus child form %d\n", f.id_);
        break;
      case WM_KILLFOCUS:
        WriteDebugText(u"killfocus flash\n");
        DebugNarrow("killfocus child form %d\n", f.id_);
        // Focus that moves to the host or within the player stays in the form; anything else, null
        // included, is raised as a loss.
        if (reinterpret_cast<HWND>(wp) != f.hostWindow_ && !IsOwnPlayer(reinterpret_cast<HWND>(wp)))
          f.RaiseFocus(false);
        break;
      case WM_ERASEBKGND:
        return 1;
      case WM_KEYDOWN:
        Forward(exit_on_input::OnKeyDown(Type(), f.exitOnInput_), wp, lp);
        if (wp == VK_ESCAPE && f.escCloses_) f.HideWithFade();
        break;
      case WM_SYSKEYDOWN:
        // AltF4 can close a child form, which destroys this window and clears previousPlayerProc_,
        // so the message must not reach the call at the end.
        if (wp == VK_F4) return AltF4(), 0;
        break;
      case WM_MOUSEMOVE:
        MouseMoveExitRule();
        // Needs both flags: dragActive_ says a press has stored its reference, dragging_ that
        // dragging is switched on.
        if (f.dragActive_ && f.dragging_) DragMove(lp);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        if (auto result = Button(msg, lp)) return *result;
        break;
    }
    // CallWindowProcW is required here: the value SetWindowLongPtrW returned may be a special
    // handle rather than a callable address.
    return CallWindowProcW(f.previousPlayerProc_, window, msg, wp, lp);
  }
};

// The creator must pass the exact Form pointer as the last argument of CreateWindowExW, since it
// is stored and cast back without a check. Messages that come before WM_CREATE find no pointer yet
// and get default handling.
LRESULT CALLBACK Form::HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  if (form->hostWindow_ != window) form->hostWindow_ = window;  // messages sent during creation
  return FormProcedures{*form}.Host(window, message, wParam, lParam);
}

// The form is found through the window table, as the user data of a window of the player's class
// is not this code's to use. Once the entry is removed, messages get default handling.
LRESULT CALLBACK Form::PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Form* form = FromPlayerWindow(window);
  if (!form) return DefWindowProcW(window, message, wParam, lParam);
  return FormProcedures{*form}.Player(window, message, wParam, lParam);
}

}  // namespace parlo
