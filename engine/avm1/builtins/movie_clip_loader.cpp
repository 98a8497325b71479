// MovieClipLoader: loads a movie into a clip or a level and tells its listeners (the loader
// itself first) how it went: onLoadStart, onLoadComplete and onLoadInit, or onLoadError.
#include <array>

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/movie_clip.h"
#include "engine/avm1/conversions.h"

namespace parlo::avm1 {

namespace {

// The clip a target names: a clip, a level number, "_levelN" or a path from the running timeline.
// A level that holds no movie yet is named by its number alone.
stage::MovieClip* TargetClip(NativeCall& c, const Value& target, int& level) {
  level = -1;
  if (target.IsObject()) return c.machine.AsClip(target);
  if (target.IsNumber()) {
    level = ToInt32(target.AsNumber());
    return c.machine.GetStage().Level(level);
  }
  std::u16string text = c.machine.Str(target);
  if (auto n = LevelNumber(text)) {
    level = *n;
    return c.machine.GetStage().Level(level);
  }
  return c.machine.AsClip(c.machine.ResolvePathFrom(c.machine.CurrentTarget(), text));
}

Value LoadClip(NativeCall& c) {
  if (!c.self || c.Count() < 2) return Value(false);
  std::u16string url = c.machine.Str(c.Arg(0));
  int level = -1;
  stage::MovieClip* clip = TargetClip(c, c.Arg(1), level);
  if (url.empty() || (!clip && level < 0)) return Value(false);
  if (clip)
    LoadIntoClip(c.machine, *clip, std::move(url), c.self);
  else
    c.machine.QueueLoad(level, nullptr, std::move(url), c.self);
  return Value(true);
}

Value UnloadClip(NativeCall& c) {
  int level = -1;
  stage::MovieClip* clip = TargetClip(c, c.Arg(0), level);
  if (!clip) return Value(false);
  LoadIntoClip(c.machine, *clip, u"");
  return Value(true);
}

Value LoaderConstruct(NativeCall& c) {
  Object* o = c.machine.Make(c.machine.movieClipLoaderProto);
  InitializeBroadcaster(c.machine, o);
  c.machine.CallMethod(o, u"addListener", std::span<const Value>(std::array{Value(o)}));  // itself first
  return Value(o);
}

const BuiltinMethod kPrototype[] = {
    {u"loadClip", LoadClip},
    {u"unloadClip", UnloadClip},
};

}  // namespace

void InstallMovieClipLoader(Machine& m) {
  m.movieClipLoaderProto = m.NewObject();
  DefineMethods(m, m.movieClipLoaderProto, kPrototype);
  DefineClass(m, u"MovieClipLoader", nullptr, LoaderConstruct, m.movieClipLoaderProto);
}

}  // namespace parlo::avm1
