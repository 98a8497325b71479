// The application object's portable pieces: project texts by name, the FlashVars text handed to
// start-time forms, and the definition of a form the movie creates at run time.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/module_services.h"
#include "package/form_definition.h"
#include "package/project_package.h"

namespace parlo {

// The decrypted text of the named value, or "qov_notfound" (kNotFoundText).
std::u16string ProtectedText(const ProjectPackage::ValueMap& values, std::u16string_view name);

// Every value as name "=" text, joined by "&", in the map's key order; empty for an empty map.
// Names and texts go in as they are: the player decodes the pairs.
std::u16string JoinFlashVars(const ProjectPackage::ValueMap& values);

// A run-time form: the given place and size in pixels, not centred, the window mode and style
// index named by `style` ("standard" ... "noborder", "transparent"; anything else "standard"),
// caption buttons and system menu on, content scaled, visible, opaque, Alt+F4 closing it.
FormDefinition RuntimeFormDefinition(std::u16string_view name, std::int32_t x, std::int32_t y,
                                     std::int32_t width, std::int32_t height, std::u16string_view style);

}  // namespace parlo
