// The road of one ExternalInterface call from the movie: the player's WM_NOTIFY to its form's host
// window, answered through the player before the notification returns.
#pragma once
#include <windows.h>

#include "bridge/command_bridge.h"
#include "bridge/player_operations.h"

namespace parlo {

// For a form's window procedure on WM_NOTIFY. A player call notification (code 5114, laid out as
// player::PlayerCallNotification) from `playerWindow` is handed to the bridge and its answer,
// wrapped in "<string>" and "</string>", given to `answerTo`: the result is true and the procedure
// returns 1. Anything else is left to the default handling.
bool HandlePlayerCallNotify(const NMHDR* header, HWND playerWindow, CommandBridge& bridge,
                            PlayerOperations& answerTo);

}  // namespace parlo
