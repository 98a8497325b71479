// Calls into the movie: events and named functions, on the ExternalInterface road for movies that
// announced themselves EI-ready, otherwise through the movie variable the movie watches. Nothing is
// queued; a call the movie does not take is lost.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "bridge/player_operations.h"
#include "parlo/extension.h"

namespace parlo {

// The two things delivery reads of a form. `player` is null when the form has no player window.
struct MovieTarget {
  bool eiReady = false;
  PlayerOperations* player = nullptr;
};

inline constexpr std::u16string_view kCallVariable = u"qov.__callFunction";
inline constexpr std::u16string_view kDispatchEventName = u"qov.__dispatchEvent";
inline constexpr std::size_t kReplyCapacity = 1024;

// Hands a request to the player; the reply is discarded. True also without a player.
bool InvokeXml(PlayerOperations* player, std::u16string_view request);
// Sets the call variable to name + "!}}v{}!" + joined arguments; true when the player accepted it.
bool SetCallVariable(PlayerOperations* player, std::u16string_view name, std::u16string_view joinedArguments);

// Splits `argumentText` at `separator` and delivers the call; "qov.__dispatchEvent" always takes the
// variable road. Answers whether the chosen road reported success.
bool SendEvent(const MovieTarget& target, std::u16string_view name, std::u16string_view argumentText,
               std::u16string_view separator);
// The same delivery through a form's own interface (InvokeXml and SetCallVariable), for callers that
// see a form only as FormInterface.
bool SendEvent(FormInterface& form, std::u16string_view name, std::u16string_view argumentText,
               std::u16string_view separator);
void CallMovieFunction(const MovieTarget& target, std::u16string_view name, std::u16string_view argumentText,
                       std::u16string_view separator);

}  // namespace parlo
