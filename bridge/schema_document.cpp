/*
 * Builds the one text that tells a movie which classes exist and which properties each has, with
 * type, access word and value. Registered extension modules come first, then the fixed entries of
 * kEntries in table order. The entries draw their rows from kRows by count, through a cursor that
 * only moves forward, so the two tables must be changed together. Values are either literals from
 * the tables or are asked of SystemValues while the text is built. The markers are written here
 * unescaped; the dispatcher encodes the finished text like its other answers.
 */
#include "bridge/schema_document.h"

#include <iterator>
#include <string_view>

#include "bridge/bridge_text.h"
#include "bridge/text_tools.h"
#include "support/text_conversion.h"

namespace parlo {
namespace {

using namespace bridge_text;

// Decides whether a row has a value column and where its text comes from. `literal` is used for
// kLiteral alone and `csidl` for kFolder alone; the other kinds ignore both. A new kind needs its
// own case in Current::Of, since without one the value column would be written but stay empty.
enum class Value {
  kNone,           // three columns
  // An empty literal still counts as a value: the row of "GlobalVariables" keeps its fourth column
  // with nothing in it.
  kLiteral,        // four columns, fixed default
  kProgramFolder,  // folder of the executable, backslashes doubled
  kProgramFile,
  // Screen sizes are written as decimal numbers in pixels of the primary screen, as SystemValues
  // reports them; a bridge without system values reports 0.
  kScreenWidth,
  kScreenHeight,
  kTempFolder,  // as the system gives it
  kFolder,      // shell folder + one backslash
};

// The tables fill rows by position, so the order of the fields matters, and a new field belongs at
// the end with a default. The views point at string literals, which live as long as the program.
struct Row {
  std::u16string_view name, type, access;
  Value value;
  // Left out by the rows whose value is computed; folder rows spell it as an empty text only to
  // reach `csidl` behind it.
  std::u16string_view literal = {};
  // The "desktop" row uses 0 as its real folder number, so 0 cannot serve as a sign for "no
  // folder"; `value` alone tells whether the number counts.
  int csidl = 0;
};

// Holds no link to its rows: which ones it gets follows from the sum of the counts before it.
// Entries 1 to 10 take 48 rows together, so "Application" with its 6 gets kRows[48] to kRows[53],
// and "System" starts at kRows[54] because the two entries between them take none.
struct Entry {
  std::u16string_view name;
  // A bare entry is written as its name and kEntryTerminator alone. That is not the same as an
  // entry with zero rows: "Menu" still gets kClassSeparator after its name, while "Dialogs" does
  // not.
  bool bare;
  // Counts the rows taken from kRows only; the geometry rows come on top. "@Browser" has 7 here
  // but 12 rows in the document.
  int rows;
  bool geometry = false;  // starts with the rows of kGeometryRows
};

// The position and size rows every embedded-object class starts with.
constexpr Row kGeometryRows[] = {
    Row{u"id", u"integer", u"set", Value::kLiteral, u"-1"},
    Row{u"width", u"integer", u"getset", Value::kLiteral, u"300"},
    Row{u"height", u"integer", u"getset", Value::kLiteral, u"200"},
    Row{u"x", u"integer", u"getset", Value::kLiteral, u"0"},
    Row{u"y", u"integer", u"getset", Value::kLiteral, u"0"},
};

// Rows of every entry, in entry order; each entry takes its `rows` from here in turn.
constexpr Row kRows[] = {
    // 1
    Row{u"", u"string", u"ppsv", Value::kLiteral, u""},
    // 2
    Row{u"url", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"true"},
    Row{u"source", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"title", u"string", u"get", Value::kLiteral, u"0"},
    Row{u"isBusy", u"boolean", u"get", Value::kLiteral, u"false"},
    Row{u"favorites", u"array", u"get", Value::kLiteral, u"[]"},
    Row{u"userAgent", u"string", u"set", Value::kLiteral, u"0"},
    // 3
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"true"},
    // 4
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"true"},
    Row{u"duration", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"position", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"balance", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"volume", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"isInstalled", u"boolean", u"getset", Value::kLiteral, u"true"},
    Row{u"canSeek", u"boolean", u"getset", Value::kLiteral, u"false"},
    Row{u"canScan", u"boolean", u"getset", Value::kLiteral, u"false"},
    // 5
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"duration", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"position", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"currentMarker", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"volume", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"balance", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"markerCount", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"source", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"mediaName", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"mediaWidth", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"mediaHeight", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"isInstalled", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"canSeek", u"boolean", u"getset", Value::kLiteral, u"false"},
    Row{u"canScan", u"boolean", u"getset", Value::kLiteral, u"false"},
    // 6
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"duration", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"position", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"isInstalled", u"boolean", u"getset", Value::kLiteral, u"0"},
    // 7
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"duration", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"position", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"isInstalled", u"boolean", u"getset", Value::kLiteral, u"0"},
    // 8
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"bgcolor", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"currentFrame", u"string", u"getset", Value::kLiteral, u"0"},
    // 9
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"scrollbars", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"toolbar", u"string", u"getset", Value::kLiteral, u"0"},
    // 10
    Row{u"visible", u"boolean", u"getset", Value::kLiteral, u"0"},
    Row{u"scrollbars", u"string", u"getset", Value::kLiteral, u"0"},
    Row{u"toolbar", u"string", u"getset", Value::kLiteral, u"0"},
    // 11
    Row{u"title", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"isMinimized", u"boolean", u"get", Value::kLiteral, u" "},
    Row{u"path", u"string", u"ppsv", Value::kProgramFolder},
    Row{u"pathUnicode", u"string", u"ppsv", Value::kProgramFolder},
    Row{u"filename", u"string", u"ppsv", Value::kProgramFile},
    Row{u"filenameUnicode", u"string", u"ppsv", Value::kProgramFile},
    // 12
    // 13
    // 14
    Row{u"localTime", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"CPUSpeed", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"RAMSize", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"computerOwner", u"string", u"get", Value::kLiteral, u" "},
    Row{u"computerCompany", u"string", u"get", Value::kLiteral, u" "},
    Row{u"computerName", u"string", u"get", Value::kLiteral, u" "},
    Row{u"isAdmin", u"boolean", u"get", Value::kLiteral, u" "},
    Row{u"servicePack", u"string", u"get", Value::kLiteral, u" "},
    Row{u"language", u"string", u"get", Value::kLiteral, u" "},
    Row{u"winVerString", u"string", u"get", Value::kLiteral, u" "},
    Row{u"winVerStringDetail", u"string", u"get", Value::kLiteral, u" "},
    Row{u"CDDrive", u"string", u"get", Value::kLiteral, u" "},
    Row{u"screenWidth", u"string", u"ppsv", Value::kScreenWidth},
    Row{u"screenHeight", u"string", u"ppsv", Value::kScreenHeight},
    Row{u"isUsingEI", u"string", u"ppsv", Value::kLiteral, u"true"},
    // 15
    Row{u"programs", u"string", u"ppsv", Value::kFolder, u"", 2},
    Row{u"programFiles", u"string", u"ppsv", Value::kFolder, u"", 38},
    Row{u"windows", u"string", u"ppsv", Value::kFolder, u"", 36},
    Row{u"system", u"string", u"ppsv", Value::kFolder, u"", 37},
    Row{u"temp", u"string", u"ppsv", Value::kTempFolder},
    Row{u"desktop", u"string", u"ppsv", Value::kFolder, u"", 0},
    Row{u"personal", u"string", u"ppsv", Value::kFolder, u"", 5},
    Row{u"favorites", u"string", u"ppsv", Value::kFolder, u"", 6},
    Row{u"startup", u"string", u"ppsv", Value::kFolder, u"", 7},
    Row{u"recent", u"string", u"ppsv", Value::kFolder, u"", 8},
    Row{u"fonts", u"string", u"ppsv", Value::kFolder, u"", 20},
    Row{u"history", u"string", u"ppsv", Value::kFolder, u"", 34},
    Row{u"cookies", u"string", u"ppsv", Value::kFolder, u"", 33},
    Row{u"network", u"string", u"ppsv", Value::kFolder, u"", 19},
    Row{u"startMenu", u"string", u"ppsv", Value::kFolder, u"", 11},
    Row{u"appData", u"string", u"ppsv", Value::kFolder, u"", 26},
    Row{u"commonAdminTools", u"string", u"ppsv", Value::kFolder, u"", 47},
    Row{u"commonAppData", u"string", u"ppsv", Value::kFolder, u"", 35},
    Row{u"commonPrograms", u"string", u"ppsv", Value::kFolder, u"", 23},
    Row{u"commonStartMenu", u"string", u"ppsv", Value::kFolder, u"", 22},
    Row{u"commonStartup", u"string", u"ppsv", Value::kFolder, u"", 24},
    Row{u"allUsersAppData", u"string", u"ppsv", Value::kFolder, u"", 35},
    Row{u"allUsersPrograms", u"string", u"ppsv", Value::kFolder, u"", 23},
    Row{u"allUsersStartMenu", u"string", u"ppsv", Value::kFolder, u"", 22},
    Row{u"allUsersStartup", u"string", u"ppsv", Value::kFolder, u"", 24},
    // 16
    Row{u"defaultDirectory", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"title", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"filterList", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"defaultExtension", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"buttonText", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"filterText", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"defaultFilename", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"allowMultiple", u"boolean", u"getset", Value::kLiteral, u" "},
    // 17
    // 18
    Row{u"defaultDirectory", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"title", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"filterList", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"defaultExtension", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"defaultFilename", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"allowMultiple", u"boolean", u"getset", Value::kLiteral, u" "},
    // 19
    // 20
    Row{u"iconHint", u"string", u"set", Value::kLiteral, u" "},
    Row{u"menuType", u"string", u"set", Value::kLiteral, u" "},
    // 21
    Row{u"menuType", u"string", u"set", Value::kLiteral, u" "},
    // 22
    Row{u"menuType", u"string", u"set", Value::kLiteral, u" "},
    // 23
    // 24
    // 25
    // 26
    // 27
    // 28
    // 29
    // 30
    // 31
    // 32
    // 33
    // 34
    // 35
    // 36
    // 37
    Row{u"IPAddress", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"isPresent", u"string", u"ppsv", Value::kLiteral, u"true"},
    // 38
    // 39
    Row{u"id", u"integer", u"set", Value::kLiteral, u"-1"},
    Row{u"initialDir", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"currentDir", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"isConnected", u"boolean", u"getset", Value::kLiteral, u" "},
    Row{u"account", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"async", u"boolean", u"getset", Value::kLiteral, u" "},
    Row{u"error", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"success", u"boolean", u"getset", Value::kLiteral, u" "},
    Row{u"loggerData", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"logger", u"string", u"set", Value::kLiteral, u" "},
    Row{u"isBusy", u"boolean", u"getset", Value::kLiteral, u" "},
    Row{u"lastReply", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"noop", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"passive", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"serverType", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"supportsResume", u"boolean", u"getset", Value::kLiteral, u" "},
    Row{u"timeout", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"transferMode", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"transferTime", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"bytesTransferred", u"string", u"getset", Value::kLiteral, u" "},
    // 40
    Row{u"id", u"string", u"@set", Value::kLiteral, u"0"},
    Row{u"type", u"string", u"@set", Value::kLiteral, u"standard"},
    Row{u"title", u"string", u"@getset", Value::kNone},
    Row{u"titleUnicode", u"string", u"@set", Value::kNone}, Row{u"alpha", u"number", u"getset", Value::kNone},
    Row{u"baseURL", u"string", u"getset", Value::kNone}, Row{u"bgColor", u"string", u"getset", Value::kNone},
    Row{u"isCreated", u"boolean", u"get", Value::kNone},
    Row{u"windowState", u"string", u"getset", Value::kNone}, Row{u"x", u"string", u"getset", Value::kNone},
    Row{u"y", u"string", u"getset", Value::kNone}, Row{u"width", u"string", u"getset", Value::kNone},
    Row{u"height", u"string", u"getset", Value::kNone}, Row{u"visible", u"boolean", u"getset", Value::kNone},
    Row{u"name", u"string", u"get", Value::kNone},
    Row{u"style", u"string", u"set", Value::kLiteral, u"standard"},
    Row{u"showMaxBtn", u"boolean", u"set", Value::kNone},
    Row{u"showMinBtn", u"boolean", u"set", Value::kNone},
    Row{u"showSysBtn", u"boolean", u"set", Value::kNone},
    Row{u"leftMouseBtn", u"boolean", u"set", Value::kNone},
    // 41
    Row{u"initialDTR", u"string", u"getset", Value::kLiteral, u"-1"},
    Row{u"initialRTS", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"txBuffer", u"integer", u"set", Value::kLiteral, u" "},
    Row{u"rxBuffer", u"integer", u"set", Value::kLiteral, u" "},
    Row{u"ports", u"string", u"getset", Value::kLiteral, u" "},
    // 42
    // 43
    // 44
    // 45
    // 46
    // 47
    // 48
    Row{u"defaultDirectory", u"string", u"getset", Value::kLiteral, u" "},
    Row{u"title", u"string", u"getset", Value::kLiteral, u" "},
    // 49
    // 50
    // 51
    // 52
    // 53
    // 54
    // 55
    // 56
    // 57
    // 58
    // 59
    // 60
    // 61
    // 62
    // 63
    // 64
    // 65
    // 66
    Row{u"id", u"integer", u"set", Value::kLiteral, u"-1"},
    // 67
};

