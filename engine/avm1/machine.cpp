/*
 * Gives scripts their object model: property reads and writes, calls and construction,
 * conversions, paths to clips, and the events, timers and loads that start scripts from outside.
 * Outside entries pass through Guarded, which sets the stack and time bounds, and reach Execute
 * either directly for a timeline's actions or by way of Invoke for a function. Invoke takes
 * callBase_, superDepth_ and constructing_ as one-shot notes from its caller, so they are set
 * immediately before the call and nothing may run in between. version_ governs conversions and
 * property visibility; SetLimits sets it for a movie and Invoke switches it for the length of a
 * script function.
 */
#include "engine/avm1/machine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/avm1/builtins/as_broadcaster.h"
#include "engine/avm1/builtins/builtins.h"
#include "engine/avm1/builtins/movie_clip.h"
#include "engine/avm1/builtins/text_field.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/date_time.h"
#include "engine/avm1/interpreter.h"
#include "engine/avm1/number_text.h"
#include "engine/avm1/text_input.h"
#include "engine/stage/geometry.h"
#include "support/text_conversion.h"

namespace parlo::avm1 {

namespace {

#ifdef _WIN32
// Measured from the frame of the outermost Guarded. Stopping at 640 KiB leaves 384 KiB for the
// frames beneath that entry and for whatever native code still needs after Invoke's last check.
constexpr std::ptrdiff_t kMaxStackBytes = 640 * 1024;  // of the 1 MiB main thread stack
#else
constexpr std::ptrdiff_t kMaxStackBytes = 4 * 1024 * 1024;
#endif
// Getters and setters nest this deep at most, and each watcher too; past it they are not called.
constexpr int kMaxAccessorDepth = 65;
constexpr size_t kMaxArrayLength = size_t(1) << 24;  // bounded memory on any index a script sets
// Clip event flags beyond the stage's, as PlaceObject stores them.
constexpr uint32_t kClipEventInitialize = 0x200, kClipEventConstruct = 0x40000;

// Takes only the plain decimal form of an index: "7" gives 7, while "", "07", "-1" and "1.5" are
// refused and stay ordinary property names. Nine digits at most keep the value under
// 1,000,000,000, so the sum cannot overflow even a 32-bit size_t. `out` is written only on
// success.
bool ArrayIndex(std::u16string_view name, size_t& out) {
  if (name.empty() || name.size() > 9) return false;
  size_t v = 0;
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + size_t(c - u'0');
  }
  if (name.size() > 1 && name[0] == u'0') return false;
  out = v;
  return true;
}

}  // namespace

// The order matters: functionProto inherits from objectProto, and NewNative gives its functions
// functionProto as their prototype, so both must exist before InstallBuiltins runs.
Machine::Machine(stage::Stage& stage) : stage_(stage) {
  objectProto = Make(nullptr);
  functionProto = Make(objectProto, ObjectClass::Function);
  global = Make(nullptr);  // _global inherits nothing, not even Object's methods
  InstallBuiltins(*this);
}

Machine::~Machine() = default;

Object* Machine::Make(Object* prototype, ObjectClass cls) { return GetHeap().Make<Object>(prototype, cls); }

Object* Machine::NewArray(std::vector<Value> elements) {
  Object* o = Make(arrayProto, ObjectClass::Array);
  o->elements = std::move(elements);
  return o;
}

// `construct` is what Construct and CallSuperConstructor run in place of `fn`. Without it, new
// makes the object first and then calls `fn` on it like a script constructor, ignoring its answer.
Object* Machine::NewNative(NativeFunction fn, NativeFunction construct) {
  Object* o = Make(functionProto, ObjectClass::Function);
  o->native = fn;
  o->nativeConstruct = construct;
  return o;
}

// The function copies the list of scopes but shares the objects in it: a later change to a
// captured variable is seen through the function, while a scope pushed or popped later by the
// defining code is not.
Object* Machine::NewScriptFunction(std::shared_ptr<const FunctionCode> code, const Activation& where) {
  Object* fn = Make(functionProto, ObjectClass::Function);
  fn->code = std::move(code);
  fn->scope = where.scope;
  fn->scopeKinds = where.kinds;
  // Version 5 has no closures: a function sees the globals and its timeline only.
  if (where.version < 6) {
    std::vector<Object*> s;
    std::vector<int> k;
    for (size_t i = 0; i < where.scope.size(); ++i)
      if (where.kinds[i] == kScopeGlobal || where.kinds[i] == kScopeTarget) {
        s.push_back(where.scope[i]);
        k.push_back(where.kinds[i]);
      }
    fn->scope = std::move(s);
    fn->scopeKinds = std::move(k);
  }
  // The function and its prototype object point at each other. Construct reads `prototype` from
  // the function, and instances find `constructor` through the prototype; DontEnum keeps both out
  // of for..in.
  Object* proto = NewObject();
  proto->Put(u"constructor", Value(fn), property_flags::DontEnum);
  fn->Put(u"prototype", Value(proto), property_flags::DontEnum);
  return fn;
}

// A primitive gets a new wrapper on each call, so a property set on one is gone with the wrapper
// and two wrappers of the same text are different objects. Types without a case here, undefined
// and null among them, give nullptr, which callers must test for.
Object* Machine::ToObject(const Value& v) {
  switch (v.type()) {
    case Value::Type::Object:
      return v.AsObject();
    case Value::Type::String: {
      Object* o = Make(stringProto, ObjectClass::String);
      o->primitive = v;
      return o;
    }
    case Value::Type::Number: {
      Object* o = Make(numberProto, ObjectClass::Number);
      o->primitive = v;
      return o;
    }
    case Value::Type::Boolean: {
      Object* o = Make(booleanProto, ObjectClass::Boolean);
      o->primitive = v;
      return o;
    }
    default:
      return nullptr;
  }
}

// Each display object has one script object, made on first use and kept in scriptObject, so
// comparing clips by identity works and properties set on a clip stay. Both links are in place
// before InitTextFieldObject runs, so a ClipObject call for the same field from there finds this
// object and does not make a second.
Object* Machine::ClipObject(stage::DisplayObject* d) {
  if (!d) return nullptr;
  if (d->scriptObject) return static_cast<Object*>(d->scriptObject);
  Object* proto = objectProto;
  if (d->Kind() == stage::ObjectKind::MovieClip) proto = clipProto;
  if (d->Kind() == stage::ObjectKind::Button) proto = buttonProto;
  if (d->Kind() == stage::ObjectKind::EditText) proto = Prototype(u"TextField");
  Object* o = Make(proto, ObjectClass::Clip);
  o->display = d;
  d->scriptObject = o;
  if (d->Kind() == stage::ObjectKind::EditText) InitTextFieldObject(*this, o);
  return o;
}

// Finds the display object a script reference stands for now. One still on the stage is its own
// answer; for one that was removed, whatever has the same names under the same level answers, so a
// reference to a clip taken away and placed again under its old name works again. nullptr means
// that nothing answers.
stage::DisplayObject* Machine::Live(const Object* o) const {
  stage::DisplayObject* d = o ? o->display : nullptr;
  if (!d) return nullptr;
  // On the stage: its chain of parents ends at a level's root.
  stage::DisplayObject* top = d;
  while (top->Parent()) top = top->Parent();
  const stage::MovieClip* root = top->AsClip();
  if (root && root->IsRoot() && stage_.Level(root->Level()) == root) return d;
  // Gone: its names from the root it was under, followed afresh from that level's root now.
  std::vector<const stage::DisplayObject*> chain;
  // The chain runs from `d` outwards, through the former parent once a link to the present one is
  // gone. The length bound ends the walk should the links ever form a loop.
  for (const stage::DisplayObject* p = d; p; p = p->Parent() ? p->Parent() : p->FormerParent()) {
    chain.push_back(p);
    if (chain.size() > size_t(stage::kMaxNesting) + 1) return nullptr;
  }
  root = chain.back()->AsClip();
  if (!root || !root->IsRoot()) return nullptr;
  stage::DisplayObject* cur = stage_.Level(root->Level());
  // The last entry is the root, already matched by its level, so matching starts one before it.
  // For "b" in "a" the chain is b, a, root: index 1 looks for "a" under the root, then index 0 for
  // "b" under that.
  for (size_t i = chain.size() - 1; cur && i-- > 0;) {
    stage::Container* c = cur->AsContainer();
    cur = nullptr;
    // `cur` is already null here, so a path that goes on below something that holds no children
    // answers nullptr.
    if (!c) break;
    for (const auto& [depth, child] : c->Children())
      if (IsScriptVisible(*child) && SameName(child->name, chain[i]->name, CaseSensitive())) {
        cur = child;
        break;
      }
  }
  return cur;
}

