/*
 * Hosts the movie engine in a Win32 window of one of two shapes: an opaque player paints through a
 * child stage window, a transparent one hands a bitmap to UpdateLayeredWindow. Both window
 * procedures find the object through GWLP_USERDATA and pass messages through Guarded to Handle,
 * which drives the engine by timer and input and calls Refresh when it reports a change. Both
 * shapes draw into buffer_ through Render. Create makes the object; after its window is destroyed,
 * it deletes itself when the outermost message returns.
 */
#include "player/player_window_win.h"

#include <algorithm>
#include <cstring>

#include "support/debug_output.h"
#include "support/file_stream.h"
#include "support/wide_text_win.h"

namespace parlo::player {
namespace {

constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT kStageId = 1;
constexpr size_t kMaxResourceBytes = size_t(256) << 20;

// Numbering starts at 1 because TrackPopupMenu with TPM_RETURNCMD returns 0 when the menu is
// dismissed.
enum MenuCommand : UINT { kMenuPlay = 1, kMenuLoop, kMenuRewind, kMenuForward, kMenuBack };

// Passed through CreateWindowExW to WM_NCCREATE. `attached` tells Create who must free the player
// if creation fails: false means no window ever took it.
struct CreateParams {
  PlayerWindow* player;
  bool attached = false;
};

double NowMs() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Multiplied as a double before dividing, so fractions of a millisecond survive: 25,000 counts
  // at 10 MHz give 2.5 ms.
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// All or nothing: a failed read or a stream over the cap gives null and drops what was read. An
// empty stream gives an empty vector, not null.
std::optional<std::vector<uint8_t>> ReadStream(IStream* stream) {
  std::vector<uint8_t> bytes;
  uint8_t block[65536];
  for (;;) {
    ULONG got = 0;
    HRESULT hr = stream->Read(block, sizeof block, &got);
    if (FAILED(hr)) return std::nullopt;
    if (bytes.size() + got > kMaxResourceBytes) return std::nullopt;
    bytes.insert(bytes.end(), block, block + got);
    // Tested after the append, because a stream may return S_FALSE together with its last bytes.
    // Others end with S_OK and a count of zero.
    if (hr != S_OK || got == 0) return bytes;
  }
}

std::optional<std::vector<uint8_t>> ReadFileBytes(std::u16string path) {
  if (path.starts_with(u"file:///")) {
    path = path.substr(8);
    std::replace(path.begin(), path.end(), u'/', u'\\');
  }
  return ReadWholeFile(path);
}

// The engine's buffer as a 32-bit DIB, top row first.
BITMAPINFO TopDownBitmap(int width, int height) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

}  // namespace

// The engine receives *this while the members declared after engine_ are still uninitialised, so
// its constructor must not call back into the container.
PlayerWindow::PlayerWindow(PlayerControl& control, bool transparent)
    : control_(control), engine_(*this), transparent_(transparent) {
  engine_.SetTransparent(transparent);
  // The movie's trace lines, one debugger write each.
  engine_.SetTraceOutput([](std::u16string_view text) { WriteDebugText(text); });
}

HWND PlayerWindow::Create(PlayerControl& control, DWORD exStyle, DWORD style, int x, int y, int width,
                          int height, HWND parent) {
  // All three conditions are needed; if one is missing the player is an opaque one. The choice is
  // fixed for the life of the window.
  bool transparent = (style & WS_POPUP) && (exStyle & WS_EX_LAYERED) && (style & kTransparentPlayerStyle);
  if (transparent && !TransparentPlayersAvailable()) return nullptr;
  CreateParams params{new PlayerWindow(control, transparent)};
  // WM_NCCREATE and WM_CREATE are handled inside this call, so on success the player is already
  // attached, has its stage and has its timer.
  HWND w = CreateWindowExW(exStyle, MAKEINTATOM(control.windowClass), L"", style, x, y, width, height, parent,
                           nullptr, control.instance, &params);
  if (!w) {
    if (!params.attached) delete params.player;  // otherwise WM_NCDESTROY has freed it
    return nullptr;
  }
  params.player->Refresh();
  return w;
}

HWND PlayerWindow::PlayerOf(PlayerControl& control, HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // Checked before the class, since a player's object pointer means something only in the process
  // that made it.
  if (pid != GetCurrentProcessId()) return nullptr;
  ATOM atom = ATOM(GetClassWord(window, GCW_ATOM));
  if (atom == control.windowClass) return window;
  if (atom == control.stageClass) return GetParent(window);
  return nullptr;
}

LRESULT CALLBACK PlayerWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* params = reinterpret_cast<CreateParams*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    // From here on WM_NCDESTROY frees the object, even if a later step of the creation fails.
    params->attached = true;
    params->player->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(params->player));
  }
  auto* self = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Null before WM_NCCREATE (WM_GETMINMAXINFO can come earlier) and again after WM_NCDESTROY.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    KillTimer(hwnd, kFrameTimer);
    // Cut off before Guarded runs, so that no later message can reach an object about to be
    // deleted.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->gone_ = true;
  }
  return self->Guarded(hwnd, msg, wp, lp);
}

