// Request texts as a movie (or anything posing as one) may send them: the cutting, the argument
// decoding, the dispatcher and the answer encoding must take any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge/bridge_text.h"
#include "bridge/command_bridge.h"
#include "bridge/request_text.h"
#include "bridge/tests/fakes.h"

namespace {

using namespace parlo;
using namespace parlo::testing;

class NullDebug : public DebugSink {
  void Write(std::u16string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);

  const CallPieces pieces = CutRequest(text);
  // Every piece lies inside the request.
  for (std::u16string_view piece : {pieces.name, pieces.formIdText, pieces.argumentText})
    if (!piece.empty() &&
        (piece.data() < text.data() || piece.data() + piece.size() > text.data() + text.size()))
      __builtin_trap();
  for (const auto& arg : bridge_text::ParseArguments(text)) bridge_text::EncodeResult(arg, true);

  static NullDebug debug;
  static RecordingBoxes boxes;
  static FakeForm form{u"main"};
  static ScriptedModule module{u"qov.Application"};
  static CommandBridge* bridge = [] {
    auto* b = new CommandBridge(debug, boxes);
    module.Add(u"echo", u"\"C:\\x\"");
    module.Add(u"raw", u"[\"a\"]", true);
    b->RegisterForm(0, &form);
    b->RegisterModule(u"qov.Application", &module);
    return b;
  }();
  bridge->HandleCall(text);
  boxes.boxes.clear();
  for (auto* name : {u"echo", u"raw"})
    static_cast<ScriptedMethod*>(module.FindMethod(ToExt(name)))->calls.clear();
  return 0;
}
