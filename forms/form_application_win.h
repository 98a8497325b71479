// What forms need of the application object above them. The shell implements it and hands it to
// every form at construction; the menus, tray icon and splash screen reach it through FormUi.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "package/form_definition.h"

namespace parlo {

class Form;

// Menus, the tray icon, the splash screen and window shapes: the places where forms call them.
// Until those parts are built the application answers no FormUi, and these places do nothing
// (a shaped form then keeps its rectangle).
class FormUi {
 public:
  virtual ~FormUi() = default;
  // The main form's splash step; returns when the splash is over.
  virtual void RunSplash(Form& mainForm) = 0;
  // WM_COMMAND with a menu item id: the form's main menu, then the application's tray and
  // context menus, each table that holds the id raising its click.
  virtual void MenuCommand(Form& form, std::int32_t itemId) = 0;
  // WM_INITMENU for the form's own menu bar: rebuild it.
  virtual void RebuildMainMenu(Form& form) = 0;
  // The context menu at a screen position (right-button release over the player).
  virtual void ShowContextMenu(Form& form, POINT screen) = 0;
  // WM_USER + 1 on the main form.
  virtual void TrayCallback(WPARAM wParam, LPARAM lParam) = 0;
  virtual std::u16string TrayBalloonCallbackName() = 0;
  // The FormInterface slots of menus and the tray, by slot number, with their text arguments.
  virtual void MenuSlot(Form& form, int slot, const wchar_t* first, const wchar_t* second, bool on) = 0;
  // A shaped form's mask from its definition, at load; false fails the load.
  virtual bool ApplyMask(Form& form, const FormDefinition& definition) = 0;
  // Slots 7, 16 and 27.
  virtual std::int32_t ShapeSlot(Form& form, int slot, const wchar_t* x, const wchar_t* y,
                                 const wchar_t* fileName) = 0;
  virtual void ShowTrayBalloon(Form& form, const wchar_t* title, const wchar_t* text, const wchar_t* kind,
                               std::int32_t timeoutMs, const wchar_t* callback) = 0;
};

class FormApplication {
 public:
  virtual ~FormApplication() = default;
  // 1 screen saver, 2 kiosk, else 0.
  virtual std::int32_t ApplicationType() const = 0;
  // The hidden owner of the main form; null when the application made none.
  virtual HWND HiddenOwnerWindow() const = 0;
  // The folder resources beside the program are read from (the current directory of the run).
  virtual std::u16string ExecutionPath() const = 0;
  // Every form in creation order.
  virtual std::vector<Form*> AllForms() const = 0;
  // The Application module's modal result, which "exitWithModalResult" sets before it hides the
  // modal form.
  virtual void ClearModalResult() = 0;
  virtual std::u16string ModalResult() const = 0;
  // The two application-wide delivery-mode texts (tray menu, context menu).
  virtual std::u16string& TrayMenuMode() = 0;
  virtual std::u16string& ContextMenuMode() = 0;
  // SC_MINIMIZE: the application's minimize step for that form (to the tray, or the form itself).
  virtual void MinimizeStep(std::int32_t formId) = 0;
  // Null until menus, tray and splash exist.
  virtual FormUi* Ui() = 0;
};

}  // namespace parlo
