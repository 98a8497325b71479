/*
 * Delivers calls to the movie on one of two roads, chosen mainly by the eiReady flag. Events for a
 * ready movie go to a single callback function, with name and arguments joined into one string;
 * otherwise the same joined text is put into a movie variable. CallMovieFunction differs on the
 * ready road: it names the function itself and gives each argument its own string element.
 */
#include "bridge/event_delivery.h"

#include "bridge/argument_list.h"
#include "bridge/bridge_text.h"
#include "bridge/text_tools.h"

namespace parlo {
namespace {

using bridge_text::kOutboundSeparator;

// Exchanges the caller's separator for the movie's: "a|b" split at "|" becomes "a!}}v{}!b".
std::u16string JoinedArguments(std::u16string_view argumentText, std::u16string_view separator) {
  return TextTools::Join(TextTools::Split(argumentText, separator), kOutboundSeparator);
}

std::u16string EventCallbackRequest(std::u16string_view name, std::u16string_view joined) {
  std::u16string request = u"<invoke name=\"QOVAS3EVENTCALLBACK\"><arguments><string>";
  request.append(name).append(kOutboundSeparator).append(joined).append(u"</string></arguments></invoke>");
  return request;
}

bool TakesCallback(bool eiReady, std::u16string_view name) { return eiReady && name != kDispatchEventName; }

}  // namespace

bool InvokeXml(PlayerOperations* player, std::u16string_view request) {
  if (!player) return true;
  std::u16string reply;
  // The player's result code is not passed on, so true does not tell whether the movie took the
  // call.
  player->CallFunction(request, reply, kReplyCapacity);
  return true;
}

bool SetCallVariable(PlayerOperations* player, std::u16string_view name,
                     std::u16string_view joinedArguments) {
  // Unlike in InvokeXml, a missing player counts as failure here.
  if (!player) return false;
  std::u16string value(name);
  value.append(kOutboundSeparator).append(joinedArguments);
  return player->SetVariable(kCallVariable, value) >= 0;
}

bool SendEvent(const MovieTarget& target, std::u16string_view name, std::u16string_view argumentText,
               std::u16string_view separator) {
  const std::u16string joined = JoinedArguments(argumentText, separator);
  if (TakesCallback(target.eiReady, name))
    return InvokeXml(target.player, EventCallbackRequest(name, joined));
  return SetCallVariable(target.player, name, joined);
}

bool SendEvent(FormInterface& form, std::u16string_view name, std::u16string_view argumentText,
               std::u16string_view separator) {
  const std::u16string joined = JoinedArguments(argumentText, separator);
  // The temporary string lives until the whole expression ends, so its pointer is valid for the
  // length of the call.
  if (TakesCallback(form.eiReady, name)) return form.InvokeXml(ToExt(EventCallbackRequest(name, joined)));
  // `name` is copied into a string first because a view need not end in a null.
  return form.SetCallVariable(ToExt(std::u16string(name)), ToExt(joined));
}

void CallMovieFunction(const MovieTarget& target, std::u16string_view name, std::u16string_view argumentText,
                       std::u16string_view separator) {
  if (!target.eiReady) {
    SetCallVariable(target.player, name, JoinedArguments(argumentText, separator));
    return;
  }
  std::u16string request = u"<invoke name=\"";
  request.append(name).append(u"\" returntype=\"xml\"><arguments>");
  // "1|2" split at "|" becomes two string elements, "1" and "2", in that order.
  for (const auto& piece : TextTools::Split(argumentText, separator))
    request.append(u"<string>").append(piece).append(u"</string>");
  request.append(u"</arguments></invoke>");
  InvokeXml(target.player, request);
}

}  // namespace parlo
