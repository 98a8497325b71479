// Sound without audio output: the object model, each clip's volume, pan and channel transform, and
// the durations of the movie's sounds; nothing is heard, so a started sound stays at position 0.
#include <cmath>
#include <map>

#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/clip_reference.h"

namespace parlo::avm1 {

namespace {

struct Mix {
  double volume = 100;
  double ll = 100, lr = 0, rr = 100, rl = 0;
};

// Every clip's mix and the global one; kept on Sound's prototype. A clip's entry is known by its
// address and instance serial, so a later clip at the same address starts afresh and the table
// holds no more entries than clips were alive at once.
struct Mixer final : HostData {
  std::map<const stage::DisplayObject*, std::pair<uint64_t, Mix>> clips;
  Mix global;
};

// A Sound's owner: a clip, none for the global sound.
struct SoundData final : HostData {
  bool global = true;
  ClipReference owner;
  Value duration;  // of the attached sound, in ms; undefined without one
  void Trace(stage::Tracer& t) const override { t.Mark(owner.clip); }
};

SoundData* SoundOf(Object* o) { return o ? o->HostAs<SoundData>() : nullptr; }
Mixer& MixerOf(Machine& m) {
  Object* proto = m.Prototype(u"Sound");
  if (!proto->HostAs<Mixer>()) proto->host = std::make_unique<Mixer>();
  return *proto->HostAs<Mixer>();
}

// The mix a Sound acts on; nullptr when its clip is gone.
Mix* MixOf(Machine& m, Object* self) {
  SoundData* s = SoundOf(self);
  if (!s) return nullptr;
  Mixer& mixer = MixerOf(m);
  if (s->global) return &mixer.global;
  stage::DisplayObject* d = s->owner.Resolve(m);
  if (!d) return nullptr;
  auto& [serial, mix] = mixer.clips[d];
  if (serial != d->serial) serial = d->serial, mix = Mix{};
  return &mix;
}

Value SoundCall(NativeCall& c) {
  if (!c.self) return Value();
  auto data = std::make_unique<SoundData>();
  if (!c.Arg(0).IsUndefined()) {
    data->global = false;
    data->owner = ClipReference::From(c.machine, c.Arg(0));
  }
  c.self->host = std::move(data);
  return Value();
}

Value GetVolume(NativeCall& c) {
  Mix* mix = MixOf(c.machine, c.self);
  return mix ? Value(mix->volume) : Value();
}
Value SetVolume(NativeCall& c) {
  if (Mix* mix = MixOf(c.machine, c.self)) mix->volume = c.machine.Num(c.Arg(0));
  return Value();
}
// Pan is what the channel transform does to the left (or, with the left untouched, the right).
Value GetPan(NativeCall& c) {
  Mix* mix = MixOf(c.machine, c.self);
  if (!mix) return Value();
  return Value(mix->ll != 100 ? 100 - mix->ll : mix->rr - 100);
}
Value SetPan(NativeCall& c) {
  Mix* mix = MixOf(c.machine, c.self);
  if (!mix) return Value();
  double p = c.machine.Num(c.Arg(0));
  mix->ll = p > 0 ? 100 - p : 100;
  mix->rr = p < 0 ? 100 + p : 100;
  mix->lr = mix->rl = 0;
  return Value();
}
constexpr std::pair<const char16_t*, double Mix::*> kChannels[] = {
    {u"ll", &Mix::ll}, {u"lr", &Mix::lr}, {u"rr", &Mix::rr}, {u"rl", &Mix::rl}};
Value GetTransform(NativeCall& c) {
  Mix* mix = MixOf(c.machine, c.self);
  if (!mix) return Value();
  Object* o = c.machine.NewObject();
  for (auto [name, field] : kChannels) o->Put(name, Value(mix->*field));
  return Value(o);
}
// Only the channels the object names change.
Value SetTransform(NativeCall& c) {
  Mix* mix = MixOf(c.machine, c.self);
  Object* o = c.Arg(0).IsObject() ? c.Arg(0).AsObject() : nullptr;
  if (!mix || !o) return Value();
  for (auto [name, field] : kChannels)
    if (c.machine.Has(o, name)) mix->*field = c.machine.Num(c.machine.Get(o, name));
  return Value();
}

// The length of an exported DefineSound from its header: rate code and sample count.
Value SoundLength(Machine& m, std::u16string_view exportName) {
  stage::MovieClip* root = m.GetStage().Level(0);
  if (!root) return Value();
  const swf::Movie& movie = root->Movie();
  auto it = movie.exports.find(std::u16string(exportName));
  if (it == movie.exports.end()) return Value();
  const swf::Character* ch = movie.FindCharacter(it->second);
  const auto* other = ch ? ch->As<swf::OtherDefinition>() : nullptr;
  if (!other || other->tag.code != 14 || other->tag.length < 7) return Value();
  auto body = movie.TagBody(other->tag);
  constexpr double kRates[] = {5512.5, 11025, 22050, 44100};
  double rate = kRates[(body[2] >> 2) & 3];
  uint32_t samples =
      uint32_t(body[3]) | uint32_t(body[4]) << 8 | uint32_t(body[5]) << 16 | uint32_t(body[6]) << 24;
  return Value(std::floor(samples / rate * 1000));
}
Value AttachSound(NativeCall& c) {
  SoundData* s = SoundOf(c.self);
  if (!s || c.Count() == 0) return Value();
  Value length = SoundLength(c.machine, c.machine.Str(c.Arg(0)));
  if (!length.IsUndefined()) s->duration = length;
  return Value();
}
Value GetDuration(NativeCall& c) {
  SoundData* s = SoundOf(c.self);
  return s ? s->duration : Value();
}
// Nothing plays, so an attached sound is always at its start.
Value GetPosition(NativeCall& c) {
  SoundData* s = SoundOf(c.self);
  return s && !s->duration.IsUndefined() ? Value(0.0) : Value();
}
Value Nothing(NativeCall&) { return Value(); }
// A streamed load would fail without a network: onLoad(false) on the next pass is the player's
// answer to a missing file, which is what a movie meets here.
Value LoadSound(NativeCall&) { return Value(); }
Value BytesLoaded(NativeCall& c) {
  SoundData* s = SoundOf(c.self);
  return s && !s->duration.IsUndefined() ? Value(0.0) : Value();
}

const BuiltinMethod kPrototype[] = {
    {u"getPan", GetPan},
    {u"getTransform", GetTransform},
    {u"getVolume", GetVolume},
    {u"setPan", SetPan},
    {u"setTransform", SetTransform},
    {u"setVolume", SetVolume},
    {u"stop", Nothing},
    {u"attachSound", AttachSound},
    {u"start", Nothing},
    {u"getDuration", GetDuration},
    {u"setDuration", Nothing},
    {u"getPosition", GetPosition},
    {u"setPosition", Nothing},
    {u"loadSound", LoadSound},
    {u"getBytesLoaded", BytesLoaded},
    {u"getBytesTotal", BytesLoaded},
};
constexpr uint16_t kV7 = property_flags::DontEnum | property_flags::DontDelete | property_flags::Version7;
const BuiltinProperty kProperties[] = {
    {u"duration", GetDuration, nullptr, kV7},
    {u"position", GetPosition, nullptr, kV7},
};

}  // namespace

void InstallSound(Machine& m) {
  Object* proto = m.NewObject();
  DefineMethods(m, proto, kPrototype);
  DefineProperties(m, proto, kProperties);
  DefineClass(m, u"Sound", SoundCall, nullptr, proto);
}

}  // namespace parlo::avm1
