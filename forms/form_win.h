// Form: one host window of class "DUDUZADE3VURIZO" with one player window inside (or, for a
// transparent player, beside it), and the movie that plays there. The only implementation of
// FormInterface, whose slot order extension libraries rely on.
#pragma once
#include <windows.h>
// after windows.h, which they need
#include <objidl.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "bridge/event_delivery.h"
#include "forms/form_application_win.h"
#include "forms/form_event_texts.h"
#include "forms/menus_win.h"
#include "modules/exit_on_input.h"
#include "package/form_definition.h"
#include "parlo/extension.h"
#include "player/player_control_win.h"
#include "support/win_handles_win.h"

namespace parlo {

inline constexpr wchar_t kFormWindowClass[] = L"DUDUZADE3VURIZO";

class Form final : public FormInterface {
 public:
  // The owner is the main form's host window for child forms, the application's hidden owner
  // (or none) for the main form; the embedding host is the screen-saver window, for the main
  // form only. Registers the form's resource handler with the player control.
  Form(FormApplication& application, std::int32_t id, HWND owner, HINSTANCE instance, HWND embeddingHost);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  // Stops the fade thread, restores and destroys the player window, then the host window.
  ~Form();

  // Loading: the windows, the player and the movie. True when the movie was handed to the player.
  bool LoadForm(HINSTANCE instance, FormDefinition definition, const std::u16string& temporaryFolder);
  bool StartFadeThread();
  void StopFadeThread();
  // Stores the text; an existing player gets it at once, a new one before its movie.
  void SetFlashVars(std::u16string text);
  const std::u16string& flashVars() const { return flashVars_; }
  // Sets the layered opacity of the host (or the transparent player's); false when it failed.
  bool ApplyAlpha(std::int32_t alpha);
  // Escape and the main form's close: a child hides at once, the main form fades out when it can.
  void HideWithFade();
  // One call into the movie; events go twice: the direct call, then the dispatched event.
  bool SendEvent(std::u16string_view function, std::u16string_view arguments, std::u16string_view separator);
  void Raise(const form_events::EventTexts& event);
  void RaiseGeometry(std::u16string_view event);
  void RaiseFocus(bool gained);
  void RaiseReposition();
  void RaiseEdges();
  void RaiseDragDrop(HDROP drop);
  void RaiseMinimize();
  void RaiseRestore();

  std::int32_t id() const { return id_; }
  std::u16string nameText() const { return std::u16string(FromExtName()); }
  HWND window() const { return hostWindow_; }
  HWND playerWindow() const { return playerWindow_; }
  HWND ownerWindow() const { return ownerWindow_; }
  bool isMain() const { return id_ == 0; }
  bool ready() const { return ready_; }
  std::uint32_t flags() const { return flags_; }
  bool fadeOut() const { return fadeOut_; }
  std::int32_t currentAlpha() const { return currentAlpha_; }
  bool embeddedAtReducedSize() const { return embeddedAtReducedSize_; }
  const std::wstring& fadeQuitEventName() const { return fadeQuitEventName_; }

  // The window procedures of the host class and of the subclassed player window.
  static LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PlayerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // The form whose player key window this is, from the process-wide player window table.
  static Form* FromPlayerWindow(HWND window);

