// Random action streams run by the interpreter on a one-frame movie's root: the first byte picks
// the SWF version, the rest is a DoAction body. Whatever the actions do (loops, recursion, deep
// stacks, huge arrays), the run ends within the time limit without a crash, then the heap is
// collected and the stage plays on.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/avm1/machine.h"
#include "engine/stage/stage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace parlo;
  if (size < 2) return 0;
  auto movie = std::make_shared<swf::Movie>();
  movie->version = uint8_t(4 + data[0] % 7);
  movie->frames.push_back(swf::Frame{});
  movie->body.assign(data + 1, data + size);
  stage::Stage stage;
  avm1::Machine machine(stage);
  machine.SetTimeLimitMs(50);
  stage.SetScriptHost(&machine);
  stage::MovieClip* root = stage.LoadLevel(0, movie);
  stage.RunFrame(true);
  machine.RunBlock(movie->body, movie, root);
  machine.Timers(1000);
  stage.RunFrame(true);
  stage.CollectGarbage();
  stage.SetScriptHost(nullptr);
  return 0;
}
