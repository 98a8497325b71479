/*
 * Fills the command table through which a movie drives the application, its main form and the
 * tray. Initialise pairs each name with a small function that checks its argument count, then
 * passes the work to the application, tray, system or calling form. The text the function returns
 * is the command's answer, and it is empty where there is nothing to report. Flags are compared
 * with exact lowercase words. The functions capture this, so the module must stay alive while its
 * commands can be called. Only full-screen switching keeps state here, between one call and the
 * next.
 */
#include "modules/application_module.h"

#include "bridge/text_tools.h"

namespace parlo {
namespace {

using TextTools::ReadInteger;

constexpr std::u16string_view kQuote = u"\"";
constexpr std::uint32_t kInformationOkCancel = 0x0204;  // information icon, OK and Cancel
// Equals the Windows IDCANCEL, which a message box with a Cancel button also gives for Escape.
constexpr int kCancelAnswer = 2;
constexpr std::uint32_t kPopupVisible = 0x80000000u | 0x10000000u;  // WS_POPUP | WS_VISIBLE

std::u16string Quoted(std::u16string_view text) {
  std::u16string out(kQuote);
  out.append(text).append(kQuote);
  return out;
}

const char16_t* Switch(bool on) { return on ? u"true" : u"false"; }

}  // namespace

namespace application_answers {

// The sign is tested before the cast, so a negative index never turns into a huge size_t. With
// three arguments, 1 and 2 give their text, while 0, 3 and -1 give two quotes.
std::u16string CommandLineArgument(const std::vector<std::u16string>& arguments, std::int32_t index) {
  if (index > 0 && static_cast<std::size_t>(index) < arguments.size()) return Quoted(arguments[index]);
  return Quoted(u"");
}

std::u16string StoredText(const std::u16string& value) {
  // The marker gets only the outer quotes and bypasses TextTools::Quote, which other values go
  // through first.
  if (value == kNotFoundText) return Quoted(kNotFoundText);
  // An empty value reads as the empty text in quotes: the movie sees a stored, empty text.
  return Quoted(TextTools::Quote(value));
}

// Without a backslash the whole text comes back, and a path ending in one gives an empty name. In
// C:\a\b.exe the last backslash is at 4, so substr(5) yields b.exe.
std::u16string FileName(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'\\');
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace application_answers

bool ApplicationModule::Initialise() {
  using namespace application_answers;
  using Args = const ArgumentList&;
  // Shared by the names that are accepted without effect: the call still finds a method and gets
  // an empty answer.
  auto nothing = [](FormInterface&, Args) { return std::u16string(); };

  Add(u"bArray", nothing);
  // The movie's argument order differs from CreateForm's: a[1] goes last, and a[3] to a[6] are
  // read as integers. Fewer than seven arguments answer false without creating anything.
  Add(u"createForm", [this](FormInterface&, Args a) -> std::u16string {
    if (a.size() < 7) return u"false";
    return Switch(app_.CreateForm(a[0], a[2], ReadInteger(a[3]), ReadInteger(a[4]), ReadInteger(a[5]),
                                  ReadInteger(a[6]), a[1]));
  });
  Add(u"deleteForm", nothing);
  // The comma operator runs the call for its effect, then yields the empty answer; several
  // commands below use the same form.
  Add(u"bringToFront", [this](FormInterface&, Args) { return app_.SetTopmost(true), std::u16string(); });
  Add(u"delay", [this](FormInterface&, Args a) {
    if (!a.empty()) system_.Sleep(ReadInteger(a[0]));
    return std::u16string();
  });
  Add(u"doEvents", nothing);
  Add(u"enableExitHandler",
      [](FormInterface& form, Args) { return form.EnableExitHandler(), std::u16string(); });
  Add(u"exit", [this](FormInterface& form, Args a) { return Exit(form, a); });
  Add(u"exitWithCode", [this](FormInterface&, Args a) {
    if (!a.empty()) app_.Exit(ReadInteger(a[0]));
    return std::u16string();
  });
  Add(u"exitWithModalResult", [this](FormInterface& form, Args a) {
    if (a.empty()) return std::u16string();
    // Set before the form hides, so whatever reacts to the hiding already finds the result.
    app_.SetModalResult(a[0]);
    form.Hide();
    return std::u16string();
  });
  Add(u"getCMDParams", [this](FormInterface&, Args a) {
    return a.empty() ? std::u16string()
                     : CommandLineArgument(system_.CommandLineArguments(), ReadInteger(a[0]));
  });
  Add(u"getEnvVar", [this](FormInterface&, Args a) {
    if (a.empty()) return std::u16string();
    const std::u16string value = system_.EnvironmentVariable(a[0]);
    // An empty value goes back bare, unlike getCMDParams, which answers two quotes for an index
    // out of range.
    return value.empty() ? value : Quoted(value);
  });
  Add(u"getSecureVar", [this](FormInterface&, Args a) {
    return StoredText(a.empty() ? std::u16string(kNotFoundText) : app_.GetProjectString(a[0]));
  });
  Add(u"maximize", [](FormInterface& form, Args) { return form.Maximize(), std::u16string(); });
  Add(u"minimize",
      [this](FormInterface& form, Args) { return tray_.Minimize(form.GetId()), std::u16string(); });
  Add(u"minimizeToTray", [this](FormInterface&, Args a) {
    // Any text other than the exact word true switches this off.
    if (!a.empty()) tray_.SetMinimizeToTray(a[0] == u"true");
    return std::u16string();
  });
  Add(u"printVar", [this](FormInterface& form, Args a) {
    if (a.size() >= 2) system_.Print({a[0], app_.Title(), a[1] == u"true", form.GetWindow()});
    return std::u16string();
  });
  Add(u"restore", [this](FormInterface&, Args) { return tray_.Restore(), std::u16string(); });
  Add(u"say", [this](FormInterface&, Args a) {
    if (!a.empty()) system_.Speak(a[0]);
    return std::u16string();
  });
  Add(u"sendToBack", [this](FormInterface&, Args) { return app_.SetTopmost(false), std::u16string(); });
  Add(u"setEnvVar", [this](FormInterface&, Args a) {
    if (a.size() >= 2) system_.SetEnvironmentValue(a[0], a[1]);
    return std::u16string();
  });
  Add(u"shake", [this](FormInterface&, Args a) {
    // The main form shakes, whichever form made the call.
    if (FormInterface* main = app_.MainForm(); main && !a.empty()) main->Shake(ToExt(a[0]));
    return std::u16string();
  });
  Add(u"showTips", nothing);
  Add(u"textAreaEnhance", nothing);
  Add(u"getGlobalVar", [this](FormInterface&, Args a) {
    return StoredText(a.empty() ? std::u16string(kNotFoundText) : app_.GetProjectVariable(a[0]));
  });
  Add(u"getfilename", [this](FormInterface&, Args) { return app_.GetExecutableName(); });
  Add(u"getfilenameUnicode", [this](FormInterface&, Args) { return app_.GetExecutableName(); });
  Add(u"getfilenameUnix", nothing);
  Add(u"getisMinimized", [this](FormInterface&, Args) -> std::u16string {
    FormInterface* main = app_.MainForm();
    // With no main form the answer is empty, neither true nor false.
    if (!main) return {};
    return Switch(FromExt(main->GetWindowState()) == u"min");
  });
  Add(u"getpath", [this](FormInterface&, Args) { return app_.GetExecutablePath(); });
  Add(u"getpathUnicode", [this](FormInterface&, Args) { return app_.GetExecutablePath(); });
  Add(u"getpathUnix", nothing);
  Add(u"settitle", [this](FormInterface&, Args a) {
    if (!a.empty()) app_.SetTitle(a[0]);
    return std::u16string();
  });
  Add(u"getFormNames", [this](FormInterface&, Args) { return FormNames(); });
  Add(u"switchFullScreen",
      [this](FormInterface&, Args a) { return a.empty() ? std::u16string() : SwitchFullScreen(a[0]); });
  return true;
}

// Asks only when the first argument is ask and a message follows; ask alone hides the main form
// without a question. Cancel leaves everything as it was, and any other answer goes on to the
// hiding.
std::u16string ApplicationModule::Exit(FormInterface& form, const ArgumentList& args) {
  if (args.size() >= 2 && args[0] == u"ask" &&
      system_.ShowMessageBox(args[1], u"Information", kInformationOkCancel, form.GetWindow()) ==
          kCancelAnswer)
    return {};
  app_.HideMainForm();
  return {};
}

std::u16string ApplicationModule::SwitchFullScreen(std::u16string_view flag) {
  FormInterface* main = app_.MainForm();
  if (!main) return {};
  WindowHandle window = main->GetWindow();
  // The fullScreen_ test keeps a repeated true from saving the popup style over the original one,
  // which would then be lost for the way back. Maximising follows the style change, so it acts on
  // a window already without its frame.
  if (flag == u"true" && !fullScreen_) {
    savedStyle_ = system_.WindowStyle(window);
    system_.SetWindowStyle(window, kPopupVisible);
    main->Maximize();
    system_.PlaceTopmost(window, true, false);
    fullScreen_ = true;
  } else if (flag == u"false" && fullScreen_) {
    // Leaves the maximised state before the saved frame style is put back, the reverse of the way
    // in.
    main->Restore();
    system_.SetWindowStyle(window, savedStyle_);
    system_.PlaceTopmost(window, false, true);
    fullScreen_ = false;
  }
  return {};
}

// Probes every id below the counter and skips those without a registered form. With a counter of 3
// and no form 1, the names of forms 0 and 2 are joined in that order.
std::u16string ApplicationModule::FormNames() {
  std::vector<std::u16string> names;
  const std::int32_t counter = app_.FormCounter();
  for (std::int32_t id = 0; id < counter; ++id)
    if (FormInterface* form = bridge_.FindForm(id)) names.emplace_back(FromExt(form->name.c_str()));
  return TextTools::ToArrayText(TextTools::Join(names, u"|"), u"|");
}

}  // namespace parlo