stage::MovieClip* Machine::AsClip(const Value& v) const {
  stage::DisplayObject* d = v.IsObject() ? Display(v.AsObject()) : nullptr;
  return d ? d->AsClip() : nullptr;
}

// At most 256 objects are visited, which ends the walk when a script has made a prototype chain
// that loops. A property hidden from the running version does not shadow one of the same name
// further up. `holder` is written only when something is found.
Property* Machine::FindProperty(Object* o, std::u16string_view name, Object** holder) {
  bool cs = CaseSensitive();
  for (int guard = 0; o && guard < 256; ++guard, o = o->proto)
    if (Property* p = o->FindOwn(name, cs); p && VisibleTo(p->flags, version_)) {
      if (holder) *holder = o;
      return p;
    }
  return nullptr;
}

// The order of the steps decides which value wins: `__proto__`, then an array's length and
// elements, a string's length, a clip's own properties before its built-in members, then the
// prototype chain, elements of an array on that chain, and `__resolve` last. A null object reads
// as undefined.
Value Machine::Get(Object* o, std::u16string_view name) {
  if (!o) return Value();
  bool cs = CaseSensitive();
  if (SameName(name, u"__proto__", cs)) {
    // RefreshSuper already points a Super object's proto at the level where its members are
    // searched, so super.__proto__ has to answer one step beyond it.
    Object* p = o->cls == ObjectClass::Super && o->proto ? o->proto->proto : o->proto;
    if (p) return Value(p);
    // Set clears proto when it is given a primitive and keeps the primitive as an own property, so
    // this is looked at only when there is no prototype object.
    const Property* primitive = o->FindOwn(u"__proto__", true);
    return primitive ? primitive->value : Value();
  }
  size_t index = 0;
  if (o->cls == ObjectClass::Array) {
    if (SameName(name, u"length", cs)) {
      // A length no element count can be (new Array(-1)) is kept as a property of its own.
      if (!o->Properties().empty())
        if (const Property* p = o->FindOwn(u"length", true)) return p->value;
      return Value(double(o->elements.size()));
    }
    if (ArrayIndex(name, index)) return index < o->elements.size() ? o->elements[index] : Value();
  }
  if (o->cls == ObjectClass::String && o->primitive.IsString() && SameName(name, u"length", cs))
    return Value(double(o->primitive.AsString().size()));
  if (o->display) {
    stage::DisplayObject* d = Display(o);
    if (!d) {  // a reference to nothing: only what its prototypes have answers
      Property* p = FindProperty(o->proto, name);
      return !p ? Value() : p->getter ? Call(Value(p->getter), o, {}) : p->value;
    }
    // The object that answers may belong to another clip than the one `o` was made for, when Live
    // found a successor by name. From here on its properties are read, and it is `this` for
    // getters.
    o = ClipObject(d);
    if (Property* p = o->FindOwn(name, cs)) return p->getter ? CallAccessor(p->getter, o, {}) : p->value;
    Value out;
    // This comes before the prototype chain, so a name the clip answers itself cannot be replaced
    // by a property on its prototype, only by one set on the clip directly.
    if (GetClipMember(*this, *d, name, out)) return out;
  }
  if (Property* p = FindProperty(o, name)) return p->getter ? CallAccessor(p->getter, o, {}) : p->value;
  // An array up the prototype chain lends its elements.
  int guard = 0;
  // The nearest array ends the search even when the index is past its end. With o.__proto__ = [5,
  // 6], o[1] reads 6, and o[2] reads undefined without asking `__resolve`.
  if (ArrayIndex(name, index))
    for (Object* p = o->proto; p && guard++ < 256; p = p->proto)
      if (p->cls == ObjectClass::Array) return index < p->elements.size() ? p->elements[index] : Value();
  // Asking for `__resolve` itself must not come here, or merely looking for the handler would call
  // it with its own name.
  if (!SameName(name, u"__resolve", cs)) {
    // The first __resolve up the chain that is a plain object answers (when it is a function);
    // primitives, clips and getters there are passed over.
    guard = 0;
    for (Object* p = o; p && guard++ < 256; p = p->proto) {
      Property* r = p->FindOwn(u"__resolve", cs);
      if (!r || !VisibleTo(r->flags, version_)) continue;
      const Value& fn = r->value;
      if (!fn.IsObject() || fn.AsObject()->display) continue;
      if (!fn.AsObject()->IsFunction()) break;
      Value arg(std::u16string{name});
      return Call(fn, o, std::span<const Value>(&arg, 1));
    }
  }
  return Value();
}

// A string's length is answered without making a wrapper. Any other member of a primitive is read
// through a temporary one, which is also what a getter sees as `this`.
Value Machine::GetValue(const Value& base, std::u16string_view name) {
  if (base.IsString() && SameName(name, u"length", CaseSensitive()))
    return Value(double(base.AsString().size()));
  Object* o = ToObject(base);
  return o ? Get(o, name) : Value();
}

// Array elements and an array's length return before the watchers and Store, so neither watchers
// nor setters see them. Other names go through the clip's members, then the watchers, then Store.
void Machine::Set(Object* o, std::u16string_view name, Value v) {
  if (!o) return;
  bool cs = CaseSensitive();
  if (SameName(name, u"__proto__", cs)) {
    // A primitive is no prototype: nothing is inherited through it, but it reads back.
    o->proto = v.IsObject() ? v.AsObject() : nullptr;
    if (v.IsObject())
      o->RemoveOwn(u"__proto__", true);
    else
      o->Put(u"__proto__", std::move(v), property_flags::DontEnum);
    return;
  }
  size_t index = 0;
  if (o->cls == ObjectClass::Array) {
    if (SameName(name, u"length", cs)) {
      // Num may run a script's valueOf, and a fraction is cut off, so 2.7 counts as 2. A negative,
      // too large or NaN length fails the test and leaves the array as it was. An accepted one
      // also removes the odd length kept as a property, which Get would otherwise go on answering.
      double n = Num(v);
      if (n >= 0 && n <= double(kMaxArrayLength)) {
        o->GrowElements(size_t(n));
        o->RemoveOwn(u"length", true);
      }
      return;
    }
    if (ArrayIndex(name, index)) {
      // An index from 16,777,216 up to the nine digits ArrayIndex takes is dropped altogether; it
      // does not become a named property.
      if (index >= kMaxArrayLength) return;
      if (index >= o->elements.size()) o->GrowElements(index + 1);
      o->elements[index] = std::move(v);
      // The hole list may be shorter than the element list, so the index is tested before the mark
      // left by an earlier Delete is cleared.
      if (index < o->holes.size()) o->holes[index] = false;
      return;
    }
  }
  if (o->display) {
    stage::DisplayObject* d = Display(o);
    if (!d) return;
    o = ClipObject(d);
    // A member the clip takes itself ends here: neither the watchers below nor Store hear of it.
    if (SetClipMember(*this, *d, name, v)) return;
  }
  if (o->watchers) {
    Property* w = o->watchers->FindOwn(name, cs);
    // A watcher that sets its own property runs again, up to the accessors' bound; past it the
    // value is stored as it comes.
    Object* pair = w && w->value.IsObject() ? w->value.AsObject() : nullptr;
    double nesting = pair && pair->primitive.IsNumber() ? pair->primitive.AsNumber() : 0;
    // Nesting 0 to 64 runs the callback, so one that sets its own property is entered 65 times;
    // the set made inside the last goes straight to Store, and the chain unwinds from there.
    if (pair && nesting < kMaxAccessorDepth) {
      // Each watch counts its own nesting, kept as its [callback, data] pair's primitive.
      struct Nest {
        Object* pair;
        double n;
        Nest(Object* p, double x) : pair(p), n(x) { pair->primitive = Value(n + 1); }
        ~Nest() { pair->primitive = Value(n); }
      } nest(pair, nesting);
      // A getter is not asked for the old value.
      Property* current = FindProperty(o, name);
      Value old = current && current->getter ? Value() : Get(o, name);
      Value args[3] = {Value(std::u16string(name)), old,
                       pair->elements.size() > 1 ? pair->elements[1] : Value()};
      args[2] = pair->elements.size() > 1 ? pair->elements[1] : Value();
      // The callback gets the name, the old value, the new value and the data given to watch, in
      // that order. Its answer replaces `v`, so one that returns nothing stores undefined.
      Value callArgs[4] = {args[0], args[1], v, args[2]};
      // A watcher that throws stores undefined, and the throw goes on.
      try {
        Value fn = pair->elements.empty() ? Value() : pair->elements[0];
        v = Call(fn, o, callArgs);
      } catch (ScriptThrow&) {
        Store(o, name, Value());
        throw;
      }
    }
  }
  Store(o, name, std::move(v));
}