// The order here is both the order in the document and the order in which kRows is shared out. To
// add a property, put its row into the entry's block in kRows and raise the count here; to move an
// entry, move its block as well. The trailing numbers match the numbered markers in kRows, which
// are the only help in finding a block, so keep both in step.
constexpr Entry kEntries[] = {
    Entry{u"GlobalVariables", false, 1},            // 1
    Entry{u"@Browser", false, 7, true},             // 2
    Entry{u"@ActiveX", false, 1, true},             // 3
    Entry{u"@MediaPlayer6", false, 8, true},        // 4
    Entry{u"@MediaPlayer", false, 14, true},        // 5
    Entry{u"@QuickTime", false, 4, true},           // 6
    Entry{u"@RealMedia", false, 4, true},           // 7
    Entry{u"@Shockwave", false, 3, true},           // 8
    Entry{u"@PDF7", false, 3, true},                // 9
    Entry{u"@PDF", false, 3, true},                 // 10
    Entry{u"Application", false, 6},                // 11
    Entry{u"Application.Screensaver", false, 0},    // 12
    Entry{u"Application.Kiosk", false, 0},          // 13
    Entry{u"System", false, 15},                    // 14
    Entry{u"System.Paths", false, 25},              // 15
    Entry{u"Dialogs.BrowseFile", false, 8},         // 16
    Entry{u"Dialogs", true, 0},                     // 17
    Entry{u"Dialogs.BrowseFileUnicode", false, 6},  // 18
    Entry{u"Menu", false, 0},                       // 19
    Entry{u"Menu.Tray", false, 2},                  // 20
    Entry{u"Menu.Main", false, 1},                  // 21
    Entry{u"Menu.Context", false, 1},               // 22
    Entry{u"Database.MySQL", false, 0},             // 23
    Entry{u"Database", false, 0},                   // 24
    Entry{u"Database.MSAccess", false, 0},          // 25
    Entry{u"Database.ADO", false, 0},               // 26
    Entry{u"Database.SQLite", false, 0},            // 27
    Entry{u"FileExplorer", false, 0},               // 28
    Entry{u"FileExplorer.ComboBox", false, 0},      // 29
    Entry{u"FileExplorer.ListView", false, 0},      // 30
    Entry{u"FileExplorer.TreeView", false, 0},      // 31
    Entry{u"Input.Mouse", false, 0},                // 32
    Entry{u"Input.Joystick", false, 0},             // 33
    Entry{u"Input.Tablet", false, 0},               // 34
    Entry{u"String", false, 0},                     // 35
    Entry{u"@DLL", false, 0},                       // 36
    Entry{u"Network", false, 2},                    // 37
    Entry{u"Process", false, 0},                    // 38
    Entry{u"@FTP", false, 20},                      // 39
    Entry{u"@Forms", false, 20},                    // 40
    Entry{u"COMPort", false, 5},                    // 41
    Entry{u"Flash", true, 0},                       // 42
    Entry{u"FileSystem", true, 0},                  // 43
    Entry{u"Network.UDP.Socket", true, 0},          // 44
    Entry{u"Network.TCP.Socket", true, 0},          // 45
    Entry{u"System.DirectX", true, 0},              // 46
    Entry{u"Network.Mail", true, 0},                // 47
    Entry{u"Dialogs.BrowseFolder", false, 2},       // 48
    Entry{u"System.JScript", true, 0},              // 49
    Entry{u"System.VBScript", true, 0},             // 50
    Entry{u"Encryption", true, 0},                  // 51
    Entry{u"Image", true, 0},                       // 52
    Entry{u"Image.ScreenCapture", true, 0},         // 53
    Entry{u"Exception", true, 0},                   // 54
    Entry{u"Exception.DebugWindow", true, 0},       // 55
    Entry{u"Network.UDP.TFTP", true, 0},            // 56
    Entry{u"Network.HTTPD", true, 0},               // 57
    Entry{u"System.Registry", true, 0},             // 58
    Entry{u"Network.TCP.ProxyHTTP", true, 0},       // 59
    Entry{u"Clipboard", true, 0},                   // 60
    Entry{u"Input.Twain", true, 0},                 // 61
    Entry{u"Application.Library", true, 0},         // 62
    Entry{u"Network.TCP.FileServer", true, 0},      // 63
    Entry{u"Application.Timer", true, 0},           // 64
    Entry{u"FileSystem.BinaryFile", true, 0},       // 65
    Entry{u"@HTTP", false, 1},                      // 66
    Entry{u"Audio", false, 0},                      // 67
};

