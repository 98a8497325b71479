// The three functions the screen-saver library calls: the saver window's procedure, the
// configure dialog's procedure and the dialog class registration.
#include <windows.h>
#include <commctrl.h>

#include "package/movie_header.h"
#include "player/player_control_win.h"
#include "resources/resource_ids.h"
#include "shell/application_host_win.h"
#include "shell/display_mode_service_win.h"
#include "shell/screen_saver_library_win.h"

using namespace parlo;

LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      InitCommonControls();
      HINSTANCE instance = reinterpret_cast<CREATESTRUCTW*>(lParam)->hInstance;
      return Application().Start(instance, window) ? 0 : -1;
    }
    case WM_DESTROY:
      Application().Shutdown();
      DisplayModes().Release();
      return 0;
    default:
      return DefScreenSaverProc(window, message, wParam, lParam);
  }
}

namespace {

void ShowConfigurationPreview(HWND dialog) {
  // Without a player control the dialog simply shows no preview.
  player::PlayerControlHandle control =
      player::LoadPlayerControl(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)));
  auto movie = Application().GetConfigurationMovie();
  if (!movie || movie->empty()) return;
  // White unless the movie names its colour: a header that cannot be read leaves `header` as it is.
  MovieHeader header;
  static_cast<void>(MovieHeaderReader::Instance().ReadHeader(movie->data(), movie->size(), header));
  RECT area;
  GetWindowRect(GetDlgItem(dialog, IDC_PREVIEW_FRAME), &area);
  POINT corner = {area.left, area.top};
  ScreenToClient(dialog, &corner);
  HWND preview =
      player::CreatePlayer(control, 0, WS_CHILD | WS_VISIBLE | player::kTransparentPlayerStyle, corner.x,
                           corner.y, area.right - area.left, area.bottom - area.top, dialog);
  if (!preview) return;
  player::PlayerPutMovieFromMemory(preview, movie->data(), movie->size());
  player::PlayerPutBackgroundColor(preview, (header.red << 16) | (header.green << 8) | header.blue);
  ShowWindow(preview, SW_SHOW);
  UpdateWindow(preview);
}

}  // namespace

BOOL WINAPI ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ShowConfigurationPreview(dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam) == IDOK);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL WINAPI RegisterDialogClasses(HANDLE) { return TRUE; }
