#include "shell/display_mode_service_win.h"

#include <ddraw.h>

namespace parlo {
namespace {
HRESULT WINAPI CountMode(LPDDSURFACEDESC, LPVOID count) {
  ++*static_cast<std::size_t*>(count);
  return DDENUMRET_OK;
}
}  // namespace

bool DisplayModeService::Create(HWND window) {
  Release();
  if (FAILED(DirectDrawCreate(nullptr, &draw_, nullptr)) || !draw_) {
    draw_ = nullptr;
    return false;
  }
  bool ok = SUCCEEDED(draw_->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&modes_))) && modes_ &&
            SUCCEEDED(modes_->EnumDisplayModes(0, nullptr, &modeCount_, CountMode)) &&
            SUCCEEDED(modes_->SetCooperativeLevel(window, DDSCL_NORMAL));
  if (!ok) Release();
  return ok;
}

void DisplayModeService::Release() {
  if (modes_) modes_->Release();
  if (draw_) draw_->Release();
  modes_ = nullptr;
  draw_ = nullptr;
  modeCount_ = 0;
}

DisplayModeService& DisplayModes() {
  static DisplayModeService service;
  return service;
}

}  // namespace parlo
