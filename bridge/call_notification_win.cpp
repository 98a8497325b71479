#include "bridge/call_notification_win.h"

#include "support/wide_text.h"

namespace parlo {

bool HandlePlayerCallNotify(const NMHDR* header, HWND playerWindow, CommandBridge& bridge,
                            PlayerOperations& player) {
  if (!header || !playerWindow || header->hwndFrom != playerWindow || header->code != kPlayerCallNotifyCode) return false;
  const auto* notify = reinterpret_cast<const PlayerCallNotify*>(header);
  const std::u16string answer = bridge.HandleCall(FromWide(notify->request));
  player.SetReturnValue(u"<string>" + answer + u"</string>");
  return true;
}

}  // namespace parlo
