// The display-mode service made at the end of a start: a DirectDraw object with its display-mode
// interface, the display modes enumerated, the normal cooperative level for the main form's
// window. Nothing reads the mode list; a DirectDraw that cannot be made or used fails the start.
#pragma once
#include <windows.h>
#include <ddraw.h>

#include <cstddef>

#include "support/win_handles_win.h"

namespace parlo {

class DisplayModeService {
 public:
  DisplayModeService() = default;
  DisplayModeService(const DisplayModeService&) = delete;
  DisplayModeService& operator=(const DisplayModeService&) = delete;
  ~DisplayModeService() { Release(); }

  // `window` may be none (a project without forms). False, with nothing kept, on any failure.
  bool Create(HWND window);
  void Release();
  bool created() const { return static_cast<bool>(modes_); }
  std::size_t modeCount() const { return modeCount_; }

 private:
  ComPtr<IDirectDraw> draw_;
  ComPtr<IDirectDraw2> modes_;
  std::size_t modeCount_ = 0;
};

// The process's one service, released when the screen-saver window is destroyed.
DisplayModeService& DisplayModes();

}  // namespace parlo
