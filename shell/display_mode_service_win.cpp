/*
 * Creating the service is one chain of DirectDraw calls that either completes or is undone as a
 * whole, so created() is true only after full success.
 */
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
  // The && chain stops at the first failure, so later steps never use an interface that was not
  // obtained.
  bool ok = SUCCEEDED(DirectDrawCreate(nullptr, draw_.put(), nullptr)) && draw_ &&
            SUCCEEDED(draw_->QueryInterface(IID_IDirectDraw2, modes_.putVoid())) && modes_ &&
            SUCCEEDED(modes_->EnumDisplayModes(0, nullptr, &modeCount_, CountMode)) &&
            SUCCEEDED(modes_->SetCooperativeLevel(window, DDSCL_NORMAL));
  if (!ok) Release();
  return ok;
}

void DisplayModeService::Release() {
  modes_.reset();
  draw_.reset();
  modeCount_ = 0;
}

DisplayModeService& DisplayModes() {
  static DisplayModeService service;
  return service;
}

}  // namespace parlo
