// System, System.capabilities, System.security and System.IME. The capabilities describe the
// player inside the screen saver: the 32-bit Windows control, version 10, no sound output, no
// printing, no camera or microphone, a colour screen of 96 dpi.
#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// Used by the two resolution properties and by serverString, so that the three agree.
constexpr double kScreenWidth = 1920, kScreenHeight = 1080;

// One row feeds both a property of System.capabilities and an entry of serverString. An empty code
// keeps the row out of the string while its property remains.
struct Capability {
  const char16_t* name;
  const char16_t* code;  // in serverString
  Value value;
};

// The order of the rows is the order of the entries in serverString. The vertical resolution has
// no code because the "R" entry already carries both numbers.
std::vector<Capability> Capabilities() {
  return {
      {u"avHardwareDisable", u"AVD", Value(true)},
      {u"hasAccessibility", u"ACC", Value(false)},
      {u"hasAudio", u"A", Value(false)},
      {u"hasAudioEncoder", u"AE", Value(false)},
      {u"hasEmbeddedVideo", u"EV", Value(false)},
      {u"hasIME", u"IME", Value(false)},
      {u"hasMP3", u"MP3", Value(false)},
      {u"hasPrinting", u"PR", Value(false)},
      {u"hasScreenBroadcast", u"SB", Value(false)},
      {u"hasScreenPlayback", u"SP", Value(false)},
      {u"hasStreamingAudio", u"SA", Value(false)},
      {u"hasStreamingVideo", u"SV", Value(false)},
      {u"hasVideoEncoder", u"VE", Value(false)},
      {u"isDebugger", u"DEB", Value(false)},
      {u"language", u"L", Value(u"en")},
      {u"localFileReadDisable", u"LFD", Value(false)},
      {u"manufacturer", u"M", Value(u"Adobe Windows")},
      {u"os", u"OS", Value(u"Windows 7")},
      {u"pixelAspectRatio", u"AR", Value(1.0)},
      {u"playerType", u"PT", Value(u"ActiveX")},
      {u"screenColor", u"COL", Value(u"color")},
      {u"screenDPI", u"DP", Value(96.0)},
      {u"screenResolutionX", u"R", Value(kScreenWidth)},
      {u"screenResolutionY", u"", Value(kScreenHeight)},
      {u"version", u"V", Value(u"WIN 10,0,0,0")},
  };
}

// "A=f&SA=f&...": booleans as t and f, texts escaped, the resolution as "R=1920x1080".
std::u16string ServerString(Machine& m, const std::vector<Capability>& caps) {
  // Entries are joined with "&" only once something has been written, so a skipped row leaves no
  // stray separator.
  std::u16string out;
  for (const Capability& c : caps) {
    if (!*c.code) continue;
    if (!out.empty()) out += u'&';
    out += c.code;
    out += u'=';
    if (c.value.IsBoolean()) {
      out += c.value.AsBoolean() ? u"t" : u"f";
    } else if (std::u16string_view(c.code) == u"R") {
      // The row's own value is only the width, so this entry is written from both constants.
      out += m.Str(Value(kScreenWidth)) + u"x" + m.Str(Value(kScreenHeight));
    } else {
      std::u16string text = m.Str(c.value);
      // Only spaces and commas are escaped, which covers the texts in the table: "WIN 10,0,0,0"
      // becomes "WIN%2010%2C0%2C0%2C0". A new value holding "&", "=" or "%" would need its own
      // case here.
      for (char16_t ch : text) {
        if (ch == u' ')
          out += u"%20";
        else if (ch == u',')
          out += u"%2C";
        else
          out += ch;
      }
    }
  }
  return out;
}

// Stands in for calls that are accepted without effect, so a script calling them gets undefined
// and carries on.
Value Nothing(NativeCall&) { return Value(); }
// Answers the input method calls: the query says it is not enabled, and the requests report that
// they did not succeed.
Value False(NativeCall&) { return Value(false); }
// The clipboard belongs to the host; the movie cannot reach it from a screen saver.
Value SetClipboard(NativeCall&) { return Value(); }
// Matches the UNKNOWN constant put on the same object by InstallSystem, so a script may compare
// the two.
Value ConversionMode(NativeCall&) { return Value(u"UNKNOWN"); }

const BuiltinMethod kSystem[] = {
    {u"setClipboard", SetClipboard},
    {u"showSettings", Nothing},
};
const BuiltinMethod kSecurity[] = {
    {u"allowDomain", Nothing},
    {u"allowInsecureDomain", Nothing},
    {u"loadPolicyFile", Nothing},
};
const BuiltinMethod kIme[] = {
    {u"getEnabled", False},        {u"setEnabled", False},           {u"getConversionMode", ConversionMode},
    {u"setConversionMode", False}, {u"setCompositionString", False}, {u"doConversion", False},
};

}  // namespace

// Builds the System object and its three children, then hangs it on the global object as the last
// step, when it is complete.
void InstallSystem(Machine& m) {
  // For properties that for..in must skip and delete must leave in place. The two settings put on
  // `system` below lack DontEnum and so can be enumerated.
  constexpr uint16_t kHidden = property_flags::DontEnum | property_flags::DontDelete;
  Object* system = m.NewObject();
  DefineMethods(m, system, kSystem);
  system->Put(u"useCodepage", Value(false), property_flags::DontDelete);
  system->Put(u"exactSettings", Value(true), property_flags::DontDelete | property_flags::Version7);

  Object* caps = m.NewObject();
  // The list is built once and read twice, for the properties and for serverString, so both report
  // the same values.
  std::vector<Capability> list = Capabilities();
  for (const Capability& c : list) caps->Put(c.name, c.value, kHidden | property_flags::ReadOnly);
  caps->Put(u"serverString", Value(ServerString(m, list)), kHidden | property_flags::ReadOnly);
  system->Put(u"capabilities", Value(caps), kHidden);

  Object* security = m.NewObject();
  DefineMethods(m, security, kSecurity);
  security->Put(u"sandboxType", Value(u"localTrusted"), kHidden | property_flags::ReadOnly);
  system->Put(u"security", Value(security), kHidden);

  Object* ime = m.NewObject();
  DefineMethods(m, ime, kIme);
  // Adds the listener support to the object that already holds the input method calls, so scripts
  // can register on System.IME.
  InitializeBroadcaster(m, ime);
  const std::pair<const char16_t*, const char16_t*> modes[] = {
      {u"ALPHANUMERIC_FULL", u"ALPHANUMERIC_FULL"},
      {u"ALPHANUMERIC_HALF", u"ALPHANUMERIC_HALF"},
      {u"CHINESE", u"CHINESE"},
      {u"JAPANESE_HIRAGANA", u"JAPANESE_HIRAGANA"},
      {u"JAPANESE_KATAKANA_FULL", u"JAPANESE_KATAKANA_FULL"},
      {u"JAPANESE_KATAKANA_HALF", u"JAPANESE_KATAKANA_HALF"},
      {u"KOREAN", u"KOREAN"},
      {u"UNKNOWN", u"UNKNOWN"}};
  // Each constant's value equals its name, so a script can pass either the property or the plain
  // text.
  for (auto [name, value] : modes) ime->Put(name, Value(value), kHidden | property_flags::ReadOnly);
  system->Put(u"IME", Value(ime), kHidden);

  // Hidden from for..in over the globals but, without ReadOnly or DontDelete, open to replacement
  // by a script.
  m.global->Put(u"System", Value(system), property_flags::DontEnum);
}

}  // namespace parlo::avm1
