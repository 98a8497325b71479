// The markers, escapes and codings of the text exchanged with the movie.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace parlo::bridge_text {

inline constexpr std::u16string_view kArgumentMarker = u"<{parlo}>";
inline constexpr std::u16string_view kEscapedArgumentMarker = u"&lt;{parlo}&gt;";
inline constexpr std::u16string_view kOutboundSeparator = u"!}}v{}!";
inline constexpr std::u16string_view kFieldSeparator = u"{}";
inline constexpr std::u16string_view kValueSeparator = u"<{z}>";
inline constexpr std::u16string_view kItemTerminator = u"<{!z!}>";
inline constexpr std::u16string_view kClassSeparator = u"<{!!z!!}>";
inline constexpr std::u16string_view kEntryTerminator = u"<{!z!!}>";

// The argument text of a call as the movie's script library wrote it, decoded to the argument list:
// text before the marker is ignored, no marker gives no argument, and every movie-side escape is
// undone (including the entity and "@amp@" steps the dispatcher adds).
std::vector<std::u16string> ParseArguments(std::u16string_view argumentText);

// The result of a command as it is answered to the movie. Backslashes are doubled for movies that
// read the answer through the loader's variable road (registered forms not yet EI-ready).
std::u16string EncodeResult(std::u16string_view result, bool doubleBackslashes);

// Six zero-padded digits, as the movie and the loader movie expect form ids ("%.6d").
std::u16string FormatFormId(int id);

}  // namespace parlo::bridge_text
