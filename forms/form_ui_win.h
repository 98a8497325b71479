// The application's menus, tray icon, splash screen and the forms' shapes behind FormUi: the
// places where forms call them. The application object keeps one and answers it from Ui().
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/form_application_win.h"
#include "forms/menus_win.h"
#include "forms/movie_sink.h"
#include "forms/splash_window_win.h"
#include "forms/tray_icon_win.h"

namespace parlo {

// A form's movie as the menus, the tray and the splash see it.
class FormMovie final : public MovieSink {
 public:
  explicit FormMovie(Form& form) : form_(form) {}
  void SendEvent(std::u16string_view function, std::u16string_view arguments,
                 std::u16string_view separator) override;
  void CallMovieFunction(std::u16string_view function, std::u16string_view arguments,
                         std::u16string_view separator) override;
  void SetVariable(std::u16string_view name, std::u16string_view value) override;
  void GotoLabel(std::u16string_view label) override;

 private:
  Form& form_;
};

class FormUiParts final : public FormUi, private TrayForms {
 public:
  FormUiParts(FormApplication& application, HINSTANCE instance)
      : application_(application), instance_(instance) {}

  // The tray and context menus; false when they cannot be made.
  bool CreateMenus() { return menus_.Create(); }
  void SetSplash(SplashSettings settings) { splash_ = std::move(settings); }
  // What "show icon" puts in the tray: the project's icon file, written to the temporary folder.
  void SetTrayIconSource(std::optional<std::vector<std::uint8_t>> iconFile, std::u16string temporaryFolder);
  bool ShowTrayIcon();
  void Minimize(std::int32_t formId) { tray_.Minimize(formId, *this, instance_); }
  void Restore() { tray_.Restore(*this); }
  TrayIcon& tray() { return tray_; }
  ApplicationMenus& menus() { return menus_; }
  const ApplicationMenus& menus() const { return menus_; }

  // FormUi.
  void RunSplash(Form& mainForm) override;
  void MenuCommand(Form& form, std::int32_t itemId) override;
  void RebuildMainMenu(Form& form) override;
  void ShowContextMenu(Form& form, POINT screen) override;
  void TrayCallback(WPARAM wParam, LPARAM lParam) override;
  std::u16string TrayBalloonCallbackName() override { return tray_.balloonCallbackName(); }
  void MenuSlot(Form& form, int slot, const wchar_t* first, const wchar_t* second, bool on) override;
  bool ApplyMask(Form& form, const FormDefinition& definition) override;
  std::int32_t ShapeSlot(Form& form, int slot, const wchar_t* x, const wchar_t* y,
                         const wchar_t* fileName) override;
  void ShowTrayBalloon(Form& form, const wchar_t* title, const wchar_t* text, const wchar_t* kind,
                       std::int32_t timeoutMs, const wchar_t* callback) override;

 private:
  // TrayForms.
  HWND MainWindow() override;
  MovieSink* MainMovie() override;
  void MinimizeForm(std::int32_t formId) override;
  void RestoreAllForms() override;

  Form* MainForm() const;

  FormApplication& application_;
  HINSTANCE instance_;
  ApplicationMenus menus_;
  TrayIcon tray_;
  SplashWindow splashWindow_;
  SplashSettings splash_;
  std::optional<std::vector<std::uint8_t>> trayIconFile_;
  std::u16string temporaryFolder_;
  std::optional<FormMovie> mainMovie_;
};

}  // namespace parlo