// The last step of a write, after clips and watchers. An accessor anywhere up the chain takes the
// write, and one without a setter swallows it. A plain property found on a prototype is left
// alone, and the object gets its own that shadows it. ReadOnly stops a write only when the
// property is the object's own.
void Machine::Store(Object* o, std::u16string_view name, Value v) {
  bool cs = CaseSensitive();
  Object* holder = nullptr;
  if (Property* p = FindProperty(o, name, &holder)) {
    if (p->getter || p->setter) {
      if (p->setter) {
        Object* setter = p->setter;
        CallAccessor(setter, o, std::span<const Value>(&v, 1));
      }
      return;
    }
    if (holder == o) {
      if (!(p->flags & property_flags::ReadOnly)) p->value = std::move(v);
      return;
    }
  }
  // Setting an own property hidden from this version shows it again.
  Property& p = o->Put(name, std::move(v), 0, cs);
  using namespace property_flags;
  if (!VisibleTo(p.flags, version_))
    p.flags &= uint16_t(~(Version6 | Version7 | Version8 | Version9 | Version10));
}

// ResolvePath asks this to choose a scope. A hole in an array does not count as present by itself,
// though Get reads it as undefined; the search then goes on to the properties and the prototypes.
bool Machine::Has(Object* o, std::u16string_view name) {
  if (!o) return false;
  size_t index = 0;
  if (o->cls == ObjectClass::Array &&
      (SameName(name, u"length", CaseSensitive()) ||
       (ArrayIndex(name, index) && index < o->elements.size() && !o->IsHole(index))))
    return true;
  if (FindProperty(o, name)) return true;
  if (o->cls == ObjectClass::String && SameName(name, u"length", CaseSensitive())) return true;
  if (stage::DisplayObject* d = Display(o)) {
    Value out;
    return GetClipMember(*this, *d, name, out);
  }
  return false;
}

// Deleting an array element keeps the length and the places of the others: the value becomes
// undefined and the place is marked as a hole, which Has and for..in pass over. Any index in range
// answers true, even one that is a hole already. `o` must not be null.
bool Machine::Delete(Object* o, std::u16string_view name) {
  size_t index = 0;
  if (o->cls == ObjectClass::Array && ArrayIndex(name, index)) {
    if (index >= o->elements.size()) return false;
    o->elements[index] = Value();
    o->holes.resize(std::max(o->holes.size(), index + 1), false);
    o->holes[index] = true;
    return true;
  }
  Property* p = o->FindOwn(name, CaseSensitive());
  if (!p || (p->flags & property_flags::DontDelete)) return false;
  return o->RemoveOwn(name, CaseSensitive());
}

// Goes from the object outwards through its prototypes, taking children, elements and then
// properties at each. A DontEnum property is not listed but still hides its name further up: an
// own DontEnum `constructor` keeps out an enumerable one on a prototype.
std::vector<std::u16string> Machine::EnumerableNames(Object* o) {
  std::vector<std::u16string> names;
  auto seen = [&](std::u16string_view n) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::u16string& s) { return SameName(s, n, CaseSensitive()); });
  };
  std::vector<std::u16string> shadowed;
  for (int guard = 0; o && guard < 256; ++guard, o = o->proto) {
    if (stage::DisplayObject* d = Display(o))
      if (auto* c = d->AsContainer())
        for (auto& [depth, child] : c->Children())
          if (IsScriptVisible(*child) && !seen(child->name)) names.push_back(child->name);
    // An element never set is a hole for..in does not meet; one set to undefined is met.
    for (size_t i = 0; i < o->elements.size(); ++i)
      if (!o->IsHole(i)) names.push_back(NumberToString(double(i)));
    for (const Property& p : o->Properties()) {
      if (seen(p.name) || std::find(shadowed.begin(), shadowed.end(), p.name) != shadowed.end()) continue;
      // A property hidden from this version is still met.
      if (p.flags & property_flags::DontEnum)
        shadowed.push_back(p.name);
      else
        names.push_back(p.name);
    }
  }
  return names;
}

// Calling something that is no function is not an error but answers undefined, which is why
// CallMethod can be used for handlers a script may not have defined.
Value Machine::Call(const Value& fn, Object* self, std::span<const Value> args) {
  if (!fn.IsObject() || !fn.AsObject()->IsFunction()) return Value();
  return Invoke(fn.AsObject(), self, args);
}

Value Machine::CallMethod(Object* self, std::u16string_view name, std::span<const Value> args) {
  return Call(Get(self, name), self, args);
}

// `base` is the object the function was found on, from which Invoke works out where `super`
// begins. The function test comes first so that a call that never reaches Invoke leaves no note
// behind for the next one.
Value Machine::CallFound(const Value& fn, Object* self, Object* base, std::span<const Value> args) {
  if (!fn.IsObject() || !fn.AsObject()->IsFunction()) return Value();
  callBase_ = base;
  return Invoke(fn.AsObject(), self, args);
}

// Gives the object `depth` prototype steps above `self`, or nullptr when the chain ends first or
// meets a clip. With self, P and Q in a chain, depth 1 is P and depth 2 is Q. `self` may be a clip
// itself, as methods of clips use super too.
Object* Machine::SuperLevel(Object* self, int depth) const {
  Object* p = self;
  for (int i = 0; p && i < depth; ++i) {
    if (p->display && i > 0) return nullptr;  // a clip is no prototype: nothing is found through it
    p = p->proto;
  }
  return p && !p->display ? p : nullptr;
}

// Points the super object one step above the level the function was found on. The step is counted
// from `self` again each time, so a changed prototype chain is taken up; a function without a
// super object is left as it is.
void Machine::RefreshSuper(Activation& a) const {
  if (a.super) a.super->proto = SuperLevel(a.self, a.superDepth + 1);
}

// The count is shared by getters and setters alike, so two that call each other are bounded as
// well as one that calls itself. The guard's destructor takes the count back when a script throws.
Value Machine::CallAccessor(Object* fn, Object* self, std::span<const Value> args) {
  if (accessorDepth_ >= kMaxAccessorDepth) return Value();
  struct Nest {
    int& n;
    explicit Nest(int& x) : n(x) { ++n; }
    ~Nest() { --n; }
  } nest(accessorDepth_);
  return Call(Value(fn), self, args);
}

// After B.prototype = new A(), that prototype object carries `__constructor__` A, stored by
// Construct. For an object made by new B, the search starts one step up, at B.prototype, and finds
// A; the object's own `__constructor__`, which is B, is passed over, or B would call itself.
Value Machine::CallSuperConstructor(Activation& a, std::span<const Value> args) {
  Object* from = SuperLevel(a.self, a.superDepth);
  Property* p = from ? FindProperty(from, u"__constructor__") : nullptr;
  if (!p) return Value();
  Value ctor = p->getter ? Call(Value(p->getter), from, {}) : p->value;
  if (!ctor.IsObject() || !ctor.AsObject()->IsFunction()) return Value();
  Object* f = ctor.AsObject();
  if (f->nativeConstruct) {
    NativeCall c{*this, a.self, args, f};
    return f->nativeConstruct(c);
  }
  // The constructor now called sits one step higher, so its own super() must start one step
  // further up, or it would find itself again. Invoke takes both notes.
  superDepth_ = a.superDepth + 1;
  constructing_ = true;
  return Invoke(f, a.self, args);
}

