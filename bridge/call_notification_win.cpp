/*
 * Answers a player's call inside the notification itself: the request goes through the bridge and
 * the encoded answer straight back to the player.
 */
#include "bridge/call_notification_win.h"

#include "player/player_control_win.h"
#include "support/wide_text_win.h"

namespace parlo {

bool HandlePlayerCallNotify(const NMHDR* header, HWND playerWindow, CommandBridge& bridge,
                            PlayerOperations& answerTo) {
  // Window and code must both match before the cast below, since other notifications have a
  // different layout behind the header.
  if (!header || !playerWindow || header->hwndFrom != playerWindow ||
      header->code != player::kPlayerCallNotification)
    return false;
  const auto* notify = reinterpret_cast<const player::PlayerCallNotification*>(header);
  const std::u16string answer = bridge.HandleCall(FromWide(notify->request));
  answerTo.SetReturnValue(u"<string>" + answer + u"</string>");
  return true;
}

}  // namespace parlo