  // FormInterface, in slot order.
  void Destroy() override;
  std::int32_t GetId() override;
  WindowHandle GetWindow() override;
  InstanceHandle GetInstance() override;
  WindowHandle GetPlayerWindow() override;
  bool IsTopmost() override;
  const ExtChar* GetSettingsTitle() override;
  std::int32_t SetShapeFromFileAt(const ExtChar* x, const ExtChar* y, const ExtChar* fileName) override;
  void CallMovieFunction(const ExtChar* name, const ExtChar* argumentText, const ExtChar* separator) override;
  void CallMovieFunctionAgain(const ExtChar* name, const ExtChar* argumentText,
                              const ExtChar* separator) override;
  void SetSizeLimits(const ExtChar* maxWidth, const ExtChar* maxHeight, const ExtChar* minWidth,
                     const ExtChar* minHeight) override;
  void DisableFileDrop() override;
  void EnableFileDrop() override;
  void GotoFrame(const ExtChar* frame) override;
  void GotoLabel(const ExtChar* label) override;
  void Hide() override;
  std::int32_t ClearShape() override;
  void SetTitleBarHidden(const ExtChar* hidden) override;
  void Maximize() override;
  void Minimize() override;
  void Restore() override;
  void FocusPlayer() override;
  void SetStatusText(const ExtChar* text) override;
  std::int32_t Shake(const ExtChar* count) override;
  void Show() override;
  void Reserved25() override;
  std::int32_t MoveToMonitor(const ExtChar* index) override;
  std::int32_t SetShapeFromFile(const ExtChar* fileName) override;
  const ExtChar* ShowModal() override;
  void ShowStatusBar() override;
  void StartDrag() override;
  void StopDrag() override;
  void HideStatusBar() override;
  std::int32_t GetAlpha() override;
  bool SetAlpha(const ExtChar* opacity) override;
  std::int32_t SetBaseURL(const ExtChar* url) override;
  std::int32_t SetBgColor(const ExtChar* colour) override;
  std::int32_t GetHeight() override;
  void SetHeight(const ExtChar* height) override;
  bool Reserved39() override;
  void SetTitle(const ExtChar* title) override;
  void SetTitleUnicode(const ExtChar* title) override;
  const ExtChar* GetTitle() override;
  bool IsVisible() override;
  void SetVisible(const ExtChar* visible) override;
  std::int32_t GetWidth() override;
  void SetWidth(const ExtChar* width) override;
  const ExtChar* GetWindowState() override;
  std::int32_t GetX() override;
  void SetX(const ExtChar* x) override;
  std::int32_t GetY() override;
  void SetY(const ExtChar* y) override;
  void ShowMaxButton(bool show) override;
  void ShowMinButton(bool show) override;
  void ShowSysButton(bool show) override;
  void Close() override;
  void SetStyle(const ExtChar* style) override;
  void Reserved57() override;
  void SetLeftMouseButton(const ExtChar* mode) override;
  void SetMiddleMouseButton(const ExtChar* mode) override;
  void SetRightMouseButton(const ExtChar* mode) override;
  void SetVariable(const ExtChar* name, const ExtChar* value) override;
  bool SetScaleModeNumber(std::int32_t mode) override;
  bool SetAlignMode(std::int32_t mode) override;
  const ExtChar* GetVariable(const ExtChar* name) override;
  bool LoadMovie(std::int32_t layer, const ExtChar* url) override;
  bool PutBaseURL(const ExtChar* url) override;
  bool PutVariable(const ExtChar* name, const ExtChar* value) override;
  void EnableExitHandler() override;
  void AddMainMenuSeparator(const ExtChar* menu) override;
  void AddMainMenu(const ExtChar* menu) override;
  void AddMainMenuItem(const ExtChar* menu, const ExtChar* item) override;
  void CheckMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) override;
  void EnableMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) override;
  void ShowMainMenuItem(const ExtChar* menu, const ExtChar* item, bool on) override;
  void RemoveMainMenu(const ExtChar* menu) override;
  void RemoveMainMenuItem(const ExtChar* menu, const ExtChar* item) override;
  void SetMainMenuMode(const ExtChar* mode) override;
  void HideTrayIcon() override;
  void AddTrayMenuSeparator() override;
  void AddTrayMenuItem(const ExtChar* item) override;
  void CheckTrayMenuItem(const ExtChar* item, bool on) override;
  void EnableTrayMenuItem(const ExtChar* item, bool on) override;
  void ShowTrayMenuItem(const ExtChar* item, bool on) override;
  void RemoveTrayMenuItem(const ExtChar* item) override;
  void SetTrayIcon(const ExtChar* iconFile) override;
  void ShowTrayBalloon(const ExtChar* title, const ExtChar* text, const ExtChar* kind, std::int32_t timeoutMs,
                       const ExtChar* callback) override;
  void ShowTrayIcon() override;
  void SetTrayMenuMode(const ExtChar* mode) override;
  void SetTrayTip(const ExtChar* tip) override;
  void DisableContextMenu() override;
  void EnableContextMenu() override;
  void AddContextMenuSeparator() override;
  void AddContextMenuItem(const ExtChar* item) override;
  void CheckContextMenuItem(const ExtChar* item, bool on) override;
  void EnableContextMenuItem(const ExtChar* item, bool on) override;
  void ShowContextMenuItem(const ExtChar* item, bool on) override;
  void RemoveContextMenuItem(const ExtChar* item) override;
  void SetContextMenuMode(const ExtChar* mode) override;
  const ExtChar* GetAppTrayMenuMode() override;
  void SetAppTrayMenuMode(const ExtChar* mode) override;
  const ExtChar* GetAppContextMenuMode() override;
  void SetAppContextMenuMode(const ExtChar* mode) override;
  void SetMouseMoveExits(bool exits) override;
  void SetKeyPressExits(bool exits) override;
  bool InvokeXml(const ExtChar* request) override;
  bool SetCallVariable(const ExtChar* name, const ExtChar* argumentText) override;

 private:
  friend struct FormProcedures;
  friend struct FormLoader;
  friend class FormUiParts;

  std::u16string_view FromExtName() const;
  // Adds the form under its player key window and subclasses that window.
  void AddToPlayerWindowTable(HWND keyWindow);
  // Restores the key window's own procedure and forgets the entry.
  void RemoveFromPlayerWindowTable();
  void MoveHost(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void SetFrameBit(DWORD bit, bool on);
  void ResolveMenu(int slot, const ExtChar* first, const ExtChar* second, bool on);
  const ExtChar* Answer(std::u16string text);
  static DWORD WINAPI FadeThreadBody(void* self);
  static HRESULT ResourceHandler(void* self, const wchar_t* url, IStream** content);

  FormApplication& application_;
  HWND hostWindow_ = nullptr;
  HWND playerWindow_ = nullptr;
  HWND playerKeyWindow_ = nullptr;  // the subclassed one: the player itself or its inner window
  HINSTANCE instance_;
  std::int32_t id_;
  bool escCloses_ = true;
  bool altF4Closes_ = true;
  std::uint32_t flags_ = 0;
  bool titleBarHidden_ = false;
  bool fadeIn_ = false;
  std::atomic<bool> fadeOut_{false};
  std::int32_t fadeStep_ = 0;
  std::int32_t targetAlpha_ = 0;
  std::atomic<std::int32_t> currentAlpha_{0};
  std::atomic<bool> ready_{false};
  std::atomic<bool> closeRequested_{false};
  bool statusBarShown_ = false;
  bool dragging_ = false;
  HWND statusBar_ = nullptr;
  bool sizeLimitsActive_ = false;
  std::int32_t minWidth_ = 0, minHeight_ = 0, maxWidth_ = 0, maxHeight_ = 0;
  DWORD fadeThreadId_ = 0;
  HANDLE fadeThread_ = nullptr;
  HANDLE fadeQuit_ = nullptr;
  std::wstring fadeQuitEventName_;
  HWND ownerWindow_;
  ScopedBitmap shapeBitmap_;  // the mask a shaped form paints under its player
  bool exitHandlerEnabled_ = false;
  WNDPROC previousPlayerProc_ = nullptr;
  std::int32_t dragCursorX_ = 0, dragCursorY_ = 0, dragPlayerLeft_ = 0, dragPlayerTop_ = 0;
  bool dragArmed_ = false;
  bool dragActive_ = false;
  player::PlayerResourceCookie resourceHandlerId_ = 0;
  player::PlayerControlHandle control_ = nullptr;
  exit_on_input::FormState exitOnInput_;  // key press off, mouse move on, no reference point yet
  MainMenu mainMenu_;
  ExtText contextMenuMode_{kFunctionMode};
  ExtText trayMenuMode_{kFunctionMode};
  HWND embeddingHost_;
  std::int32_t buttonModes_[3] = {1, 1, 1};  // left, middle, right: 0 send, 1 swallow, 2 drag
  std::int32_t leftButtonSetting_ = 0;       // slot 58's text as a number; nothing reads it
  bool embeddedAtReducedSize_ = false;
  std::int32_t fixedWidth_ = 0, fixedHeight_ = 0;
  COLORREF surroundColour_ = 0;
  bool playerConfigured_ = false;
  ExtText title_;
  std::atomic<std::int32_t> lastAlpha_{255};  // written by the fade thread too
  bool closeFromSystemMenu_ = false;
  std::vector<RECT> monitors_;
  bool monitorsGathered_ = false;
  std::int32_t currentMonitor_ = 0;
  std::u16string flashVars_;
  ExtText answer_;  // the text slots answer, valid until the next such answer
};

// The module instance's form class: class styles, the host procedure, icon 107, the arrow cursor
// and the window colour. Registered once at start.
bool RegisterFormWindowClass(HINSTANCE instance);

}  // namespace parlo
