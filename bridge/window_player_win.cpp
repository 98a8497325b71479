/*
 * Passes the bridge's player operations on to a player window, converting the text to wide strings
 * and back and turning the player's yes or no into a result code.
 */
#include "bridge/window_player_win.h"

#include <string>

#include "player/player_control_win.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

std::int32_t ResultOf(bool ok) { return ok ? S_OK : WindowPlayer::kFailed; }

}  // namespace

std::int32_t WindowPlayer::CallFunction(std::u16string_view request, std::u16string& reply,
                                        std::size_t replyCapacity) {
  std::wstring answer;
  const bool ok = player::PlayerCallFunction(player_, Wide(std::u16string(request)), answer);
  // The capacity counts a terminator: 1024 keeps at most 1023 characters, and 0 or 1 keeps none.
  // The reply is overwritten even when the call fails.
  reply = FromWide(std::wstring_view(answer).substr(0, replyCapacity ? replyCapacity - 1 : 0));
  return ResultOf(ok);
}

std::int32_t WindowPlayer::SetVariable(std::u16string_view name, std::u16string_view value) {
  return ResultOf(
      player::PlayerSetVariable(player_, Wide(std::u16string(name)), Wide(std::u16string(value))));
}

std::int32_t WindowPlayer::SetReturnValue(std::u16string_view value) {
  return ResultOf(player::PlayerSetReturnValue(player_, Wide(std::u16string(value))));
}

}  // namespace parlo