// Runs a native or script function. A native one gets its arguments as they are; a script one gets
// a new local scope on top of the scopes it captured, registers and parameters, and then Execute.
// Passing either bound throws ScriptAbort, which ends the whole entry into scripts and not just
// this call.
Value Machine::Invoke(Object* fn, Object* self, std::span<const Value> args) {
  // The machine stack bounds recursion too: nested native calls (getters, toString, sort's
  // comparer) cost more than script frames, and builds differ in frame size.
  char here = 0;
  // The script that makes the first call is one level of the limit.
  if (depth_ + 1 >= maxDepth_ || (stackBase_ && stackBase_ - &here > kMaxStackBytes)) throw ScriptAbort{};
  struct DepthGuard {
    int& d;
    explicit DepthGuard(int& x) : d(x) { ++d; }
    ~DepthGuard() { --d; }
  } guard(depth_);
  // The note is taken and cleared at once, so functions called from inside this one do not count
  // as constructors.
  bool constructing = std::exchange(constructing_, false);
  if (fn->native) {
    // A native function has no use for these, but they must be cleared, or a script function it
    // calls would take them for its own and place `super` wrongly.
    callBase_ = nullptr;
    superDepth_ = 0;
    NativeCall c{*this, self, args, fn};
    return fn->native(c);
  }
  if (!fn->code) return Value();
  const FunctionCode& code = *fn->code;
  const FunctionData& fd = *code.data;
  Activation act;
  act.script = code.script;
  act.pool = code.pool;
  // A function is a version 5 feature: its body has at least version 5's rules.
  act.version = std::max(code.script->version, 5);
  // Room for the locals and a with block or two, so the pushes below do not move them.
  act.scope.reserve(fn->scope.size() + 4);
  act.kinds.reserve(fn->scope.size() + 4);
  act.scope.assign(fn->scope.begin(), fn->scope.end());
  act.kinds.assign(fn->scopeKinds.begin(), fn->scopeKinds.end());
  act.stack.reserve(16);
  Object* local = Make(nullptr);
  act.scope.push_back(local);
  act.kinds.push_back(kScopeLocal);
  act.self = self;
  act.callee = fn;
  act.constructing = constructing;
  // The innermost timeline scope decides the clip the code acts on; the search stops at the first
  // one.
  for (size_t i = act.scope.size(); i-- > 0;)
    if (act.kinds[i] == kScopeTarget && act.scope[i]->display) {
      // A timeline that left the stage is replaced by what answers to its path, else by `this`
      // when it is a clip, else by the first level's root. Version 5 functions have no timeline
      // of their own: they act on `this` when it is a clip, else on their caller's.
      stage::DisplayObject* live = act.version < 6 ? nullptr : Live(act.scope[i]);
      act.base = act.target = live ? live->AsClip() : nullptr;
      if (!act.base) act.base = act.target = self ? AsClip(Value(self)) : nullptr;
      if (!act.base && act.version < 6 && current_) act.base = act.target = current_->target;
      if (!act.base) act.base = act.target = stage_.Level(0);
      // The scope entry is replaced too, so that plain variable names are looked up on the same
      // clip the function acts on. `act.scope` is a copy, so the function's own chain is not
      // changed.
      if (act.version < 6 && act.base) act.scope[i] = ClipObject(act.base);
      break;
    }
  Object* caller = current_ ? current_->callee : nullptr;
  // `super` is counted in prototype steps from `this`: a function found `depth` steps up (a
  // constructor one step, a method on `this` itself too) sees super's members from depth + 1 and
  // super() calls the __constructor__ found from depth. Both are looked up when used, so a
  // change of `this.__proto__` inside the function counts.
  Object* base = callBase_ ? callBase_ : (self ? self->proto : nullptr);
  int depth = superDepth_;
  callBase_ = nullptr;
  superDepth_ = 0;
  // Only CallSuperConstructor gives a depth; otherwise it is counted from where the function was
  // found. A method on `this` itself gives 0 steps and is raised to 1, one on its prototype gives
  // 1, one on the prototype after that 2. A base that is not on the chain leaves 1.
  if (depth == 0) {
    depth = 1;
    int hops = 0;
    for (Object* p = self; p && hops < 256; p = p->proto, ++hops)
      if (p == base) {
        depth = std::max(hops, 1);
        break;
      }
  }
  int saved = version_;
  // Conversions and property visibility follow the function's own version from here, not the
  // caller's. The old value must come back on both ways out, normal return and exception.
  version_ = act.version;
  Object* argsObject = nullptr;
  // Made only when the function's flags call for it, which spares an array on other calls. The
  // values are copied, so writing to arguments[0] does not change the parameter.
  auto arguments = [&] {
    if (!argsObject) {
      argsObject = NewArray(std::vector<Value>(args.begin(), args.end()));
      argsObject->Put(u"callee", Value(fn), property_flags::DontEnum);
      argsObject->Put(u"caller", caller ? Value(caller) : Value(Null{}), property_flags::DontEnum);
    }
    return Value(argsObject);
  };
  Object* superObject = nullptr;
  auto super = [&] {
    if (!superObject) {
      superObject = Make(nullptr, ObjectClass::Super);
      act.super = superObject;
      act.superDepth = depth;
      RefreshSuper(act);
    }
    return Value(superObject);
  };
  if (fd.version2) {
    act.registers.resize(std::max<size_t>(fd.registerCount, 1));
    // Preloaded values fill the registers from 1 upwards in this fixed order, which the function's
    // code relies on. With only `this` and `_root` preloaded, they land in registers 1 and 2. A
    // value past the register count is dropped.
    size_t r = 1;
    auto preload = [&](Value v) {
      if (r < act.registers.size()) act.registers[r] = std::move(v);
      ++r;
    };
    using namespace function_flags;
    act.selfByName = !(fd.flags & (PreloadThis | SuppressThis));
    if (fd.flags & PreloadThis) preload(self ? Value(self) : Value());
    if (fd.flags & PreloadArguments) preload(arguments());
    if (fd.flags & PreloadSuper) preload(super());
    if (fd.flags & PreloadRoot) preload(ResolveRoot(*this, act.base));
    // A timeline without a parent takes no register: the next preload moves up.
    if ((fd.flags & PreloadParent) && act.base && act.base->Parent())
      preload(Value(ClipObject(act.base->Parent())));
    if (fd.flags & PreloadGlobal) preload(Value(global));
    if (!(fd.flags & (PreloadArguments | SuppressArguments))) local->Put(u"arguments", arguments());
    if (!(fd.flags & (PreloadSuper | SuppressSuper))) local->Put(u"super", super());
  } else {
    act.registers.resize(4);
    local->Put(u"arguments", arguments());
    local->Put(u"super", super());
  }
  // Parameters are stored after the preloads, so one that shares a register with a preloaded
  // value, or is named `arguments`, wins. A missing argument is still declared, as undefined;
  // extra ones are reached only through `arguments`.
  for (size_t i = 0; i < fd.parameters.size(); ++i) {
    Value v = i < args.size() ? args[i] : Value();
    if (fd.version2 && fd.parameters[i].reg) {
      if (fd.parameters[i].reg < act.registers.size()) act.registers[fd.parameters[i].reg] = std::move(v);
    } else {
      local->Put(code.parameters[i], std::move(v), 0, CaseSensitive());
    }
  }
  try {
    Execute(*this, act, code.first, fd.bodyStart, code.end);
  } catch (...) {
    version_ = saved;
    throw;
  }
  version_ = saved;
  return act.returned ? act.result : Value();
}

// Makes the object, links it to the constructor's prototype and runs the constructor on it. What a
// script constructor returns is ignored. A native one may answer an object of its own in place of
// the one made here. Something that is no function gives undefined.
Value Machine::Construct(const Value& ctorValue, std::span<const Value> args) {
  if (!ctorValue.IsObject() || !ctorValue.AsObject()->IsFunction()) return Value();
  Object* ctor = ctorValue.AsObject();
  Value proto = Get(ctor, u"prototype");
  if (ctor->nativeConstruct) {
    Object* o = Make(proto.IsObject() ? proto.AsObject() : objectProto);
    NativeCall c{*this, o, args, ctor};
    Value made = ctor->nativeConstruct(c);
    // A native constructor answers null to refuse the object (BitmapData of a size it does not
    // take): new then answers undefined.
    if (made.IsNull()) return Value();
    return made.IsObject() ? made : Value(o);
  }
  Object* o = Make(proto.IsObject() ? proto.AsObject() : objectProto);
  // The new object's own super() does not read this, since that search starts one step up. It
  // serves when the object later becomes the prototype of another class and names the constructor
  // super() should run.
  o->Put(u"__constructor__", Value(ctor), property_flags::DontEnum);
  if (version_ < 7) o->Put(u"constructor", Value(ctor), property_flags::DontEnum);
  // Set only now, since a getter read for `prototype` above would already have used the note up.
  constructing_ = true;
  CallFound(Value(ctor), o, o->proto, args);
  return Value(o);
}

