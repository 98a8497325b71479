// The road of one ExternalInterface call from the movie: the player's WM_NOTIFY to its form's host
// window, answered through the player before the notification returns.
#pragma once
#include <windows.h>

#include "bridge/command_bridge.h"
#include "bridge/player_operations.h"

namespace parlo {

inline constexpr UINT kPlayerCallNotifyCode = 5114;

// What the player sends: the header, then a pointer to the zero-terminated request text.
struct PlayerCallNotify {
  NMHDR header;
  const wchar_t* request;
};

// For a form's window procedure on WM_NOTIFY. A 5114 notification from `playerWindow` is handed
// to the bridge and its answer, wrapped in "<string>" and "</string>", given to the player: the
// answer is true and the procedure returns 1. Anything else is left to the default handling.
bool HandlePlayerCallNotify(const NMHDR* header, HWND playerWindow, CommandBridge& bridge,
                            PlayerOperations& player);

}  // namespace parlo
