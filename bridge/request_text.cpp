/*
 * Finds the call's name and its first two string elements by plain text search. Name and elements
 * are searched for separately, so one can be missing without losing the other.
 */
#include "bridge/request_text.h"

namespace parlo {
namespace {

constexpr std::u16string_view kOpen = u"<string>";
constexpr std::u16string_view kClose = u"</string>";
constexpr auto npos = std::u16string_view::npos;

// The string element that starts at or after `from`; `next` is set past its closing tag.
std::u16string_view StringElement(std::u16string_view request, std::size_t from, std::size_t& next) {
  // Staying at npos tells the caller that no complete element was found; an element that is merely
  // empty sets a position.
  next = npos;
  const std::size_t open = request.find(kOpen, from);
  if (open == npos) return {};
  const std::size_t start = open + kOpen.size();
  const std::size_t close = request.find(kClose, start);
  if (close == npos) return {};
  next = close + kClose.size();
  return request.substr(start, close - start);
}

}  // namespace

bool IsQovRequest(std::u16string_view request) { return request.find(u"qov.") != npos; }

CallPieces CutRequest(std::u16string_view request) {
  CallPieces pieces;
  const std::size_t first = request.find(u'"');
  // The check is needed because npos + 1 wraps to 0 and would search from the start again.
  const std::size_t second = first == npos ? npos : request.find(u'"', first + 1);
  if (second != npos) pieces.name = request.substr(first + 1, second - first - 1);
  std::size_t next;
  pieces.formIdText = StringElement(request, 0, next);
  // The start is passed by value, so resetting `next` inside the callee does not disturb it.
  if (next != npos) pieces.argumentText = StringElement(request, next, next);
  return pieces;
}

}  // namespace parlo