// The entries take their rows from kRows by count alone, so the counts must use up the table
// exactly, and a bare entry, which takes none, must claim none.
constexpr bool EntriesUseEveryRowOnce() {
  std::size_t rows = 0;
  for (const Entry& entry : kEntries) {
    // A negative count is refused before the cast below, which would turn it into a huge unsigned
    // number.
    if (entry.rows < 0 || (entry.bare && entry.rows != 0)) return false;
    rows += static_cast<std::size_t>(entry.rows);
  }
  // Only the total is compared. Which rows an entry gets still rests on the order of both tables:
  // taking 1 from one count and adding it to the next leaves the sum the same, yet moves a row to
  // another class.
  return rows == std::size(kRows);
}
// With counts above the table size the cursor in SchemaDocument would run past the end of kRows;
// with counts below it the last rows would never be written. Either case stops the build here.
static_assert(EntriesUseEveryRowOnce(), "row counts must use up kRows exactly; a bare entry takes none");

constexpr std::u16string_view kExtensionPrefix = u"qov.Extensions";

std::u16string ProgramFolder(std::u16string_view path) {
  const std::size_t cut = path.rfind(u'\\');
  std::u16string folder(cut == std::u16string_view::npos ? std::u16string_view() : path.substr(0, cut + 1));
  TextTools::ReplaceAllInPlace(folder, u"\\", u"\\\\");
  if (!folder.empty() && folder.front() == u'\\') folder.replace(0, 1, u"\\\\");
  return folder;
}

