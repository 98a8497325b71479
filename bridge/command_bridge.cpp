/*
 * Cuts a movie's request into name, form id and argument text, answers five fixed commands itself
 * and passes other names to a method of a registered module, then encodes the answer. The form
 * registry decides both which form a method works on and how the answer is coded. An unknown
 * module or method is reported in a message box and answered with empty text. The command thread
 * reads the module registry through PollModules, so teardown stops that thread before it touches
 * modules or libraries.
 */
#include "bridge/command_bridge.h"

#include <limits>

#include "bridge/argument_list.h"
#include "bridge/bridge_text.h"
#include "bridge/request_text.h"
#include "bridge/schema_document.h"
#include "bridge/text_tools.h"
#include "support/text_conversion.h"

namespace parlo {
namespace {

using namespace bridge_text;

// Methods whose answer is a project secret: the debugger output gets its length only.
constexpr std::u16string_view kSecretMethods[] = {u"getSecureVar"};

// Compares the part after the last dot, so a listed method is secret whichever module it is called
// on; a name without a dot is compared whole.
bool IsSecretMethod(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  const std::u16string_view method = dot == std::u16string_view::npos ? name : name.substr(dot + 1);
  for (auto secret : kSecretMethods)
    if (method == secret) return true;
  return false;
}

// Empty values in place of a machine when none was wired, so "qov.initialise" still answers.
class NoSystemValues final : public SystemValues {
 public:
  std::u16string ExecutablePath() const override { return {}; }
  int PrimaryScreenWidth() const override { return 0; }
  int PrimaryScreenHeight() const override { return 0; }
  std::u16string SpecialFolder(int) const override { return {}; }
  std::u16string TempFolder() const override { return {}; }
};

}  // namespace

CommandBridge::CommandBridge(DebugSink& debug, MessageBoxSink& messageBoxes)
    : debug_(debug), messageBoxes_(messageBoxes) {}

// Runs before the members are destroyed, so the thread cannot poll through a registry that is
// going away.
CommandBridge::~CommandBridge() { StopCommandThread(); }

std::u16string CommandBridge::HandleCall(std::u16string_view request) {
  if (!IsQovRequest(request)) return std::u16string(kNotAQovCall);
  const CallPieces pieces = CutRequest(request);
  return Dispatch(pieces.name, pieces.formIdText, pieces.argumentText);
}

std::u16string CommandBridge::Dispatch(std::u16string_view name, std::u16string_view formIdText,
                                       std::u16string_view argumentText) {
  debug_.Write(name);
  debug_.Write(u" - ");
  debug_.Write(argumentText);
  debug_.Write(u"\n");

  const std::int32_t formId = TextTools::ReadInteger(formIdText);
  std::u16string answer;
  if (name == u"qov.hasEI") {
    answer = NextHandshake();
  } else if (name == u"qov.initialise") {
    static const NoSystemValues kNone;
    answer = SchemaDocument(modules_, systemValues_ ? *systemValues_ : kNone);
  } else if (name == u"qov.initforms") {
    answer = FormList(formId);
  } else if (name == u"qov.initppsv") {
    answer = u"invalid";
  } else if (name == u"qov.flash9ready") {
    // An unknown form id is ignored; the answer stays empty either way.
    if (FormInterface* form = FindForm(formId)) form->eiReady = true;
  } else {
    answer = CallModule(name, formId, argumentText);
  }

  // Looked up after the command has run, so "qov.flash9ready" is already answered in the form's
  // new state, and a form unregistered by the called method counts as gone. An unknown form gets
  // no doubled backslashes.
  const FormInterface* form = FindForm(formId);
  std::u16string encoded = EncodeResult(answer, form && !form->eiReady);

  std::u16string trace = u"\n";
  if (!IsSecretMethod(name)) trace.append(encoded);
  // The size counts code units after encoding: a result of one backslash counts as 2 for a form
  // that is not EI-ready.
  trace.append(u"\nsize = ").append(DecimalText(static_cast<std::int64_t>(encoded.size()))).append(u"\n");
  debug_.Write(trace);
  return encoded;
}

std::u16string CommandBridge::CallModule(std::u16string_view name, std::int32_t formId,
                                         std::u16string_view argumentText) {
  // The last dot divides the name: "qov.Extensions.Foo.run" asks module "qov.Extensions.Foo" for
  // method "run". The "qov." stays part of the registry key.
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  const std::u16string moduleName(name.substr(0, dot));
  const std::u16string methodName(name.substr(dot + 1));

  const auto entry = modules_.find(moduleName);
  if (entry == modules_.end()) {
    ShowRuntimeError(u"Error: couldn't locate runtime module: " + moduleName);
    return {};
  }
  RuntimeModule* module = entry->second;
  // A name registered with a null module gives an empty answer and no message box.
  if (!module) return {};
  RuntimeMethod* method = module->FindMethod(ToExt(methodName));
  if (!method) {
    ShowRuntimeError(u"Error: couldn't locate method '" + methodName + u"' in runtime module: " + moduleName);
    return {};
  }

  ArgumentList args;
  for (auto& arg : ParseArguments(argumentText)) args.push_back(std::move(arg));
  // Checked after module and method, so a wrong name is reported even for an unknown form id,
  // while the unknown form itself gives a quiet empty answer.
  FormInterface* form = FindForm(formId);
  if (!form) return {};
  const ExtChar* result;
  if (method->IsRaw()) {
    // Ended by a null entry, so that even a call without arguments hands over a real array.
    std::vector<const ExtChar*> pointers;
    // The pointers lead into the strings of `args`, which must stay unchanged until the call
    // returns. The count handed over leaves out the closing null.
    pointers.reserve(args.size() + 1);
    for (const auto& arg : args) pointers.push_back(ToExt(arg));
    pointers.push_back(nullptr);
    result = method->InvokeRaw(*form, static_cast<std::int32_t>(args.size()), pointers.data());
  } else {
    result = method->Invoke(*form, args);
  }
  return std::u16string(FromExt(result));  // the method's text lives only until its next call
}

std::u16string CommandBridge::FormList(std::int32_t askingForm) const {
  std::u16string list;
  for (const auto& [id, form] : forms_) {
    if (!form) continue;
    list.append(FromExt(form->name.c_str())).append(kItemTerminator);
    list.append(form->transparentPlayer ? u"transparent" : u"standard");
    // With forms 1 and 2 registered and form 2 asking, only the second entry gets this third item.
    if (id == askingForm) list.append(kItemTerminator).append(u"thisForm");
    list.append(kEntryTerminator);
  }
  return list;
}

std::u16string CommandBridge::NextHandshake() {
  // The first handshake is "000000", the next "000001".
  std::u16string text = FormatFormId(handshakeCounter_);
  // Wraps to 0 past the largest value instead of overflowing into negative texts.
  handshakeCounter_ =
      handshakeCounter_ == std::numeric_limits<std::int32_t>::max() ? 0 : handshakeCounter_ + 1;
  return text;
}

void CommandBridge::ShowRuntimeError(std::u16string_view text) {
  messageBoxes_.Show(text, kRuntimeErrorCaption, kRuntimeErrorBoxType);
}

// Unlike a module name, a form id registered again replaces the earlier form.
void CommandBridge::RegisterForm(std::int32_t id, FormInterface* form) { forms_[id] = form; }

bool CommandBridge::UnregisterForm(std::int32_t id) { return forms_.erase(id) > 0; }

FormInterface* CommandBridge::FindForm(std::int32_t id) const {
  const auto it = forms_.find(id);
  return it == forms_.end() ? nullptr : it->second;
}

FormInterface* CommandBridge::FindFormByName(std::u16string_view name) const {
  // Walks in ascending id order, so of two forms with the same name the one with the lower id is
  // found.
  for (const auto& [id, form] : forms_)
    if (form && FromExt(form->name.c_str()) == name) return form;
  return nullptr;
}

void CommandBridge::RegisterModule(std::u16string_view name, RuntimeModule* module) {
  modules_.try_emplace(std::u16string(name), module);
}

void CommandBridge::UnregisterModule(std::u16string_view name, const RuntimeModule* module) {
  const auto it = modules_.find(name);
  if (it != modules_.end() && it->second == module) modules_.erase(it);
}

void CommandBridge::AddExtensionLibrary(std::unique_ptr<LoadedLibrary> library) {
  if (library) libraries_.push_back(std::move(library));
}

void CommandBridge::SetThreadControl(std::unique_ptr<CommandThreadControl> control) {
  StopCommandThread();
  threadControl_ = std::move(control);
}

// Without a thread control there is nothing to start and the result is false.
bool CommandBridge::StartCommandThread() { return threadControl_ && threadControl_->Start(); }

void CommandBridge::StopCommandThread() {
  if (threadControl_) threadControl_->Stop();
}

void CommandBridge::PollModules() {
  // The flag is read once for the whole pass; clearing it meanwhile takes effect at the next pass.
  if (!pump_.load()) return;
  for (const auto& [name, module] : modules_)
    if (module) module->Poll();
}

void CommandBridge::Shutdown() {
  // The thread has to end first, or it could poll a module whose library is being unloaded.
  StopCommandThread();
  for (auto& library : libraries_) {
    // Modules shut down while their library is still loaded, because their code lives in it. Each
    // library is finished and its record destroyed before the next one's turn.
    for (RuntimeModule* module : library->Modules())
      if (module) module->Shutdown();
    library->Free();
    library.reset();
  }
  libraries_.clear();
  modules_.clear();
  forms_.clear();
}

}  // namespace parlo
