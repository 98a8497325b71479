// One player window and the engine inside it (the host side of player_control_win.h).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/player.h"
#include "player/player_control_win.h"
#include "support/win_handles_win.h"

namespace parlo::player {

struct ResourceHandlerEntry {
  PlayerResourceCookie cookie;
  PlayerResourceHandler handler;
  void* context;
};

struct PlayerControl {
  HINSTANCE instance = nullptr;
  ATOM windowClass = 0;
  ATOM stageClass = 0;
  UINT operationMessage = 0;  // carries an operation to the player's own thread
  std::vector<ResourceHandlerEntry> handlers;
  PlayerResourceCookie nextCookie = 1;
};

class PlayerWindow final : public PlayerContainer {
 public:
  static HWND Create(PlayerControl& control, DWORD exStyle, DWORD style, int x, int y, int width, int height,
                     HWND parent);
  // The player window of a player window or its inner window; null for any other window.
  static HWND PlayerOf(PlayerControl& control, HWND window);
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK StageProc(HWND, UINT, WPARAM, LPARAM);

  HWND Window() const { return window_; }
  HWND Inner() const { return stage_ ? stage_ : window_; }
  bool Transparent() const { return transparent_; }
  Player& Engine() { return engine_; }

  bool SetWMode(std::wstring_view mode);
  bool SetOpacity(int alpha);
  int Opacity() const { return opacity_; }
  void EnableContextMenu(bool enabled) { contextMenu_ = enabled; }
  // After any operation that may change what is shown or how fast it plays.
  void Refresh();

  bool DeliverExternalCall(std::u16string_view request) override;
  std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view url) override;

 private:
  PlayerWindow(PlayerControl& control, bool transparent);
  LRESULT Guarded(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // Mouse and keyboard messages of the painting window, to the engine.
  void Forward(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  // Brings buffer_ to this size and the stage's current frame; the regions that changed.
  std::vector<render::IntRect> Render(int width, int height);
  void PaintTo(HDC dc, int width, int height);
  // An opaque player's next frame, drawn and its changed regions invalidated.
  void RenderOpaque();
  // Hands the stage to UpdateLayeredWindow, or, unless `always`, only when it changed; false
  // when the system refused it.
  bool UpdateLayered(bool always);
  void ShowContextMenu(HWND hwnd, LPARAM lp);
  void RestartTimer();

  PlayerControl& control_;
  Player engine_;
  HWND window_ = nullptr;
  HWND stage_ = nullptr;
  bool transparent_;
  bool contextMenu_ = false;
  int opacity_ = 255;
  UINT timerMs_ = 0;
  int depth_ = 0;      // messages of this player being handled, nested
  bool gone_ = false;  // the window is destroyed; delete when depth_ returns to 0
  PixelBuffer buffer_;

  // The transparent player's bitmap, kept between frames while the size stays.
  struct LayeredSurface {
    // In this order, so that the bitmap is selected out before it and then the DC are deleted.
    ScopedMemoryDc dc;
    ScopedBitmap bitmap;
    ScopedSelection selection;
    void* bits = nullptr;
    int width = 0, height = 0;
    bool Matches(int w, int h) const { return dc && w == width && h == height; }
    bool Ensure(int w, int h);
    void Release();
  };
  LayeredSurface surface_;
};

}  // namespace parlo::player
