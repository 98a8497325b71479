// Key: which keys are down, the last key and character, and the keyboard's listeners.
#include <algorithm>

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"

namespace parlo::avm1 {

namespace {

// The argument is converted once and compared with the held keys as a double, so a code that is no
// whole number matches nothing instead of being cut down to a real key: 65.5 does not answer for
// key 65, and NaN equals no key.
Value IsDown(NativeCall& c) {
  double code = c.machine.Num(c.Arg(0));
  const auto& keys = c.machine.GetInput().keysDown;
  return Value(std::any_of(keys.begin(), keys.end(), [&](uint32_t k) { return double(k) == code; }));
}
Value GetCode(NativeCall& c) { return Value(double(c.machine.GetInput().lastKey)); }
Value GetAscii(NativeCall& c) { return Value(double(c.machine.GetInput().lastCharacter)); }

const BuiltinMethod kStatics[] = {
    {u"isDown", IsDown},
    {u"getCode", GetCode},
    {u"getAscii", GetAscii},
};

// The key codes scripts name.
constexpr std::pair<const char16_t*, double> kCodes[] = {
    {u"BACKSPACE", 8}, {u"CAPSLOCK", 20}, {u"CONTROL", 17}, {u"DELETEKEY", 46}, {u"DOWN", 40},
    {u"END", 35},      {u"ENTER", 13},    {u"ESCAPE", 27},  {u"HOME", 36},      {u"INSERT", 45},
    {u"LEFT", 37},     {u"PGDN", 34},     {u"PGUP", 33},    {u"RIGHT", 39},     {u"SHIFT", 16},
    {u"SPACE", 32},    {u"TAB", 9},       {u"UP", 38},      {u"ALT", 18}};

}  // namespace

// The broadcaster object has to exist first, since the methods and then the key codes are put on
// that same object.
void InstallKey(Machine& m) {
  Object* key = DefineBroadcasterObject(m, u"Key");
  DefineMethods(m, key, kStatics);
  // With these flags a script can neither overwrite nor delete a code, and for..in over Key passes
  // the codes by.
  constexpr uint16_t kConstant =
      property_flags::DontEnum | property_flags::DontDelete | property_flags::ReadOnly;
  for (const auto& [name, code] : kCodes) key->Put(name, Value(code), kConstant);
}

}  // namespace parlo::avm1