// Takes what follows the last backslash, the same cut as in ProgramFolder: C:\App\movie.exe gives
// movie.exe. A path without a backslash is a file name as a whole.
std::u16string ProgramFile(std::u16string_view path) {
  const std::size_t cut = path.rfind(u'\\');
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// Keeps what the computed rows need during one build of the document. `values` must stay declared
// before `path`, because members are initialised in that order and `path` is read through it. The
// reference is not owned, so an object of this type must not outlive the SystemValues it was
// given.
struct Current {
  const SystemValues& values;
  // Asked once and kept, since four rows of "Application" are cut from it.
  std::u16string path = values.ExecutablePath();

  // Gives the text of the value column alone; the separators around it are AppendRow's part.
  std::u16string Of(const Row& row) const {
    switch (row.value) {
      case Value::kProgramFolder:
        return ProgramFolder(path);
      case Value::kProgramFile:
        return ProgramFile(path);
      case Value::kScreenWidth:
        return DecimalText(values.PrimaryScreenWidth());
      case Value::kScreenHeight:
        return DecimalText(values.PrimaryScreenHeight());
      case Value::kTempFolder:
        return values.TempFolder();
      case Value::kFolder:
        return values.SpecialFolder(row.csidl) + u"\\";
      case Value::kLiteral:
        return std::u16string(row.literal);
      // AppendRow does not ask for the value of such a row; the case is listed so that the switch
      // names every kind.
      case Value::kNone:
        break;
    }
    return {};
  }
};

// Writes the columns of one row with kValueSeparator between them. `terminated` is false only for
// the one row that must end without kItemTerminator.
void AppendRow(std::u16string& doc, const Row& row, const Current& current, bool terminated) {
  doc.append(row.name).append(kValueSeparator).append(row.type).append(kValueSeparator).append(row.access);
  // The separator is written together with the value, so the number of columns shows whether a row
  // has one. In "@Forms", "alpha" ends after its access word with three columns, while "id" has
  // four, the last being "0".
  if (row.value != Value::kNone) doc.append(kValueSeparator).append(current.Of(row));
  if (terminated) doc.append(kItemTerminator);
}

}  // namespace