// With the string hint a clip gives its path, or an empty text when nothing answers for it any
// more, and an object without toString gives itself back, which Str turns into a type name.
// Without the hint, an object with no valueOf gives undefined.
Value Machine::ToPrimitive(const Value& v, bool stringHint) {
  if (!v.IsObject()) return v;
  Object* o = v.AsObject();
  if (stringHint) {
    if (o->display) {
      stage::DisplayObject* d = Live(o);
      return Value(d ? TargetPathOf(d) : std::u16string());
    }
    Value fn = Get(o, u"toString");
    if (fn.IsObject() && fn.AsObject()->IsFunction()) return Call(fn, o, {});
    return v;
  }
  // Only valueOf: an object it answers stays an object (a number of NaN, a text by toString).
  Value fn = Get(o, u"valueOf");
  if (fn.IsObject() && fn.AsObject()->IsFunction()) return Call(fn, o, {});
  return Value();
}

double Machine::Num(const Value& v) {
  if (!v.IsObject()) return ToNumber(v, version_);
  Value p = ToPrimitive(v);
  return p.IsObject() ? std::nan("") : ToNumber(p, version_);
}

std::u16string Machine::Str(const Value& v) {
  if (!v.IsObject()) return ToString(v, version_);
  Value p = ToPrimitive(v, true);
  // A toString answering anything but a text names the object's type instead.
  if (p.IsString()) return p.AsString();
  Object* o = v.AsObject();
  if (o->display) {
    stage::DisplayObject* d = Live(o);
    return d ? TargetPathOf(d) : std::u16string();
  }
  return o->IsFunction() ? u"[type Function]" : u"[type Object]";
}

bool Machine::Bool(const Value& v) const { return ToBoolean(v, version_); }

// The list begins with the object's prototype chain and grows while it is scanned, by the
// prototype of each interface met, so interfaces of interfaces are found too. The two size bounds
// end the search on chains or interfaces that loop. The object itself is not compared, only what
// it inherits from.
bool Machine::InstanceOf(Object* o, Object* ctor) {
  Value proto = Get(ctor, u"prototype");
  if (!proto.IsObject()) return false;
  Object* target = proto.AsObject();
  std::vector<Object*> work;
  for (Object* p = o->proto; p; p = p->proto) {
    work.push_back(p);
    if (work.size() > 256) break;
  }
  for (size_t i = 0; i < work.size() && i < 4096; ++i) {
    if (work[i] == target) return true;
    for (Object* iface : work[i]->interfaces) {
      Value ip = Get(iface, u"prototype");
      if (ip.IsObject()) work.push_back(ip.AsObject());
    }
  }
  return false;
}

namespace {

// A path's names: "..", and the names between "/", "." and ":".
std::vector<std::u16string_view> PathSegments(std::u16string_view path) {
  // "/a/b:c" gives a, b and c, and "../x" gives ".." and x. The pieces are views into `path`, so
  // its text must outlive them.
  std::vector<std::u16string_view> out;
  size_t i = 0;
  while (i < path.size()) {
    size_t j = i;
    if (path.substr(i, 2) == u"..") {
      j = i + 2;
    } else {
      while (j < path.size() && path[j] != u'/' && path[j] != u'.' && path[j] != u':') ++j;
    }
    if (j > i) out.push_back(path.substr(i, j - i));
    // After a name its separator is skipped. Where no name starts at `i`, the index still moves on
    // by one, or the loop would never end on a leading "/".
    i = j < path.size() && j > i ? j + 1 : j + (j == i);
  }
  return out;
}

}  // namespace

// A step that does not lead to an object makes the whole path undefined, and so does a last name
// that holds a number or a text: paths lead to objects only. Going ".." from a level's root gives
// undefined, as it has no parent. No segments at all give `cur` back.
Value Machine::WalkPath(Value cur, std::span<const std::u16string_view> segments) {
  for (std::u16string_view seg : segments) {
    if (!cur.IsObject()) return Value();
    Object* o = cur.AsObject();
    if (seg == u"..")
      cur = Display(o) && Display(o)->Parent() ? Value(ClipObject(Display(o)->Parent())) : Value();
    else
      cur = Get(o, seg);
  }
  return cur.IsObject() ? cur : Value();
}

// Resolves a path to an object. An empty one means the current target; one starting with "/" goes
// from the root; one with a slash or a leading ".." goes from the target; the rest are dotted
// names tried through the scope chain.
Value Machine::ResolvePath(std::u16string_view path, Activation& a) {
  stage::DisplayObject* start = a.target ? a.target : a.base;
  if (path.empty()) return start ? Value(ClipObject(start)) : Value();
  if (path.find(u"//") != std::u16string_view::npos) return Value();  // an empty name leads nowhere
  std::vector<std::u16string_view> segments = PathSegments(path);
  if (path[0] == u'/') return WalkPath(ResolveRoot(*this, start), segments);
  bool slash = path.find(u'/') != std::u16string_view::npos;
  // A path of separators alone, such as ":", has no segments and names the start itself. It has to
  // be caught here, because `rest` below needs at least one segment.
  if (slash || segments.empty() || segments[0] == u"..")
    return WalkPath(start ? Value(ClipObject(start)) : Value(), segments);
  // A dotted path: the first scope where the whole path leads to an object answers.
  std::span<const std::u16string_view> rest(segments.data() + 1, segments.size() - 1);
  for (size_t i = a.scope.size(); i-- > 0;) {
    // A function's locals can answer a single name but are not where a longer dotted path starts.
    if (a.kinds[i] == kScopeLocal && segments.size() > 1) continue;
    if (!Has(a.scope[i], segments[0])) continue;
    Value found = WalkPath(Get(a.scope[i], segments[0]), rest);
    if (found.IsObject()) return found;
  }
  Value special = GetPathRoot(*this, a, segments[0]);
  return WalkPath(special, rest);
}

// Sets up code that belongs to a timeline: the globals outermost and the clip inside them, so the
// clip's variables are found first. Without a clip only the globals are left, and base and target
// are null.
void Machine::OnTimeline(Activation& act, stage::MovieClip* clip) {
  act.base = act.target = clip;
  act.scope = {global};
  act.kinds = {kScopeGlobal};
  if (clip) {
    act.scope.push_back(ClipObject(clip));
    act.kinds.push_back(kScopeTarget);
  }
}

// The activation is never executed; it only carries the scopes and version ResolvePath looks at,
// so a path can be resolved for a clip when no script is running.
Value Machine::ResolvePathFrom(stage::MovieClip* clip, std::u16string_view path) {
  Activation act;
  act.version = version_;
  OnTimeline(act, clip);
  return ResolvePath(path, act);
}

std::u16string Machine::TargetPathOf(stage::DisplayObject* d) const {
  std::vector<const stage::DisplayObject*> chain;
  for (const stage::DisplayObject* p = d; p; p = p->Parent()) chain.push_back(p);
  std::u16string out;
  const stage::DisplayObject* top = chain.back();
  const stage::MovieClip* root = top->AsClip();
  out = u"_level" + NumberToString(root && root->IsRoot() ? root->Level() : 0);
  // The outermost entry has already become the level name, so the walk starts one inside it: "b"
  // in "a" on level 0 gives "_level0.a.b".
  for (size_t i = chain.size() - 1; i-- > 0;) out += u"." + chain[i]->name;
  return out;
}

