// The files a form of version 8 or lower plays through, and the loader movie patched with its
// form id, and where the movie's own requests for outside resources are read from.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlo {

inline constexpr std::string_view kLoaderPlaceholder = "!}id}!";

// "~swd" + (form id + 1) + extension (".dat" or ".swf") in `folder`, joined with "\".
std::u16string SwdFilePath(std::u16string_view folder, std::int32_t formId, std::u16string_view extension);

// Overwrites the first placeholder with the first six characters of the form id as the bridge
// formats it for movies ("%.6d"); false (bytes unchanged) when the movie holds no placeholder.
bool PatchLoaderMovie(std::vector<std::uint8_t>& loader, std::int32_t formId);

// The host word of the virtual URL prefix: "http://parlo/sub/a.swf" names "sub\a.swf" beside the
// execution path.
inline constexpr std::u16string_view kVirtualUrlPrefix = u"http://parlo/";

// The file a requested resource URL is read from. The virtual prefix and "file://" URLs are put
// under the execution path; a "file://" URL that names an absolute path (a drive or a UNC share,
// as the loader movie asks for its "~swdN.dat") is that path. Any other URL is a path as it is.
std::u16string ResourcePath(std::u16string_view url, std::u16string_view executionPath);

}  // namespace parlo
