// What the bridge needs of a form's player. Result codes follow the control's convention: a
// negative code is a failure.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parlo {

class PlayerOperations {
 public:
  virtual ~PlayerOperations() = default;
  // Calls a function the movie registered with ExternalInterface; the reply is cut to
  // `replyCapacity` - 1 code units.
  virtual std::int32_t CallFunction(std::u16string_view request, std::u16string& reply,
                                    std::size_t replyCapacity) = 0;
  virtual std::int32_t SetVariable(std::u16string_view name, std::u16string_view value) = 0;
  // Answers the ExternalInterface call that is waiting in the movie.
  virtual std::int32_t SetReturnValue(std::u16string_view value) = 0;
};

}  // namespace parlo
