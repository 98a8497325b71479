/*
 * Carries out what forms and the tray ask of the menus, tray icon, splash screen and window
 * shapes. Calls arrive from a form with a slot number or raw text pointers, are turned into
 * strings and go to that form's own main menu or to the menus and tray shared by the application.
 * Shared parts act through the main form, which is looked up anew on each use because it may be
 * absent. Answers to the movie travel back through FormMovie, which passes them to its form.
 */
#include "forms/form_ui_win.h"

#include "bridge/windows_services_win.h"
#include "forms/form_flags.h"
#include "forms/form_win.h"
#include "forms/window_shape_win.h"
#include "package/embedded_content.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

// Null becomes an empty string, so slots that leave an argument out can pass nullptr.
std::u16string Text(const wchar_t* text) { return text ? FromWide(text) : std::u16string(); }

// Operations 0 to 5 are separator, add, check, enable, show and remove; the default branch stands
// for 5. nextId is a reference to the caller's counter, so that both application menus draw from
// one sequence of ids.
void ApplicationMenuSlot(ApplicationMenus& menus, MenuKind kind, int operation, const std::u16string& text,
                         bool on, std::int32_t& nextId) {
  switch (operation) {
    case 0:
      menus.AddSeparator(kind, nextId);
      break;
    case 1:
      menus.AddItem(kind, text, nextId);
      break;
    case 2:
      menus.tables(kind).Check(text, on);
      break;
    case 3:
      menus.tables(kind).Enable(text, on);
      break;
    case 4:
      menus.tables(kind).Show(text, on);
      break;
    default:
      menus.tables(kind).Remove(text);
      break;
  }
}

}  // namespace

void FormMovie::SendEvent(std::u16string_view function, std::u16string_view arguments,
                          std::u16string_view separator) {
  form_.SendEvent(function, arguments, separator);
}
void FormMovie::CallMovieFunction(std::u16string_view function, std::u16string_view arguments,
                                  std::u16string_view separator) {
  // A view need not end in a terminator, while the form takes pointers to terminated text. The
  // copies supply it and must live until the call returns.
  const std::u16string f(function), a(arguments), s(separator);
  form_.CallMovieFunction(Wide(f), Wide(a), Wide(s));
}
void FormMovie::SetVariable(std::u16string_view name, std::u16string_view value) {
  const std::u16string n(name), v(value);
  form_.SetVariable(Wide(n), Wide(v));
}
void FormMovie::GotoLabel(std::u16string_view label) {
  const std::u16string l(label);
  form_.GotoLabel(Wide(l));
}

void FormUiParts::SetTrayIconSource(std::optional<std::vector<std::uint8_t>> iconFile,
                                    std::u16string temporaryFolder) {
  trayIconFile_ = std::move(iconFile);
  temporaryFolder_ = std::move(temporaryFolder);
}

bool FormUiParts::ShowTrayIcon() {
  HWND main = MainWindow();
  // Without a main window there is nothing to receive the icon's messages, so the answer is false
  // and the tray is left alone.
  return main && tray_.ShowIcon(main, instance_, trayIconFile_, temporaryFolder_);
}

// The list may hold null entries, so each one is tested before use. Null is returned when no main
// form exists.
Form* FormUiParts::MainForm() const {
  for (Form* form : application_.AllForms())
    if (form && form->isMain()) return form;
  return nullptr;
}

HWND FormUiParts::MainWindow() {
  Form* main = MainForm();
  return main ? main->window() : nullptr;
}

// Rebuilds the stored adapter on each call, so a pointer from an earlier call refers to an object
// that has been replaced; callers should fetch it anew rather than keep it.
MovieSink* FormUiParts::MainMovie() {
  Form* main = MainForm();
  if (!main) return nullptr;
  return &mainMovie_.emplace(*main);
}

// As the bridge finds it: a closed child form is no longer there.
void FormUiParts::MinimizeForm(std::int32_t formId) {
  if (FormInterface* form = Bridge().FindForm(formId)) form->Minimize();
}

void FormUiParts::RestoreAllForms() {
  // Null entries are passed over, as in MainForm.
  for (Form* form : application_.AllForms())
    if (form) form->Restore();
}

// The adapter lives on the stack until the call returns. The qualified name is needed because this
// method hides the free function RunSplash.
void FormUiParts::RunSplash(Form& mainForm) {
  FormMovie movie(mainForm);
  parlo::RunSplash(splashWindow_, splash_, mainForm.window(), instance_, &movie);
}