std::u16string Machine::SlashPathOf(stage::DisplayObject* d) const {
  std::vector<const stage::DisplayObject*> chain;
  for (const stage::DisplayObject* p = d; p; p = p->Parent()) chain.push_back(p);
  if (chain.size() == 1) {
    const stage::MovieClip* root = chain[0]->AsClip();
    // A root has no names to list: level 0 is "/" and level 2 is "_level2".
    return root && root->IsRoot() && root->Level() != 0 ? u"_level" + NumberToString(root->Level()) : u"/";
  }
  std::u16string out;
  for (size_t i = chain.size() - 1; i-- > 0;) out += u"/" + chain[i]->name;
  return out;
}

// Answers 0 when 10,000 intervals are already waiting and nothing was added. The first run is
// counted from the time of the last timer pass, since nowMs_ moves only there.
int Machine::AddInterval(Interval interval) {
  if (intervals_.size() >= 10000) return 0;
  interval.id = nextInterval_++;
  interval.nextMs = nowMs_ + interval.periodMs;
  intervals_.push_back(std::move(interval));
  return intervals_.back().id;
}

bool Machine::RemoveInterval(int id) {
  auto it = std::find_if(intervals_.begin(), intervals_.end(), [&](const Interval& i) { return i.id == id; });
  if (it == intervals_.end()) return false;
  intervals_.erase(it);
  return true;
}

stage::MovieClip* Machine::CurrentTarget() const { return current_ ? current_->target : nullptr; }

void Machine::CheckTime() {
  // The clock is read every 256th action: reading it costs more than most actions.
  if ((++timeTicks_ & 255) != 0) return;
  // A zero time point means no deadline is set, which is how Guarded leaves it when the outermost
  // entry ends.
  if (deadline_ != std::chrono::steady_clock::time_point{} && std::chrono::steady_clock::now() > deadline_)
    throw ScriptAbort{};
}

// A limit of 0 in the movie keeps the default of 256 calls or 15 seconds, and larger ones are cut
// to 1000 and 60. Invoke compares the call depth on each call, but the timeout is read only when
// an outermost Guarded starts, so changing it does not move a deadline already running.
void Machine::SetLimits(const swf::Movie& movie) {
  version_ = movie.version;
  maxDepth_ = 256;
  timeoutSeconds_ = 15;
  if (movie.scriptLimits) {
    if (movie.scriptLimits->maxRecursionDepth)
      maxDepth_ = std::min<int>(movie.scriptLimits->maxRecursionDepth, 1000);
    if (movie.scriptLimits->timeoutSeconds)
      timeoutSeconds_ = std::min<int>(movie.scriptLimits->timeoutSeconds, 60);
  }
}

std::shared_ptr<const Script> Machine::Decode(std::span<const uint8_t> code,
                                              const std::shared_ptr<const swf::Movie>& movie) {
  // The cache goes by the address of the bytes, and an entry counts only when it was made for the
  // same movie, so bytes of another movie at the same address are decoded afresh.
  auto it = scripts_.find(code.data());
  if (it != scripts_.end() && it->second->movie == movie) return it->second;
  auto script = std::make_shared<Script>();
  script->movie = movie;
  script->version = movie ? movie->version : 10;
  DecodeError error;
  // A block that does not decode is kept with no actions, so RunScript skips it and it is not
  // decoded again on each use.
  if (!DecodeActions(code, ActionBlock::Script, script->actions, error)) script->actions.clear();
  script->end = script->actions.empty() ? 0 : script->actions.back().offset + script->actions.back().size;
  // The whole cache is dropped when it grows too large. Scripts still running or held by functions
  // live on through their own shared pointers.
  if (scripts_.size() > 100000) scripts_.clear();
  scripts_[code.data()] = script;
  return script;
}

// stackBase_ doubles as the mark of an outermost entry. A nested entry, such as a handler called
// while a script runs, keeps the bounds already set and shares the deadline; entries made one
// after another from outside each get a full time limit.
template <class F>
void Machine::Guarded(F&& run) {
  // The outermost entry into scripts sets the bounds every nested call is held to.
  bool outermost = stackBase_ == nullptr;
  char here = 0;
  if (outermost) {
    stackBase_ = &here;
    deadline_ = std::chrono::steady_clock::now() +
                std::chrono::milliseconds(int(timeLimitMs_ > 0 ? timeLimitMs_ : timeoutSeconds_ * 1000));
  }
  try {
    run();
  } catch (ScriptThrow&) {
    // An uncaught throw ends this action list only.
  } catch (ScriptAbort&) {
    // A bound reached ends everything up to the outermost entry; the player reports it in its
    // own log, not the movie's trace.
    if (!outermost) throw;
  }
  if (outermost) {
    deadline_ = {};
    stackBase_ = nullptr;
  }
}

// Runs actions from the first to the last on a clip's timeline. version_ is not set here: it is up
// to the caller, as RunBlock does through SetLimits.
void Machine::RunScript(const std::shared_ptr<const Script>& script, stage::MovieClip* clip) {
  if (script->actions.empty()) return;
  Activation act;
  act.script = script;
  act.version = script->version;
  OnTimeline(act, clip);
  act.registers.resize(4);
  Guarded([&] { Execute(*this, act, 0, 0, script->end); });
}

void Machine::RunBlock(std::span<const uint8_t> code, const std::shared_ptr<const swf::Movie>& movie,
                       stage::MovieClip* clip) {
  if (movie) SetLimits(*movie);
  RunScript(Decode(code, movie), clip);
}

void Machine::LevelLoaded(int level, stage::MovieClip& root) {
  // A new movie on level 0 drops the callbacks the earlier one registered, so its functions can no
  // longer be called by name from outside. Loads into other levels keep them.
  if (level == 0) externalCallbacks.clear();
  SetLimits(root.Movie());
}

void Machine::GetUrl(std::u16string_view url, std::u16string_view target) {
  constexpr std::u16string_view prefix = u"_level";
  if (!loadLevel || url.empty() || target.size() <= prefix.size() || !target.starts_with(prefix)) return;
  int level = 0;
  for (char16_t c : target.substr(prefix.size())) {
    // Testing the level before it is multiplied keeps the sum well inside an int: at most 100,000
    // goes in and 1,000,009 comes out. "_level12" gives 1 and then 12; any character that is not a
    // digit drops the request.
    if (c < u'0' || c > u'9' || level > 100000) return;
    level = level * 10 + (c - u'0');
  }
  loadLevel(level, url);
}

// No value at all means no callback has that name. One that throws or is cut off still answers
// undefined, as Guarded ends the throw here when this is the outermost entry.
std::optional<Value> Machine::CallExternalCallback(std::u16string_view name, std::span<const Value> args) {
  auto it = externalCallbacks.find(std::u16string(name));
  if (it == externalCallbacks.end()) return std::nullopt;
  // Copy: the callback may replace or drop itself while it runs.
  ExternalCallback callback = it->second;
  Value result;
  Guarded([&] {
    Object* self = callback.self.IsObject() ? callback.self.AsObject() : nullptr;
    result = Call(callback.function, self, args);
  });
  return result;
}

void Machine::Run(const stage::QueuedAction& a) {
  if (a.movie) SetLimits(*a.movie);
  switch (a.kind) {
    case stage::QueuedAction::Kind::InitAction:
    case stage::QueuedAction::Kind::Frame:
    case stage::QueuedAction::Kind::ButtonEvent:
      RunBlock(a.actions, a.movie, a.clip);
      break;
    case stage::QueuedAction::Kind::Initialize:
      Initialize(a.clip);
      break;
    case stage::QueuedAction::Kind::Construct:
      Construct(a.clip);
      break;
    case stage::QueuedAction::Kind::ClipEvent:
      ClipEvent(a.clip, a.event, a.movie);
      break;
    case stage::QueuedAction::Kind::MouseEvent:
      // Clips get their placed event actions as well as the handler method; other objects, such as
      // buttons, have only the method, and an event without a method name does nothing for them.
      if (a.object && a.object->AsClip())
        ClipEvent(a.object->AsClip(), a.event, a.movie);
      else if (const char16_t* handler = HandlerOf(a.event); handler && a.object)
        CallHandler(a.object, handler);
      break;
  }
}

