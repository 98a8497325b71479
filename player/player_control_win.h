// The player control: how the forms, the configure dialog and the bridge create, feed and drive
// players. Parlo's own engine stands behind it; each player is a window driven by these calls,
// which may come from any thread of the process (they are carried to the player's own thread).
//
// Windows. A player is one window of class "ParloPlayerWindow". An opaque player holds an inner
// window of class "ParloPlayerStage" that fills it, paints the movie and takes the mouse, the
// keyboard and the focus: that is the window forms subclass and focus. A transparent player is a
// layered popup drawn with per-pixel alpha through UpdateLayeredWindow; it has no inner window
// and PlayerInnerWindow answers the player window itself.
//
// Every call below accepts the player window or its inner window, and reports true only when the
// operation took effect; a window that is no player (or already destroyed) gives false.
//
// Resource 135. The engine is linked into the runtime and needs no data of its own, so no BIN 135
// resource is carried: LoadPlayerControl takes no bytes.
#pragma once
#include <windows.h>
// after windows.h, which it needs
#include <objidl.h>

#include <cstddef>
#include <string>

namespace parlo::player {

// Style bit of CreatePlayer: with WS_POPUP and WS_EX_LAYERED it makes a transparent player; on a
// child window (the configure preview) it is kept in the style and changes nothing, since child
// windows cannot be layered on every supported system: such a child paints like an opaque one.
inline constexpr DWORD kTransparentPlayerStyle = 0x1;

// The notification a player sends to its parent (opaque) or owner (transparent) window for each
// ExternalInterface call of its movie. hwndFrom is the player window. The receiver answers with
// PlayerSetReturnValue before it returns; the movie's call waits for that answer.
inline constexpr UINT kPlayerCallNotification = 5114;
struct PlayerCallNotification {
  NMHDR header;
  const wchar_t* request;  // the request text, valid during the notification
};
static_assert(offsetof(PlayerCallNotification, request) == sizeof(NMHDR),
              "the text pointer follows the NMHDR");

struct PlayerControl;  // one per process
using PlayerControlHandle = PlayerControl*;

// Initialises the engine and registers the window classes. The first call does the work; later
// calls answer the same handle. Null only when the classes cannot be registered. The control
// stays loaded until the process ends.
PlayerControlHandle LoadPlayerControl(HINSTANCE instance);

// True when the display has 16 or more bits per pixel and user32 exports UpdateLayeredWindow.
bool TransparentPlayersAvailable();

// Creates a player. Opaque: WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN over `parent`'s client area.
// Transparent: WS_POPUP | kTransparentPlayerStyle with WS_EX_LAYERED, owned by `parent`; null when
// transparent players are not available. Null also without a control handle.
HWND CreatePlayer(PlayerControlHandle control, DWORD exStyle, DWORD style, int x, int y, int width,
                  int height, HWND parent);

// The engine's own right-click menu (play, loop, rewind, forward, back); off until enabled.
bool PlayerEnableContextMenu(HWND player, bool enabled);

// Movies into level 0. From memory the bytes are copied: the caller may free them on return.
// By path (or URL) the movie is fetched like every resource (see the resource handlers).
bool PlayerPutMovieFromMemory(HWND player, const void* bytes, size_t size);
bool PlayerPutMovie(HWND player, const wchar_t* path);
// Loads a movie into a level (0 replaces the playing movie); true when it was read and is a movie.
bool PlayerLoadMovie(HWND player, int layer, const wchar_t* url);

// "Window" and "Opaque" paint the background; "Transparent" only on a transparent player.
// Compared without regard to case.
bool PlayerPutWMode(HWND player, const wchar_t* mode);
// "ShowAll" (the default), "NoBorder", "ExactFit", "NoScale", without regard to case.
bool PlayerPutScale(HWND player, const wchar_t* scale);
// 0 ShowAll, 1 NoBorder, 2 ExactFit, 3 NoScale.
bool PlayerPutScaleMode(HWND player, int mode);
// Bits 1 left, 2 right, 4 top, 8 bottom; 0 centres.
bool PlayerPutAlignMode(HWND player, int align);
// 0x00RRGGBB; -1 returns to the movie's own background colour. Without either: white.
bool PlayerPutBackgroundColor(HWND player, int rgb);
// "#RRGGBB", "0xRRGGBB" or "RRGGBB".
bool PlayerPutBGColor(HWND player, const wchar_t* color);
// The folder (path or URL) relative loads are resolved against.
bool PlayerPutBase(HWND player, const wchar_t* base);
// URL-encoded name=value pairs, set on _root of every movie put into level 0 before its first
// frame runs; give them before the movie.
bool PlayerPutFlashVars(HWND player, const wchar_t* flashVars);

// Level 0's timeline; frames count from 0. Jumps keep the play state.
bool PlayerGotoFrame(HWND player, int frame);
bool PlayerTGotoLabel(HWND player, const wchar_t* target, const wchar_t* label);  // target "/"
bool PlayerStop(HWND player);
// The current frame of level 0; false without a movie.
bool PlayerCurrentFrame(HWND player, int& frame);

// Movie variables: "name", "_root.name", "/:name", "a.b.name", "_levelN.name".
bool PlayerSetVariable(HWND player, const wchar_t* name, const wchar_t* value);
// The whole value in one call; false (and `value` untouched) when the variable does not exist.
bool PlayerGetVariable(HWND player, const wchar_t* name, std::wstring& value);

// Calls a function the movie registered for ExternalInterface with an `<invoke ...>` request;
// false when the movie registered none of that name. `reply` gets at most 1023 characters.
bool PlayerCallFunction(HWND player, const wchar_t* request, std::wstring& reply);
// Answers the kPlayerCallNotification being handled; false when no call waits.
bool PlayerSetReturnValue(HWND player, const wchar_t* value);

// Overall opacity 0..255 of a transparent player; false for opaque players.
bool PlayerSetOpacity(HWND player, int alpha);
bool PlayerGetOpacity(HWND player, int& alpha);

// The window that takes input and focus (see above); null for a window that is no player.
HWND PlayerInnerWindow(HWND player);

// Resources the movies ask for (by PlayerPutMovie, PlayerLoadMovie and the movies' own loads) go
// to the registered handlers, in registration order, until one answers S_OK with a stream; the
// stream's content is the resource. With no handler registered a URL is read as a file path.
// The context is the caller's (a form); remove the handler before the context goes away.
using PlayerResourceHandler = HRESULT (*)(void* context, const wchar_t* url, IStream** content);
using PlayerResourceCookie = unsigned;
// The cookie is 0 when the handler could not be added.
PlayerResourceCookie PlayerAddResourceHandler(PlayerControlHandle control, PlayerResourceHandler handler,
                                              void* context);
bool PlayerRemoveResourceHandler(PlayerControlHandle control, PlayerResourceCookie cookie);

}  // namespace parlo::player