// Shares the player object with WindowProc. Windows destroys a child before its parent gets
// WM_NCDESTROY, so the object is still alive when the stage goes.
LRESULT CALLBACK PlayerWindow::StageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* self = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->stage_ = nullptr;
  }
  return self->Guarded(hwnd, msg, wp, lp);
}

// The movie may have its own player destroyed while the engine runs (a form closed by a call
// from its movie): the object then outlives its window until the outermost message returns.
LRESULT PlayerWindow::Guarded(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ++depth_;
  // The last message bypasses Handle, so no engine code runs for a window that is going away.
  LRESULT result = msg == WM_NCDESTROY ? DefWindowProcW(hwnd, msg, wp, lp) : Handle(hwnd, msg, wp, lp);
  // If a movie closes its form during WM_TIMER, depth is 1, WM_NCDESTROY raises it to 2 and drops
  // it back to 1, and the delete waits until the timer message returns. Nothing may touch a member
  // after this line.
  if (--depth_ == 0 && gone_) delete this;
  return result;
}

LRESULT PlayerWindow::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == control_.operationMessage && hwnd == window_ && lp) {
    // The function belongs to the sender, which must keep it alive until the message is answered:
    // send it, don't post it.
    auto* job = reinterpret_cast<std::function<bool(PlayerWindow&)>*>(lp);
    return (*job)(*this) ? 1 : 0;
  }
  // The stage of an opaque player, or the only window of a transparent one. Painting and input are
  // handled for this window alone.
  bool painter = hwnd == Inner();
  switch (msg) {
    case WM_CREATE:
      if (hwnd == window_) {
        if (!transparent_) {
          RECT r;
          GetClientRect(hwnd, &r);
          stage_ = CreateWindowExW(0, MAKEINTATOM(control_.stageClass), L"", WS_CHILD | WS_VISIBLE, 0, 0,
                                   r.right, r.bottom, hwnd, reinterpret_cast<HMENU>(UINT_PTR(kStageId)),
                                   control_.instance, this);
          // Makes CreateWindowExW destroy the window and return null. WM_NCDESTROY then frees the
          // player, and Create must not free it again.
          if (!stage_) return -1;
        }
        RestartTimer();
      }
      return 0;
    case WM_SIZE:
      if (hwnd == window_) {
        if (stage_) MoveWindow(stage_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        if (transparent_) UpdateLayered(true);
      }
      break;
    case WM_SHOWWINDOW:
      // A layered window keeps what it was last given: bring it up to date as it shows again.
      if (hwnd == window_ && wp && transparent_) UpdateLayered(true);
      break;
    case WM_TIMER:
      // The timer only gives the engine a chance to look at the clock; Tick decides from the time
      // whether there is anything to show.
      if (wp == kFrameTimer && engine_.Tick(NowMs())) Refresh();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased. The frame covers the whole client area, and erasing first
      // would flicker.
      if (painter) return 1;
      break;
    case WM_PAINT:
      if (painter && !transparent_) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        PaintTo(dc, r.right, r.bottom);
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    case WM_PRINTCLIENT:
      if (painter) {
        RECT r;
        GetClientRect(hwnd, &r);
        PaintTo(reinterpret_cast<HDC>(wp), r.right, r.bottom);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // Windows does not give a clicked child window the focus by itself, and without it the key
      // messages would go elsewhere.
      if (painter && GetFocus() != hwnd) SetFocus(hwnd);
      [[fallthrough]];
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      if (painter) Forward(hwnd, msg, wp, lp);
      // Input still goes on to DefWindowProcW, which turns WM_RBUTTONUP into the WM_CONTEXTMENU
      // handled below.
      break;
    case WM_CONTEXTMENU:
      if (painter && contextMenu_) {
        ShowContextMenu(hwnd, lp);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void PlayerWindow::Forward(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  using K = InputEvent::Kind;
  InputEvent e;
  switch (msg) {
    case WM_MOUSEMOVE:
      e.kind = K::MouseMove;
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      e.kind = K::MouseDown;
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      e.kind = K::MouseUp;
      break;
    case WM_KEYDOWN:
      e.kind = K::KeyDown;
      break;
    case WM_KEYUP:
      e.kind = K::KeyUp;
      break;
    default:
      e.kind = K::Character;
      break;
  }
  if (e.kind == K::MouseDown || e.kind == K::MouseUp)
    e.button = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP   ? 1
               : msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP ? 2
                                                              : 0;
  // For keys lParam holds the repeat count and scan code, not a position, so the cursor's place in
  // the window is put there instead.
  if (e.kind == K::KeyDown || e.kind == K::KeyUp || e.kind == K::Character) {
    e.key = uint32_t(wp);
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    lp = MAKELPARAM(p.x, p.y);
  }
  // Sign-extended, because a point can lie left of or above the window: a low word of 0xFFFB is
  // -5, not 65531.
  e.x = static_cast<short>(LOWORD(lp));
  e.y = static_cast<short>(HIWORD(lp));
  RECT r;
  GetClientRect(hwnd, &r);
  e.viewWidth = r.right;
  e.viewHeight = r.bottom;
  // The input may have led to the window being destroyed; Refresh then finds window_ null and does
  // nothing.
  if (engine_.HandleInput(e)) Refresh();
}

std::vector<render::IntRect> PlayerWindow::Render(int width, int height) {
  // Resized only when the size differs: the buffer carries the previous frame, and Repaint reports
  // just the regions that changed.
  if (buffer_.width != width || buffer_.height != height) buffer_.Resize(width, height);
  return engine_.Repaint(buffer_);
}

void PlayerWindow::PaintTo(HDC dc, int width, int height) {
  if (width <= 0 || height <= 0) return;
  Render(width, height);  // what changed since the last frame was drawn, if anything
  BITMAPINFO bmi = TopDownBitmap(width, height);
  // Copies the whole buffer; during WM_PAINT the DC from BeginPaint clips it to the invalid
  // region.
  SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, buffer_.pixels.data(), &bmi, DIB_RGB_COLORS);
}

void PlayerWindow::RenderOpaque() {
  RECT client;
  if (!GetClientRect(stage_, &client) || client.right <= 0 || client.bottom <= 0) return;
  // Drawn now, shown by WM_PAINT: only what changed is given to the window to show again.
  for (const render::IntRect& r : Render(client.right, client.bottom)) {
    RECT dirty{r.left, r.top, r.right, r.bottom};
    InvalidateRect(stage_, &dirty, FALSE);
  }
}

void PlayerWindow::LayeredSurface::Release() {
  selection.reset();  // first, so that the bitmap is free to go
  bitmap.reset();
  dc.reset();
  bits = nullptr;
  width = height = 0;
}

// On failure the surface is left empty, so Matches stays false and the next call tries again.
bool PlayerWindow::LayeredSurface::Ensure(int w, int h) {
  if (Matches(w, h)) return true;
  Release();
  BITMAPINFO bmi = TopDownBitmap(w, h);
  dc.reset(CreateCompatibleDC(nullptr));
  bitmap.reset(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !bitmap || !bits) {
    Release();
    return false;
  }
  selection = ScopedSelection(dc.get(), bitmap.get());
  width = w;
  height = h;
  return true;
}

bool PlayerWindow::UpdateLayered(bool always) {
  RECT r;
  // The whole window rectangle, not the client area: a layered bitmap covers all of the window.
  if (!window_ || !GetWindowRect(window_, &r)) return false;
  int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return true;  // nothing to show yet
  std::vector<render::IntRect> changed = Render(width, height);
  // Must be asked before Ensure, after which the sizes agree. A new bitmap holds no earlier frame
  // and needs every row.
  bool made = !surface_.Matches(width, height);
  if (!surface_.Ensure(width, height)) return false;
  if (made) {
    changed = {{0, 0, width, height}};
  } else if (changed.empty() && !always) {
    return true;  // the window still shows this frame
  }
  // The surface keeps the frame before: only the changed rows of it are copied.
  auto* bits = static_cast<uint32_t*>(surface_.bits);
  // Rows are 32-bit pixels with no padding, so at width 100 a region starting at row 2, column 5
  // begins at pixel 205.
  for (const render::IntRect& c : changed)
    for (int32_t y = c.top; y < c.bottom; ++y)
      std::memcpy(bits + size_t(y) * width + c.left, buffer_.Row(y) + c.left,
                  size_t(c.Width()) * sizeof(uint32_t));
  SIZE size{width, height};
  POINT origin{0, 0};
  // AC_SRC_ALPHA requires colours premultiplied by their alpha. opacity_ then scales the whole
  // picture: 128 shows it at about half strength.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(opacity_), AC_SRC_ALPHA};
  return UpdateLayeredWindow(window_, nullptr, nullptr, &size, surface_.dc.get(), &origin, 0, &blend,
                             ULW_ALPHA);
}

void PlayerWindow::Refresh() {
  if (!window_) return;
  // Frames go on playing while nobody can see them; drawing waits until the window shows again.
  // A child player shows nothing while the form around it is minimised.
  if (!IsWindowVisible(window_) || IsIconic(GetAncestor(window_, GA_ROOT))) {
    // The timer has to run on while hidden, or the movie would stop.
    RestartTimer();
    return;
  }
  if (transparent_)
    UpdateLayered(false);
  else if (stage_)
    RenderOpaque();
  RestartTimer();
}

void PlayerWindow::RestartTimer() {
  // Twice a frame, so a frame is never more than half an interval late.
  UINT ms = std::max<UINT>(1, UINT(engine_.FrameIntervalMs() / 2));
  // SetTimer with the same id restarts the wait, so an unchanged interval is left alone; frequent
  // refreshes would otherwise keep putting off the tick. At 12 frames a second the interval is 41
  // ms. A failed call leaves timerMs_ as it was and is tried again next time.
  if (ms != timerMs_ && SetTimer(window_, kFrameTimer, ms, nullptr)) timerMs_ = ms;
}

// Switches only how the engine draws; the window keeps its shape. That is why "transparent" is
// refused on a player not created so.
bool PlayerWindow::SetWMode(std::wstring_view mode) {
  if (mode == L"window" || mode == L"opaque") {
    engine_.SetTransparent(false);
  } else if (mode == L"transparent" && transparent_) {
    engine_.SetTransparent(true);
  } else {
    return false;
  }
  Refresh();
  return true;
}

bool PlayerWindow::SetOpacity(int alpha) {
  if (!transparent_ || alpha < 0 || alpha > 255) return false;
  int before = opacity_;
  // Set before the call because UpdateLayered reads it, and put back if the system refuses. The
  // update is forced, since the pixels themselves need not have changed.
  opacity_ = alpha;
  if (UpdateLayered(true)) return true;
  opacity_ = before;
  return false;
}

void PlayerWindow::ShowContextMenu(HWND hwnd, LPARAM lp) {
  POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  if (lp == -1) {  // from the keyboard: the window's corner
    at = {0, 0};
    ClientToScreen(hwnd, &at);
  }
  ScopedMenu menu(CreatePopupMenu());
  if (!menu) return;
  AppendMenuW(menu.get(), MF_STRING | (engine_.IsPlaying() ? MF_CHECKED : 0), kMenuPlay, L"Play");
  AppendMenuW(menu.get(), MF_STRING | (engine_.IsLooping() ? MF_CHECKED : 0), kMenuLoop, L"Loop");
  AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu.get(), MF_STRING, kMenuRewind, L"Rewind");
  AppendMenuW(menu.get(), MF_STRING, kMenuForward, L"Forward");
  AppendMenuW(menu.get(), MF_STRING, kMenuBack, L"Back");
  // Runs its own message loop: the movie plays on and may even lose its window meanwhile. So the
  // commands below ask the engine for its state again, and Guarded's count keeps the object alive.
  UINT command =
      UINT(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr));
  menu.reset();
  switch (command) {
    case kMenuPlay:
      engine_.IsPlaying() ? engine_.Stop() : engine_.Play();
      break;
    case kMenuLoop:
      engine_.SetLooping(!engine_.IsLooping());
      break;
    case kMenuRewind:
      engine_.Rewind();
      break;
    case kMenuForward:
      engine_.StepForward();
      break;
    case kMenuBack:
      engine_.StepBack();
      break;
    default:
      return;
  }
  Refresh();
}

bool PlayerWindow::DeliverExternalCall(std::u16string_view request) {
  if (!window_) return false;
  // A transparent player is a popup and has an owner; an opaque one reports to its parent.
  HWND target = transparent_ ? GetWindow(window_, GW_OWNER) : GetParent(window_);
  if (!target) return false;
  // A view need not end in a null character; the copy does. It lives until SendMessageW returns,
  // so a receiver that wants the text later must copy it.
  std::u16string text(request);
  PlayerCallNotification n = {};
  n.header.hwndFrom = window_;
  n.header.idFrom = transparent_ ? 0 : UINT_PTR(GetDlgCtrlID(window_));
  n.header.code = kPlayerCallNotification;
  n.request = Wide(text);
  SendMessageW(target, WM_NOTIFY, n.header.idFrom, reinterpret_cast<LPARAM>(&n));
  // Means the request was sent, not that the receiver acted on it: the message's result is not
  // looked at. No member is used after the send, as the receiver may destroy the window.
  return true;
}

std::optional<std::vector<uint8_t>> PlayerWindow::FetchResource(std::u16string_view url) {
  std::u16string text(url);
  // Files are read directly only while no handler is registered. With handlers, a URL they all
  // decline gives null.
  if (control_.handlers.empty()) return ReadFileBytes(std::move(text));
  auto handlers = control_.handlers;  // a handler may add or remove handlers
  for (const auto& h : handlers) {
    ComPtr<IStream> stream;
    // The first handler to supply a stream settles the matter: if reading it fails, the others are
    // not asked.
    if (h.handler(h.context, Wide(text), stream.put()) == S_OK && stream) return ReadStream(stream.get());
  }
  return std::nullopt;
}

}  // namespace parlo::player