// Links the clip to its registered class before anything is assigned, then copies the initial
// properties, then runs the initialize event. The constructor runs later, in Construct, and so
// finds the properties already set.
void Machine::Initialize(stage::MovieClip* clip, Object* init) {
  if (!clip) return;
  Object* o = ClipObject(clip);
  if (Object* ctor = RegisteredClass(*clip)) {
    Value proto = Get(ctor, u"prototype");
    if (proto.IsObject()) o->proto = proto.AsObject();
    o->Put(u"__constructor__", Value(ctor), property_flags::DontEnum);
    if (version_ < 7) o->Put(u"constructor", Value(ctor), property_flags::DontEnum);
  }
  // Written through Set, so setters of the class run for them. A getter on `init` is read for its
  // value and not copied as a getter.
  if (init)
    for (const Property& p : init->Properties())
      if (!(p.flags & property_flags::DontEnum)) Set(o, p.name, p.getter ? Get(init, p.name) : p.value);
  ClipEvent(clip, kClipEventInitialize, clip->MoviePtr());
}

void Machine::ConstructPlaced(stage::MovieClip& clip, Object* init) {
  Initialize(&clip, init);
  Construct(&clip);
}

// The constructor runs on the clip's existing object, unlike the Construct used by new, which
// makes one. The construct event comes first, so its actions run before the class's constructor.
void Machine::Construct(stage::MovieClip* clip) {
  if (!clip) return;
  ClipEvent(clip, kClipEventConstruct, clip->MoviePtr());
  if (Object* ctor = RegisteredClass(*clip)) Guarded([&] { Invoke(ctor, ClipObject(clip), {}); });
}

// Matches the clip's character against the movie's exported names. When several names of one
// character have a class registered, the last in the order of exports wins. A level's root has no
// class.
Object* Machine::RegisteredClass(const stage::MovieClip& clip) const {
  if (clip.IsRoot()) return nullptr;
  Object* ctor = nullptr;
  for (const auto& [name, id] : clip.Movie().exports)
    if (id == clip.CharacterId())
      if (auto it = registeredClasses.find(name); it != registeredClasses.end()) ctor = it->second;
  return ctor;
}

void Machine::ClipEvent(stage::MovieClip* clip, uint32_t event,
                        const std::shared_ptr<const swf::Movie>& movie) {
  if (!clip) return;
  stage::DisplayObject* outer = unloading_;
  if (event == stage::kClipEventUnload) unloading_ = clip;
  // Puts the former clip back even when ScriptAbort passes through, and after an unload event
  // nested in another.
  struct Restore {
    stage::DisplayObject*& slot;
    stage::DisplayObject* value;
    ~Restore() { slot = value; }
  } restore{unloading_, outer};
  // One record can be placed for several events, so the flags are tested by bit. These actions run
  // before the handler method of the same event.
  for (const auto& record : clip->clipActions)
    if (record.events & event) RunBlock(record.actions, movie ? movie : clip->MoviePtr(), clip);
  if (const char16_t* handler = HandlerOf(event)) CallHandler(clip, handler);
}

const char16_t* Machine::HandlerOf(uint32_t event) {
  using namespace stage;
  static constexpr std::pair<uint32_t, const char16_t*> kHandlers[] = {
      {kClipEventLoad, u"onLoad"},
      {kClipEventEnterFrame, u"onEnterFrame"},
      {kClipEventUnload, u"onUnload"},
      {0x08, u"onMouseMove"},
      {0x10, u"onMouseDown"},
      {0x20, u"onMouseUp"},
      {kClipEventPress, u"onPress"},
      {kClipEventRelease, u"onRelease"},
      {kClipEventReleaseOutside, u"onReleaseOutside"},
      {kClipEventRollOver, u"onRollOver"},
      {kClipEventRollOut, u"onRollOut"},
      {kClipEventDragOver, u"onDragOver"},
      {kClipEventDragOut, u"onDragOut"}};
  // Compared for equality, so `event` must be a single flag. Key, initialize and construct events
  // have no entry, and for them ClipEvent runs only the placed actions.
  for (const auto& [flag, name] : kHandlers)
    if (flag == event) return name;
  return nullptr;
}

// The mouse in the parent's space of `d`, twips.
static void MouseInParent(const stage::DisplayObject& d, double mx, double my, double& x, double& y) {
  swf::Matrix toParent;
  x = mx, y = my;
  // Without a parent, or with a parent whose matrix cannot be inverted, such as one scaled to
  // nothing, the stage position is used as it is.
  if (d.Parent() && stage::ToStage(*d.Parent()).Invert(toParent)) toParent.Apply(mx, my, x, y);
}

void Machine::StartDrag(stage::DisplayObject& clip, bool lockCenter,
                        std::optional<std::array<double, 4>> bounds) {
  double x = 0, y = 0;
  MouseInParent(clip, input_.mouseX, input_.mouseY, x, y);
  // Keeps the distance from the mouse to the clip's origin, so the clip does not jump to the
  // mouse: with the clip at 400 and the mouse at 300 the distance is 100, and a mouse at 500 puts
  // the clip at 600. There is one drag at a time; a new one replaces it.
  drag_ = {ClipObject(&clip), lockCenter, clip.matrix.tx - x, clip.matrix.ty - y, bounds};
  FollowMouse();
}

void Machine::FollowMouse() {
  // A dragged clip that was removed is followed to whatever answers to its path now; when nothing
  // does, or nothing is being dragged, the mouse moves no clip.
  stage::DisplayObject* d = Live(drag_.clip);
  if (!d) return;
  double x = 0, y = 0;
  MouseInParent(*d, input_.mouseX, input_.mouseY, x, y);
  if (!drag_.lockCenter) x += drag_.dx, y += drag_.dy;
  if (const auto& b = drag_.bounds) {
    // Bounds are in pixels and positions in twips, 20 to a pixel. The two ends are put in order
    // first, since std::clamp needs the lower one first: bounds of 100 and 50 allow 1000 to 2000.
    x = std::clamp(x, std::min((*b)[0], (*b)[2]) * 20, std::max((*b)[0], (*b)[2]) * 20);
    y = std::clamp(y, std::min((*b)[1], (*b)[3]) * 20, std::max((*b)[1], (*b)[3]) * 20);
  }
  d->matrix.tx = x;
  d->matrix.ty = y;
  d->transformedByScript = true;
}

// Tells whether the event was taken: for a character that is whether a text field used it, for the
// rest it is always true. A character is only remembered and offered to the field; it raises no
// clip event.
bool Machine::Input(const stage::InputEvent& e) {
  using Kind = stage::InputEvent::Kind;
  // A focused field takes what is typed; the clips and listeners hear of it all the same.
  bool typed = false;
  Guarded([&] { typed = TextInput(*this, e); });
  // The clip event (flags as PlaceObject stores them), and the listeners' object and handler.
  uint32_t flag = 0;
  const char16_t* handler = nullptr;
  const char16_t* source = u"Mouse";
  auto& keys = input_.keysDown;
  switch (e.kind) {
    case Kind::MouseMove:
      flag = 0x08, handler = u"onMouseMove";
      break;
    case Kind::MouseDown:
      flag = 0x10, handler = u"onMouseDown";
      break;
    case Kind::MouseUp:
      flag = 0x20, handler = u"onMouseUp";
      break;
    case Kind::KeyDown:
      flag = 0x40, handler = u"onKeyDown", source = u"Key";
      // A held key repeats its event but is listed once, so one KeyUp is enough to clear it.
      if (std::find(keys.begin(), keys.end(), e.key) == keys.end() && keys.size() < 256)
        keys.push_back(e.key);
      input_.lastKey = e.key;
      break;
    case Kind::KeyUp:
      flag = 0x80, handler = u"onKeyUp", source = u"Key";
      std::erase(keys, e.key);
      input_.lastKey = e.key;
      break;
    case Kind::Character:
      input_.lastCharacter = char16_t(e.key);
      return typed;
  }
  // Flags up to 0x20 are the mouse's. The position and the dragged clip are brought up to date
  // before any handler runs, so scripts see the new place.
  if (flag <= 0x20) {
    input_.mouseX = e.stageX;
    input_.mouseY = e.stageY;
    if (e.kind == Kind::MouseMove) FollowMouse();
  }
  // The clips are gathered before any event is sent, because handlers may add or remove children
  // while the tree would be walked. One unloaded by an earlier handler is passed over below.
  std::vector<stage::MovieClip*> clips;
  std::vector<stage::Container*> work;
  for (const auto& [n, root] : stage_.Levels()) work.push_back(root);
  while (!work.empty()) {
    stage::Container* c = work.back();
    work.pop_back();
    if (stage::MovieClip* clip = c->AsClip()) clips.push_back(clip);
    for (const auto& [depth, child] : c->Children())
      if (stage::Container* inner = child->AsContainer()) work.push_back(inner);
  }
  for (stage::MovieClip* clip : clips) {
    if (clip->unloaded) continue;
    ClipEvent(clip, flag, clip->MoviePtr());
  }
  Value listeners = Get(global, source);
  if (listeners.IsObject()) Broadcast(listeners.AsObject(), handler, {});
  return true;
}

