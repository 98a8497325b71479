// The bridge's player operations on one player window of the player control.
#pragma once
#include <windows.h>

#include "bridge/player_operations.h"

namespace parlo {

class WindowPlayer final : public PlayerOperations {
 public:
  static constexpr std::int32_t kFailed = static_cast<std::int32_t>(E_FAIL);

  explicit WindowPlayer(HWND player) : player_(player) {}

  std::int32_t CallFunction(std::u16string_view request, std::u16string& reply,
                            std::size_t replyCapacity) override;
  std::int32_t SetVariable(std::u16string_view name, std::u16string_view value) override;
  std::int32_t SetReturnValue(std::u16string_view value) override;

 private:
  HWND player_;
};

}  // namespace parlo
