// The built-in objects: each file declares its functions as a table of names, functions and
// flags and installs them on the machine's globals.
#pragma once
#include <span>
#include <string_view>

#include "engine/avm1/machine.h"

namespace parlo::avm1 {

struct BuiltinMethod {
  const char16_t* name;
  NativeFunction function;
  uint16_t flags = property_flags::DontEnum | property_flags::DontDelete;
};

// A native constructor builds on the object `new` made from the constructor's prototype (or on
// `this` when a subclass calls it through super()); called without one, it makes its own. This
// gives that object, turned into `cls`; the constructor initialises it and answers it.
Object* ConstructedSelf(NativeCall& c, Object* prototype, ObjectClass cls);

// Makes the functions of the table ASnative(category, 0), (category, 1) and so on.
void DefineNatives(Machine& m, int category, std::span<const BuiltinMethod> table);
// A property that answers through native functions; without `set` writes are ignored.
struct BuiltinProperty {
  const char16_t* name;
  NativeFunction get;
  NativeFunction set = nullptr;
  uint16_t flags = property_flags::DontEnum | property_flags::DontDelete;
};

// Puts each function of the table on `target`.
void DefineMethods(Machine& m, Object* target, std::span<const BuiltinMethod> table);
void DefineProperties(Machine& m, Object* target, std::span<const BuiltinProperty> table);
// A constructor with its prototype linked both ways, stored as a property of `holder` (the
// globals when null).
Object* DefineClass(Machine& m, const char16_t* name, NativeFunction call, NativeFunction construct,
                    Object* prototype, Object* holder = nullptr);
// Whether `v` is an object with `proto` on its prototype chain.
bool Inherits(const Value& v, const Object* proto);
// The package object at a dotted path of the globals ("flash.geom"), made when missing.
Object* PackageObject(Machine& m, std::u16string_view path);

void InstallObject(Machine& m);
void InstallFunction(Machine& m);
void InstallArray(Machine& m);
void InstallString(Machine& m);
void InstallNumber(Machine& m);
void InstallBoolean(Machine& m);
void InstallMath(Machine& m);
void InstallGlobals(Machine& m);
void InstallMovieClip(Machine& m);
void InstallMovieClipDrawing(Machine& m);
void InstallBitmapData(Machine& m);
void InstallMovieClipLoader(Machine& m);
void InstallButton(Machine& m);
void InstallKey(Machine& m);
void InstallMouse(Machine& m);
void InstallStage(Machine& m);
void InstallError(Machine& m);
void InstallFilters(Machine& m);
void InstallDisplayEffects(Machine& m);
void InstallDate(Machine& m);
void InstallAsBroadcaster(Machine& m);
void InstallSystem(Machine& m);
void InstallColor(Machine& m);
void InstallSharedObject(Machine& m);
void InstallLoadVars(Machine& m);
void InstallNetConnection(Machine& m);
void InstallLocalConnection(Machine& m);
void InstallXmlNode(Machine& m);
void InstallXml(Machine& m);
void InstallPoint(Machine& m);
void InstallRectangle(Machine& m);
void InstallMatrix(Machine& m);
void InstallColorTransform(Machine& m);
void InstallTransform(Machine& m);
void InstallSound(Machine& m);
void InstallContextMenu(Machine& m);
void InstallContextMenuItem(Machine& m);
void InstallExternalInterface(Machine& m);
void InstallTextFormat(Machine& m);
void InstallTextField(Machine& m);
void InstallSelection(Machine& m);
void InstallTextSnapshot(Machine& m);

// MovieClip.getTextSnapshot, which lives with TextSnapshot.
Value GetTextSnapshot(NativeCall& c);

inline void InstallBuiltins(Machine& m) {
  InstallObject(m);
  InstallFunction(m);
  InstallArray(m);
  InstallString(m);
  InstallNumber(m);
  InstallBoolean(m);
  InstallMath(m);
  InstallGlobals(m);
  InstallMovieClip(m);
  InstallMovieClipDrawing(m);
  InstallBitmapData(m);
  InstallError(m);
  InstallFilters(m);
  InstallDisplayEffects(m);
  InstallDate(m);
  InstallAsBroadcaster(m);
  InstallMovieClipLoader(m);
  InstallButton(m);
  InstallKey(m);
  InstallMouse(m);
  InstallStage(m);
  InstallSystem(m);
  InstallColor(m);
  InstallSharedObject(m);
  InstallLoadVars(m);
  InstallNetConnection(m);
  InstallLocalConnection(m);
  InstallXmlNode(m);
  InstallXml(m);
  InstallPoint(m);
  InstallRectangle(m);
  InstallMatrix(m);
  InstallColorTransform(m);
  InstallTransform(m);
  InstallSound(m);
  InstallContextMenu(m);
  InstallContextMenuItem(m);
  InstallExternalInterface(m);
  InstallTextFormat(m);
  InstallTextField(m);
  InstallSelection(m);
  InstallTextSnapshot(m);
}

}  // namespace parlo::avm1