// Uses only the names in the registry: a name registered with a null module is listed too, and the
// fixed entries are written whether or not a module of that name is registered. The document is
// built anew on each call, so extensions registered later appear in the next one.
std::u16string SchemaDocument(const ModuleRegistry& modules, const SystemValues& values) {
  std::u16string doc;
  // Spares repeated reallocation while the text grows; it is a starting size and not a limit.
  doc.reserve(12 * 1024);
  // Written as a class without rows even when no extension module is registered.
  doc.append(u"Extensions").append(kClassSeparator).append(kEntryTerminator);
  for (const auto& [name, module] : modules) {
    // The character after the prefix is taken as the dot and skipped, whatever it is. A module named
    // exactly "qov.Extensions" has no such character and gets no entry: it would only repeat the
    // "Extensions" entry above.
    if (name.size() <= kExtensionPrefix.size() || !name.starts_with(kExtensionPrefix)) continue;
    // The prefix has 14 characters, so copying starts at position 15: "qov.Extensions.Foo" gives
    // "Extensions.Foo". The size check above also keeps that position within the name; one past
    // its end would make append throw std::out_of_range.
    doc.append(u"Extensions.").append(name, kExtensionPrefix.size() + 1);
    doc.append(kClassSeparator).append(kEntryTerminator);
  }

  const Current current{values};
  // One cursor serves all entries and is never set back; each entry starts where the one before it
  // stopped.
  const Row* row = kRows;
  for (const Entry& entry : kEntries) {
    doc.append(entry.name);
    if (!entry.bare) {
      doc.append(kClassSeparator);
      // These rows come before the entry's own and leave `row` where it is, because they are not
      // part of kRows.
      if (entry.geometry)
        for (const Row& g : kGeometryRows) AppendRow(doc, g, current, true);
      // The whole name is compared, so "Application.Kiosk" and others that begin alike are not
      // affected.
      const bool isApplication = entry.name == u"Application";
      // `i` counts within the entry while `row` runs on through the table. For "Application" the
      // row at i = 5, "filenameUnicode", is the one left unterminated, so its value is followed
      // directly by kEntryTerminator.
      for (int i = 0; i < entry.rows; ++i, ++row) {
        // Movies parse "Application" with its last row unterminated; keep it that way.
        AppendRow(doc, *row, current, !(isApplication && i + 1 == entry.rows));
      }
    }
    // Closes every entry, bare or not, including the last, so the document itself ends with this
    // terminator.
    doc.append(kEntryTerminator);
  }
  return doc;
}

}  // namespace parlo
