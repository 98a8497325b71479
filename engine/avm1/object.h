// Object: a script object on the stage's heap. A prototype link and an ordered map of properties,
// each with its flags; functions, arrays, wrappers of primitives and clips are objects with a
// little more.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/avm1/value.h"
#include "engine/stage/heap.h"

namespace parlo::stage {
class DisplayObject;
struct BitmapSurface;
}  // namespace parlo::stage

namespace parlo::avm1 {

// The flags as ASSetPropFlags takes them.
namespace property_flags {
constexpr uint16_t DontEnum = 1, DontDelete = 2, ReadOnly = 4;
// Visible only to movies of that version and later.
constexpr uint16_t Version6 = 1 << 7, Version7 = 1 << 10, Version8 = 1 << 12, Version9 = 1 << 13,
                   Version10 = 1 << 14;
constexpr uint16_t All =
    DontEnum | DontDelete | ReadOnly | Version6 | Version7 | Version8 | Version9 | Version10;
}  // namespace property_flags
// Whether a property with `flags` exists for a movie of `version`.
bool VisibleTo(uint16_t flags, int version);

class Machine;
struct FunctionCode;

// What a native function gets: the machine, `this` (nullptr for none) and the arguments.
struct NativeCall {
  Machine& machine;
  Object* self;
  std::span<const Value> args;
  Object* callee;
  const Value& Arg(size_t i) const;
  size_t Count() const { return args.size(); }
};
using NativeFunction = Value (*)(NativeCall&);

struct Property {
  std::u16string name;
  Value value;
  uint16_t flags = 0;
  Object* getter = nullptr;  // addProperty: the value is the getter's answer
  Object* setter = nullptr;
};

// Native state of a built-in that keeps more than properties (an XML node, a sound, a shared
// object); the object owns it and traces what it refers to.
struct HostData {
  virtual ~HostData() = default;
  virtual void Trace(stage::Tracer&) const {}
};

// Super: the `super` of a call, a view of the prototype above the one the method was found on.
enum class ObjectClass { Object, Function, Array, String, Number, Boolean, Clip, Error, Date, Super };

class Object final : public stage::Cell {
 public:
  explicit Object(Object* prototype, ObjectClass type = ObjectClass::Object) : proto(prototype), cls(type) {}

  Object* proto;
  ObjectClass cls;
  Value primitive;                           // String, Number, Boolean, Date: the wrapped value
  NativeFunction native = nullptr;           // a native function
  NativeFunction nativeConstruct = nullptr;  // what `new` calls, when it differs from native
  std::shared_ptr<const FunctionCode> code;  // a script function
  std::vector<Object*> scope;                // a script function's captured scope chain
  std::vector<int> scopeKinds;               // the kind of each captured scope (machine.h)
  stage::DisplayObject* display = nullptr;   // Clip: the instance this object stands for
  std::vector<Value> elements;               // Array
  // Array: holes[i] marks an element never set (for..in passes it); past its end every element
  // is set. Methods that move elements clear it.
  std::vector<bool> holes;
  bool IsHole(size_t i) const { return i < holes.size() && holes[i]; }
  // Makes the array `n` long; new elements are holes.
  void GrowElements(size_t n);
  std::vector<Object*> interfaces;               // ImplementsOp
  Object* watchers = nullptr;                    // Object.watch: name -> [callback, data] pairs
  std::unique_ptr<HostData> host;                // a built-in's native state
  std::shared_ptr<stage::BitmapSurface> bitmap;  // BitmapData: its pixels

  // The native state when it is a T, else nullptr.
  template <class T>
  T* HostAs() const {
    return dynamic_cast<T*>(host.get());
  }

  bool IsFunction() const { return cls == ObjectClass::Function; }

  // Own properties, in the order they were made.
  const std::vector<Property>& Properties() const { return props_; }
  Property* FindOwn(std::u16string_view name, bool caseSensitive);
  const Property* FindOwn(std::u16string_view name, bool caseSensitive) const {
    return const_cast<Object*>(this)->FindOwn(name, caseSensitive);
  }
  // Adds or replaces the plain value of an own property; flags are those of a new one.
  Property& Put(std::u16string_view name, Value value, uint16_t flags = 0, bool caseSensitive = true);
  bool RemoveOwn(std::u16string_view name, bool caseSensitive);

  void Trace(stage::Tracer& t) const override;

 private:
  // Looked up by a view of the name, with no string made for it.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
  };
  std::vector<Property> props_;
  std::unordered_map<std::u16string, uint32_t, NameHash, std::equal_to<>> index_;
};

// Lower case for the scripts most movies name things in: Latin, Greek and Cyrillic.
char16_t FoldCase(char16_t c);
// Names compare case-insensitively (ASCII and Latin-1 letters) before version 7.
bool SameName(std::u16string_view a, std::u16string_view b, bool caseSensitive);

}  // namespace parlo::avm1
