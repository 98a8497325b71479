/*
 * Holds the fixed table of notes behind `MethodNotes()`, with one row per built-in method: its
 * module, its name and a short text. The table is compile-time data in an unnamed namespace, so
 * other source files reach it only through the span which that function returns. Nothing is
 * copied, built or checked here: the module names are shared constants, the rows view string
 * literals, and the span views the rows. Control is just that one call, which needs no set-up
 * before it and gives the same rows in table order each time.
 */
#include "tools/apidoc/method_notes.h"

namespace parlo::apidoc {
namespace {

// Rows name their module through these constants, so a module is spelled in one place and a
// mistyped constant fails to compile, where a mistyped literal would just be another string. They
// are full dotted names: `qov.Application` is a module of its own as well as the prefix of the
// other four.
constexpr std::string_view kApp = "qov.Application";
constexpr std::string_view kKiosk = "qov.Application.Kiosk";
constexpr std::string_view kLibrary = "qov.Application.Library";
constexpr std::string_view kSaver = "qov.Application.Screensaver";
constexpr std::string_view kTimer = "qov.Application.Timer";

// The array takes its size from its rows, so a new note needs only a new row. Rows are grouped by
// module and, inside a module, sorted by byte value, capitals before small letters: `getSecureVar`
// comes before `getfilename` because `S` is 0x53 and `f` is 0x66. The usual form of a text is the
// arguments in brackets, then the effect or answer, with no closing full stop. Long texts are
// adjacent literals which the compiler joins with nothing between them, so each piece but the last
// must end in its own space.
constexpr MethodNote kNotes[] = {
    {kApp, "bArray", "does nothing"},
    {kApp, "bringToFront", "keeps the main form above other windows"},
    {kApp, "createForm",
     "(name, style, movie file, x, y, width, height) makes a form at run time; `true` or `false` "
     "(also with fewer than 7 arguments, a taken name or an unreadable movie)"},
    {kApp, "delay", "(milliseconds) waits on the window thread; a negative count waits 0 ms"},
    {kApp, "deleteForm", "does nothing"},
    {kApp, "doEvents", "does nothing"},
    {kApp, "enableExitHandler", "switches on the calling form's exit handler"},
    {kApp, "exit",
     "hides the main form, which ends the run; with (`\"ask\"`, question) only after OK in a box"},
    {kApp, "exitWithCode", "(code) ends the run with that exit code"},
    {kApp, "exitWithModalResult", "(text) hides the calling form; its `ShowModal` answers the text"},
    {kApp, "getCMDParams", "(index) the command-line argument, quoted; `\"\"` outside 1 to count - 1"},
    {kApp, "getEnvVar", "(name) the environment variable, quoted; empty when unset or empty"},
    {kApp, "getFormNames", "the names of the existing forms, as an array text"},
    {kApp, "getGlobalVar",
     "(name) the project variable (`projectVariables`), quoted; `\"qov_notfound\"` when there is none"},
    {kApp, "getSecureVar",
     "(name) the project string (`projectStrings`), quoted; `\"qov_notfound\"` when there is none; its "
     "answer never reaches the debugger output"},
    {kApp, "getfilename", "the file name of the running program"},
    {kApp, "getfilenameUnicode", "the same as `getfilename`"},
    {kApp, "getfilenameUnix", "answers nothing"},
    {kApp, "getisMinimized", "`true` when the main form is minimised, else `false`"},
    {kApp, "getpath", "the folder of the running program"},
    {kApp, "getpathUnicode", "the same as `getpath`"},
    {kApp, "getpathUnix", "answers nothing"},
    {kApp, "maximize", "maximises the calling form"},
    {kApp, "minimize", "minimises the calling form, or hides everything in the tray with `minimizeToTray`"},
    {kApp, "minimizeToTray", "(`true`/`false`) whether `minimize` goes to the tray icon"},
    {kApp, "printVar", "(text, `true` to show the print dialog) prints the text"},
    {kApp, "restore", "restores every form (and takes them back from the tray)"},
    {kApp, "say", "(text) speaks the text; nothing without a voice"},
    {kApp, "sendToBack", "the main form is no longer kept on top"},
    {kApp, "setEnvVar", "(name, value) sets an environment variable of the process"},
    {kApp, "settitle", "(title) sets the application title"},
    {kApp, "shake", "(count) shakes the main form"},
    {kApp, "showTips", "does nothing"},
    {kApp, "switchFullScreen", "(`true`/`false`) the main form covers the screen, or is put back"},
    {kApp, "textAreaEnhance", "does nothing"},
    {kKiosk, "disableAltEsc", "switches Alt+Esc off"},
    {kKiosk, "disableAltF4", "switches Alt+F4 off"},
    {kKiosk, "disableAltTab", "switches Alt+Tab off"},
    {kKiosk, "disableAppKey", "switches the application key off"},
    {kKiosk, "disableCtrlAltDel",
     "switches Ctrl+Alt+Del off, only while the replacement login screen is installed"},
    {kKiosk, "disableCtrlEsc", "switches Ctrl+Esc off"},
    {kKiosk, "disableRMouseButton", "switches the right mouse button off"},
    {kKiosk, "disableWinKey", "switches the Windows key off"},
    {kKiosk, "disableWindowsDesktop", "switches the desktop off"},
    {kKiosk, "disableWindowsStartButton", "switches the Start button off"},
    {kKiosk, "disableWindowsTaskbar", "switches the taskbar off"},
    {kKiosk, "enableAltEsc", "switches Alt+Esc on again"},
    {kKiosk, "enableAltF4", "switches Alt+F4 on again"},
    {kKiosk, "enableAltTab", "switches Alt+Tab on again"},
    {kKiosk, "enableAppKey", "switches the application key on again"},
    {kKiosk, "enableCtrlAltDel",
     "switches Ctrl+Alt+Del on again, only while the replacement login screen is installed"},
    {kKiosk, "enableCtrlEsc", "switches Ctrl+Esc on again"},
    {kKiosk, "enableRMouseButton", "switches the right mouse button on again"},
    {kKiosk, "enableWinKey", "switches the Windows key on again"},
    {kKiosk, "enableWindowsDesktop", "switches the desktop on again"},
    {kKiosk, "enableWindowsStartButton", "switches the Start button on again"},
    {kKiosk, "enableWindowsTaskbar", "switches the taskbar on again"},
    {kKiosk, "installLoginScreen", "installs the replacement login screen unless it is installed"},
    {kKiosk, "uninstallLoginScreen", "removes the replacement login screen when it is installed"},
    {kLibrary, "extractAllToDir", "(folder) writes every embedded file into the folder"},
    {kLibrary, "extractAllToExecPath", "writes every embedded file into the current directory"},
    {kLibrary, "extractToExecPath", "(name, file name) writes one embedded file into the current directory"},
    {kLibrary, "extractToFile", "(name, path) writes one embedded file to the path"},
    {kLibrary, "extractToVar", "(name) the embedded file's text, quoted"},
    {kSaver, "keyPressExits", "(`true`/`false`) whether a key press over the movie ends the run"},
    {kSaver, "mouseMoveExits",
     "(`true`/`false`) whether a pointer move or click over the movie ends the run"},
    {kTimer, "start",
     "(id, milliseconds, periodic) starts a timer of the calling form; `false` as the third "
     "argument fires once; a running timer of the same id is replaced. Each tick calls "
     "`onAppTimer<id>(count)` and raises the event `Timer<id>` on `qov.Application.Timer`"},
    {kTimer, "stop", "(id) stops that timer"},
    {kTimer, "stopAll", "stops every timer"},
};

}  // namespace

// The array converts to a span that carries a pointer to the first row and the row count, so
// adding a row needs no change here. The rows and their literals live as long as the program, so a
// caller may keep the span or any view taken from it.
std::span<const MethodNote> MethodNotes() { return kNotes; }

}  // namespace parlo::apidoc