// The main and context menu modes come from the form that received the command, while the tray
// mode belongs to the application.
void FormUiParts::MenuCommand(Form& form, std::int32_t itemId) {
  FormMovie movie(form);
  const std::u16string mainMode = Text(form.mainMenuMode.c_str());
  const std::u16string contextMode = Text(form.contextMenuMode_.c_str());
  parlo::MenuCommand({movie, form.mainMenu_, mainMode, contextMode, application_.TrayMenuMode()}, menus_,
                     itemId);
}

void FormUiParts::RebuildMainMenu(Form& form) { form.mainMenu_.Rebuild(form.window()); }

// The menu is owned by the main window whichever form was clicked, which is why the form argument
// goes unused.
void FormUiParts::ShowContextMenu(Form&, POINT screen) { menus_.ShowContextMenu(MainWindow(), screen); }

void FormUiParts::TrayCallback(WPARAM wParam, LPARAM lParam) {
  tray_.Notification(wParam, lParam, *this, menus_);
}

// Carries out a menu or tray slot. The main menu's slots work on the calling form's own menu; the
// tray's and context menu's work on the shared ones and ignore which form called.
void FormUiParts::MenuSlot(Form& form, int slot, const wchar_t* first, const wchar_t* second, bool on) {
  const std::u16string a = Text(first), b = Text(second);
  HWND window = form.window();
  MainMenu& own = form.mainMenu_;
  // Tray and context items count with the main form's counter.
  Form* main = MainForm();
  // Takes the place of the counter when there is no main form, so the reference below has
  // something to bind to; ids counted in it are dropped on return.
  std::int32_t spare = 0;
  std::int32_t& appIds = main ? main->mainMenu_.nextItemId() : spare;
  // The tray menu's slots 79 to 84 and the context menu's 92 to 97 do the same, in this order.
  if (slot >= 79 && slot <= 84) return ApplicationMenuSlot(menus_, MenuKind::kTray, slot - 79, a, on, appIds);
  if (slot >= 92 && slot <= 97)
    return ApplicationMenuSlot(menus_, MenuKind::kContext, slot - 92, a, on, appIds);
  switch (slot) {
    case 69:
      own.AddSeparator(window, a);
      break;
    case 70:
      own.AddMenu(window, a);
      break;
    case 71:
      own.AddItem(window, a, b);
      break;
    case 72:
      own.CheckItem(window, a, b, on);
      break;
    case 73:
      own.EnableItem(window, a, b, on);
      break;
    case 74:
      own.ShowItem(window, a, b, on);
      break;
    case 75:
      own.RemoveMenu(window, a);
      break;
    case 76:
      own.RemoveItem(window, a, b);
      break;
    case 78:
      tray_.Remove();
      break;
    case 85:
      tray_.SetIcon(a);
      break;
    case 87:
      ShowTrayIcon();
      break;
    case 89:
      tray_.SetTip(a);
      break;
    case 90:
      menus_.SetContextMenuEnabled(false);
      break;
    case 91:
      menus_.SetContextMenuEnabled(true);
      break;
    // Slot numbers without a case here are ignored.
    default:
      break;
  }
}

bool FormUiParts::ApplyMask(Form& form, const FormDefinition& definition) {
  const auto mask = MaskBitmapBytes(definition);
  // A definition without a mask gives false before the window is touched.
  return mask && parlo::ApplyMask(form.window(), form.shapeBitmap_, *mask);
}

std::int32_t FormUiParts::ShapeSlot(Form& form, int slot, const wchar_t* x, const wchar_t* y,
                                    const wchar_t* fileName) {
  // Slot 16 drops the Shaped flag, so the host's Paint no longer draws the mask. Slot 7 also takes
  // a position; other numbers use the file alone.
  if (slot == 16) {
    form.flags_ &= ~FormFlags::Shaped;
    return ClearShape(form.window());
  }
  const ShapeResult result =
      slot == 7 ? SetShapeFromFileAt(form.window(), form.shapeBitmap_, Text(x), Text(y), Text(fileName))
                : SetShapeFromFile(form.window(), form.shapeBitmap_, Text(fileName));
  // The flag is only ever added here, so a failed load leaves it as it was before the call.
  if (result.shaped) form.flags_ |= FormFlags::Shaped;
  return result.result;
}

void FormUiParts::ShowTrayBalloon(Form&, const wchar_t* title, const wchar_t* text, const wchar_t* kind,
                                  std::int32_t timeoutMs, const wchar_t* callback) {
  // The form is unused because the application has one tray icon; null texts arrive as empty
  // strings.
  tray_.ShowBalloon(Text(title), Text(text), Text(kind), timeoutMs, Text(callback));
}

}  // namespace parlo
