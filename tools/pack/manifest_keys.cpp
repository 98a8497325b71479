/*
 * Two constant tables describe the keys of the manifest root and of one form, and two accessors
 * hand them out as spans. Within each table the rows keep stream order, and their version numbers
 * never fall from one row to the next. The word lists stand first because a row takes both its
 * range and a pointer from them. Those lists are vectors, so the tables are filled when the
 * program starts, in the order written here; a static initialiser in another source file must not
 * read them.
 */
#include "tools/pack/manifest_keys.h"

#include "package/form_definition.h"
#include "package/project_package.h"

namespace parlo::pack {
namespace {

// The numbers in each word list have to rise from first to last, because WordsRange takes its
// bounds from the two ends. A word added in the middle with a larger number would leave that
// number outside the range.
const EnumWords kApplicationTypes = {{"none", 0}, {"screensaver", 1}, {"kiosk", 2}};
const EnumWords kUnits = {{"pixels", 0}, {"percent", 1}};
const EnumWords kWindowModes = {{"normal", 0}, {"translucent", 1}, {"shaped", 2}, {"transparent", 3}};
const EnumWords kStyles = {{"standard", 0},     {"sizeablestandard", 1}, {"tool", 2},
                           {"sizeabletool", 3}, {"dialog", 4},           {"noborder", 5}};
const EnumWords kStates = {{"normal", 0}, {"minimized", 1}, {"maximized", 2}};
const EnumWords kButtonModes = {{"send", 0}, {"ignore", 1}, {"drag", 2}};

// Window coordinates and sizes stay within what the window system takes.
constexpr Range kCoordinate = {-32768, 32767};
// Shares the upper bound of kCoordinate but starts at 0: -1 is a valid x and not a valid width.
constexpr Range kSize = {0, 32767};
constexpr Range kNonNegative = {0, std::numeric_limits<std::int32_t>::max()};
// Keeps the defaults of Range, which span the whole 32-bit signed range.
constexpr Range kAny = {};

// For kStyles this gives {0, 5}. The list must not be empty, as front() and back() need an
// element.
Range WordsRange(const EnumWords& words) { return {words.front().second, words.back().second}; }

using K = KeyKind;

// A row that stops after its kind gets the full 32-bit range and no words. A row with words
// carries the range of the same list, so the two have to be changed together.
const ManifestKey kRoot[] = {
    {"formatVersion", 1, K::kVersion, {1, kNewestFormatVersion}},
    {"applicationType", 1, K::kNumber, WordsRange(kApplicationTypes), &kApplicationTypes},
    {"title", 1, K::kText},
    {"reservedText1", 1, K::kText},
    {"trayIconAtStart", 1, K::kFlag},
    {"taskbarButton", 1, K::kFlag},
    {"splashEnabled", 1, K::kFlag},
    {"reservedText2", 1, K::kText},
    {"splashWidth", 1, K::kNumber, kSize},
    {"splashHeight", 1, K::kNumber, kSize},
    {"splashDuration", 1, K::kNumber, kNonNegative},
    {"forms", 1, K::kForms},
    {"extensionModules", 2, K::kFileList},
    {"projectStrings", 3, K::kValueMap},
    {"embeddedFiles", 4, K::kFileMap},
    {"reservedList", 5, K::kValueList},
    {"reservedNumbers", 5, K::kNumberList, kAny},
    {"reservedFlag1", 5, K::kFlag},
    {"reservedText3", 5, K::kText},
    {"passwordRequired", 5, K::kFlag},
    {"reservedNumber5", 5, K::kNumber, kAny},
    {"splashImage", 6, K::kPackedFile},
    {"password", 7, K::kText},
    {"trayIconImage", 8, K::kPackedFile},
    {"projectVariables", 9, K::kValueMap},
    {"reservedTexts", 10, K::kTextList},
    {"reservedFlag2", 11, K::kFlag},
};

// The first versions here count record versions, not format versions: "title" belongs to forms
// from record version 6, whatever the root's formatVersion is.
const ManifestKey kForm[] = {
    {"recordVersion", 1, K::kVersion, {1, kNewestRecordVersion}},
    {"name", 1, K::kText},
    {"centred", 1, K::kFlag},
    {"x", 1, K::kNumber, kCoordinate},
    {"y", 1, K::kNumber, kCoordinate},
    {"sizeUnit", 1, K::kNumber, WordsRange(kUnits), &kUnits},
    {"width", 1, K::kNumber, kSize},
    {"height", 1, K::kNumber, kSize},
    {"windowMode", 1, K::kNumber, WordsRange(kWindowModes), &kWindowModes},
    {"styleIndex", 1, K::kNumber, WordsRange(kStyles), &kStyles},
    {"maximizeBox", 1, K::kFlag},
    {"minimizeBox", 1, K::kFlag},
    {"systemMenu", 1, K::kFlag},
    {"initialState", 1, K::kNumber, WordsRange(kStates), &kStates},
    {"scaleContent", 1, K::kFlag},
    {"keepAspect", 1, K::kFlag},
    {"visible", 1, K::kFlag},
    {"topmost", 1, K::kFlag},
    {"reservedNumber1", 1, K::kNumber, kAny},
    {"reservedNumber2", 1, K::kNumber, kAny},
    {"alpha", 1, K::kNumber, {0, 255}},
    {"reservedNumber3", 1, K::kNumber, kAny},
    {"fadeIn", 1, K::kNumber, {0, 1}},
    {"fadeOut", 1, K::kNumber, {0, 1}},
    {"reservedText", 1, K::kText},
    {"escCloses", 1, K::kFlag},
    {"altF4Closes", 1, K::kFlag},
    {"movie", 1, K::kFile},
    {"maskBitmap", 2, K::kPackedFile},
    {"backgroundColour", 3, K::kColour, {0, 0xFFFFFF}},
    {"titleBarHidden", 4, K::kFlag},
    {"leftButtonMode", 5, K::kNumber, WordsRange(kButtonModes), &kButtonModes},
    {"middleButtonMode", 5, K::kNumber, WordsRange(kButtonModes), &kButtonModes},
    {"rightButtonMode", 5, K::kNumber, WordsRange(kButtonModes), &kButtonModes},
    {"title", 6, K::kText},
    {"positionUnit", 7, K::kNumber, WordsRange(kUnits), &kUnits},
    {"previewMovie", 8, K::kFile},
    {"configurationMovie", 8, K::kFile},
    {"fixedMovieSize", 9, K::kFlag},
    {"surroundColour", 9, K::kColour, {0, 0xFFFFFF}},
    {"fixedWidth", 10, K::kNumber, kSize},
    {"fixedHeight", 10, K::kNumber, kSize},
    {"movieKey", 11, K::kBoolean},
    {"movieVersion", 12, K::kNumber, {0, 255}},
};

}  // namespace

// The span refers to a static array, so callers may keep it without copying the rows.
std::span<const ManifestKey> RootKeys() { return kRoot; }
std::span<const ManifestKey> FormKeys() { return kForm; }

}  // namespace parlo::pack