void Machine::CallHandler(stage::DisplayObject* target, std::u16string_view name) {
  Object* o = ClipObject(target);
  // The lookup is inside the guard as well, since reading the handler can run a getter that
  // throws.
  Guarded([&] {
    Value fn = Get(o, name);
    if (fn.IsObject() && fn.AsObject()->IsFunction()) Call(fn, o, {});
  });
}

void Machine::QueueLoad(int level, Object* clip, std::u16string url, Object* listener) {
  if (movieLoads_.size() < 10000) movieLoads_.push_back({level, clip, std::move(url), listener});
}

void Machine::Broadcast(Object* loader, std::u16string_view name, std::span<const Value> args) {
  Guarded([&] { BroadcastMessage(*this, loader, name, args); });
}

void Machine::RunLoads() {
  // The queue is emptied first, so a load asked for by a listener below waits for the next pass
  // and cannot keep this one going.
  auto loads = std::exchange(movieLoads_, {});
  for (const PendingLoad& p : loads) {
    stage::MovieClip* clip = p.clip ? AsClip(Value(p.clip)) : nullptr;
    Object* targetObject = p.clip;  // what the listeners are told: the clip, else the level
    bool done = false;
    if (clip && !clip->IsRoot()) {
      auto movie = loader_.fetchMovie && !p.url.empty() ? loader_.fetchMovie(p.url) : nullptr;
      done = movie != nullptr;
      if (movie) stage_.LoadIntoClip(*clip, std::move(movie));
    } else {
      int level = clip ? clip->Level() : p.level;
      done = loader_.loadLevel && loader_.loadLevel(level, p.url);
      // A level load may have put a new root there, so the listeners are told of the one present
      // now.
      if (stage::MovieClip* root = stage_.Level(level)) targetObject = ClipObject(root);
    }
    if (!p.listener) continue;
    std::vector<Value> args;
    if (targetObject)
      args.emplace_back(targetObject);
    else
      args.emplace_back(double(p.level));
    if (!done) {
      args.emplace_back(u"URLNotFound");
      Broadcast(p.listener, u"onLoadError", args);
      continue;
    }
    // A load is finished at once here, so the listener hears all three events in a row, in this
    // order. A failed one gets only onLoadError.
    for (const char16_t* event : {u"onLoadStart", u"onLoadComplete", u"onLoadInit"})
      Broadcast(p.listener, event, args);
  }
}

// One pass per frame: queued movies first, then the clock, data loads, due intervals and bound
// fields. Time counts from the first pass, which is 0.
void Machine::Timers(double nowMs) {
  RunLoads();
  if (startMs_ < 0) startMs_ = nowMs;
  nowMs_ = nowMs - startMs_;
  FinishLoads();
  // The ids are collected first because callbacks can add and remove intervals, which would break
  // a walk over the list. Each is looked up again below, so one cleared by an earlier callback no
  // longer runs.
  std::vector<int> due;
  for (const Interval& i : intervals_)
    if (i.nextMs <= nowMs_) due.push_back(i.id);
  for (int id : due) {
    auto it =
        std::find_if(intervals_.begin(), intervals_.end(), [&](const Interval& i) { return i.id == id; });
    if (it == intervals_.end()) continue;
    // The call works on a copy, as the callback may remove its own interval or make the list move
    // in memory.
    Interval copy = *it;
    // The next run is counted from now and not from when it was due, so a 10 ms interval in 40 ms
    // frames runs once a frame and does not catch up. A one-time entry is removed before its call.
    if (copy.once)
      intervals_.erase(it);
    else
      it->nextMs = nowMs_ + std::max(copy.periodMs, 1.0);
    Guarded([&] {
      // A method is looked up by name at each run, so replacing it takes effect; a plain function
      // is called without a `this`.
      if (copy.target)
        CallMethod(copy.target, copy.method, copy.args);
      else
        Call(copy.function, nullptr, copy.args);
    });
  }
  // Once a frame, fields show their variables, whatever changed them.
  Guarded([&] { SyncBoundFields(*this); });
}

double Machine::WallClockMs() {
  // The starting time is fixed on first use, and from then on the clock moves with nowMs_, so a
  // script reads the same time throughout one timer pass.
  if (!epochMs_) epochMs_ = epoch_ ? epoch_() : CurrentTimeValue() - nowMs_;
  return *epochMs_ + nowMs_;
}

void Machine::LoadData(Object* target, std::u16string url) {
  // As many as intervals may wait; a script that asks for more in one frame loses the rest.
  if (target && loads_.size() < 10000) loads_.push_back({target, std::move(url)});
}

// A timer pass after the call, as the original answers no load within the script that starts it.
void Machine::FinishLoads() {
  // Swapped out first, so a load started from an onData handler waits for the next pass.
  std::vector<DataLoad> due;
  due.swap(loads_);
  for (DataLoad& load : due) {
    std::optional<std::vector<uint8_t>> bytes;
    if (resources_ && !load.url.empty()) bytes = resources_(load.url);
    // Stays undefined when nothing could be read; onData is called all the same, which is how a
    // script learns of the failure.
    Value text;
    if (bytes) {
      std::string_view raw(reinterpret_cast<const char*>(bytes->data()), bytes->size());
      // The byte order mark is not part of the text, but the byte counts below include it: a file
      // of the mark and "a=1" gives 3 characters and reports 6 bytes.
      if (raw.starts_with("\xEF\xBB\xBF")) raw.remove_prefix(3);
      std::u16string decoded;
      // Data that is not valid UTF-8 is read as 8-bit text instead of being refused.
      if (!Utf8ToUtf16(raw, decoded)) decoded = AnsiToUtf16(raw);
      text = Value(std::move(decoded));
      load.target->Put(u"_bytesLoaded", Value(double(bytes->size())), property_flags::DontEnum,
                       CaseSensitive());
      load.target->Put(u"_bytesTotal", Value(double(bytes->size())), property_flags::DontEnum,
                       CaseSensitive());
    }
    Guarded([&] { CallMethod(load.target, u"onData", std::span<const Value>(&text, 1)); });
  }
}

void Machine::ActionsDrained() {
  Guarded([&] { SyncBoundFields(*this); });
}

// Marks the objects the machine holds outside the script heap: prototypes, registered classes,
// callbacks, waiting loads and intervals with their arguments. A new member that keeps an Object*
// needs a mark here too, or its object can be collected while still in use.
void Machine::TraceRoots(stage::Tracer& t) const {
  t.Mark(global);
  t.Mark(objectProto);
  t.Mark(functionProto);
  t.Mark(arrayProto);
  t.Mark(stringProto);
  t.Mark(numberProto);
  t.Mark(booleanProto);
  t.Mark(clipProto);
  t.Mark(movieClipLoaderProto);
  t.Mark(buttonProto);
  t.Mark(errorProto);
  for (const auto& [name, ctor] : registeredClasses) t.Mark(ctor);
  for (const auto& [name, proto] : prototypes) t.Mark(proto);
  for (const DataLoad& l : loads_) t.Mark(l.target);
  for (const auto& [name, callback] : externalCallbacks) {
    if (callback.self.IsObject()) t.Mark(callback.self.AsObject());
    if (callback.function.IsObject()) t.Mark(callback.function.AsObject());
  }
  t.Mark(focus);
  t.Mark(drag_.clip);
  for (const PendingLoad& p : movieLoads_) {
    t.Mark(p.clip);
    t.Mark(p.listener);
  }
  for (const Interval& i : intervals_) {
    if (i.function.IsObject()) t.Mark(i.function.AsObject());
    t.Mark(i.target);
    for (const Value& v : i.args)
      if (v.IsObject()) t.Mark(v.AsObject());
  }
}

}  // namespace parlo::avm1
