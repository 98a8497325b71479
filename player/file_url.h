// Movie addresses as scripts see them: a movie played from a file shows a "file:" URL as its
// _url (the drive's colon written "|", separators "/", characters outside the URL set escaped)
// and a "file:" URL a script asks to load names that file again. Escapes are those of the text's
// UTF-8 bytes, as the movie's unescape reads them.
#pragma once
#include <string>
#include <string_view>

namespace parlo::player {

// Whether the text begins with a URL scheme ("http:", "file:"; a drive letter is none).
bool HasUrlScheme(std::u16string_view url);
// The level's address as _url shows it: paths and "file:" URLs become "file:///" URLs of one
// form, other URLs stay as they are, an empty address stays empty.
std::u16string MovieUrlOf(std::u16string_view address);
bool IsFileUrl(std::u16string_view url);
// The file a "file:" URL names: escapes decoded (as FlashVars are, "+" kept), "\" and "/" both separators,
// "C|" or "C:" a drive, four slashes a share; without a drive the path is rooted at "/".
std::u16string PathOfFileUrl(std::u16string_view url);

}  // namespace parlo::player
