// The built-in objects: each file declares its functions as a table of names, functions and
// flags and installs them on the machine's globals.
#pragma once
#include <initializer_list>
#include <span>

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

// Puts each function of the table on `target`.
void DefineMethods(Machine& m, Object* target, std::span<const BuiltinMethod> table);
// The package object at `path` below the globals ({u"flash", u"display"}), made where missing.
Object* PackageObject(Machine& m, std::initializer_list<const char16_t*> path);
// A flash.geom.Rectangle of (x, y, width, height) when the movie has that class, else a plain
// object with those four fields.
Value NewRectangle(Machine& m, double x, double y, double width, double height);
// A constructor with its prototype linked both ways, stored as a global.
Object* DefineClass(Machine& m, const char16_t* name, NativeFunction call, NativeFunction construct,
                    Object* prototype);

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
void InstallError(Machine& m);
void InstallFilters(Machine& m);
void InstallDisplayEffects(Machine& m);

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
}

}  // namespace parlo::avm1
