/*
 * Runs decoded actions against an Activation: its operand stack, scope chain, registers and
 * current target clip. Execute makes the activation current and starts RunRange, whose loop
 * handles one action at a time and is entered again for the bodies of with and try. A jump that
 * leaves such a body comes back as an offset, which Land places in the outer range or passes
 * further out. GetVariable and SetVariable walk the scope chain from its last entry to its first.
 * `scope` and `kinds` run in parallel and must grow and shrink together.
 */
#include "engine/avm1/interpreter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "engine/avm1/builtins/movie_clip.h"
#include "engine/avm1/conversions.h"
#include "engine/avm1/number_text.h"
#include "support/text_conversion.h"

namespace parlo::avm1 {

namespace {

// Shares its type with byte offsets, so it takes the highest value; the one below it is Land's "go
// on" mark. Neither may be a real jump target.
constexpr uint32_t kDone = UINT32_MAX;
using AC = ActionCode;

// An empty stack yields undefined instead of failing, so an action that is short of operands still
// runs.
Value Pop(Activation& a) {
  if (a.stack.empty()) return Value();
  Value v = std::move(a.stack.back());
  a.stack.pop_back();
  return v;
}

void Push(Activation& a, Value v) {
  // A runaway push loop ends the script rather than the memory.
  if (a.stack.size() > (1u << 20)) throw ScriptAbort{};
  a.stack.push_back(std::move(v));
}

// Version 4 has no booleans: its comparisons answer 1 and 0.
Value Boolish(const Activation& a, bool b) { return a.version < 5 ? Value(b ? 1.0 : 0.0) : Value(b); }
// Only a boolean is turned into 1 or 0; the undefined that LessThan gives for NaN passes through
// in every version.
Value Compared(const Activation& a, Value v) { return v.IsBoolean() ? Boolish(a, v.AsBoolean()) : v; }

std::u16string TypeOfName(const Value& v) {
  switch (v.type()) {
    case Value::Type::Undefined:
      return u"undefined";
    case Value::Type::Null:
      return u"null";
    case Value::Type::Boolean:
      return u"boolean";
    case Value::Type::Number:
      return u"number";
    case Value::Type::String:
      return u"string";
    case Value::Type::Object: {
      Object* o = v.AsObject();
      // The display test comes before IsFunction, so whatever is on stage other than a text field
      // reads as "movieclip".
      if (o->display) return o->display->Kind() == stage::ObjectKind::EditText ? u"object" : u"movieclip";
      return o->IsFunction() ? u"function" : u"object";
    }
  }
  return u"undefined";
}

// ECMA-262 abstract equality, with the player's conversions.
bool LooseEquals(Machine& m, Value x, Value y) {
  // Each pass converts one side and tries again. Four passes cover the longest chain: for false
  // against an object whose valueOf gives a boolean, false becomes 0, the object becomes its
  // boolean, that becomes a number, and the fourth pass compares.
  for (int guard = 0; guard < 4; ++guard) {
    auto tx = x.type(), ty = y.type();
    using T = Value::Type;
    if (tx == ty) {
      switch (tx) {
        case T::Undefined:
        case T::Null:
          return true;
        case T::Number:
          return x.AsNumber() == y.AsNumber();
        case T::String:
          return x.AsString() == y.AsString();
        case T::Boolean:
          return x.AsBoolean() == y.AsBoolean();
        case T::Object:
          return x.AsObject() == y.AsObject();
      }
    }
    bool xn = tx == T::Undefined || tx == T::Null, yn = ty == T::Undefined || ty == T::Null;
    // An object without a primitive value (no valueOf) equals undefined and null.
    if (xn && ty == T::Object) {
      Value p = m.ToPrimitive(y);
      return p.IsUndefined() || p.IsNull();
    }
    if (yn && tx == T::Object) {
      Value p = m.ToPrimitive(x);
      return p.IsUndefined() || p.IsNull();
    }
    if (xn || yn) return xn && yn;
    if (tx == T::Number && ty == T::String) return x.AsNumber() == m.Num(y);
    if (tx == T::String && ty == T::Number) return m.Num(x) == y.AsNumber();
    if (tx == T::Boolean) {
      x = Value(x.AsBoolean() ? 1.0 : 0.0);
      continue;
    }
    if (ty == T::Boolean) {
      y = Value(y.AsBoolean() ? 1.0 : 0.0);
      continue;
    }
    if (tx == T::Object) {
      Value p = m.ToPrimitive(x);
      // An object that stays an object has nothing left to compare by, so the answer is false at
      // once instead of another pass.
      if (p.IsObject()) return false;
      x = p;
      continue;
    }
    if (ty == T::Object) {
      Value p = m.ToPrimitive(y);
      if (p.IsObject()) return false;
      y = p;
      continue;
    }
    return false;
  }
  return false;
}

}  // namespace

// Strict equality; NaN is strictly equal to NaN, unlike under ==.
bool StrictEquals(const Value& x, const Value& y) {
  if (x.type() != y.type()) return false;
  switch (x.type()) {
    case Value::Type::Number:
      return x.AsNumber() == y.AsNumber() || (std::isnan(x.AsNumber()) && std::isnan(y.AsNumber()));
    case Value::Type::String:
      return x.AsString() == y.AsString();
    case Value::Type::Boolean:
      return x.AsBoolean() == y.AsBoolean();
    case Value::Type::Object:
      return x.AsObject() == y.AsObject();
    default:
      return true;
  }
}

namespace {

// x < y as ECMA-262 compares: undefined when either is NaN. An object is converted by its
// valueOf only (a clip is NaN); when that answers an object the result is false without the
// other side being converted.
Value LessThan(Machine& m, const Value& a, const Value& b) {
  auto primitive = [&](const Value& v) {
    // A clip is caught before ToPrimitive, so any comparison that reaches a number with it comes
    // out undefined.
    if (v.IsObject() && v.AsObject()->display) return Value(std::nan(""));
    return m.ToPrimitive(v);
  };
  Value x = primitive(a);
  if (x.IsObject()) return Value(false);
  Value y = primitive(b);
  if (y.IsObject()) return Value(false);
  // Two texts compare by 16-bit code unit and not by numeric value, so "10" is less than "9".
  if (x.IsString() && y.IsString()) return Value(x.AsString() < y.AsString());
  double p = m.Num(x), q = m.Num(y);
  if (std::isnan(p) || std::isnan(q)) return Value();
  return Value(p < q);
}

// `+`: valueOf gives each side's primitive. When either is a text, both are joined as texts, an
// object whose valueOf answered an object by its own toString; otherwise such an object is NaN.
Value Add2(Machine& m, const Value& a, const Value& b) {
  // A date adds as its text, as in ECMA-262.
  auto isDate = [](const Value& v) { return v.IsObject() && v.AsObject()->cls == ObjectClass::Date; };
  Value x = m.ToPrimitive(a, isDate(a)), y = m.ToPrimitive(b, isDate(b));
  // Puts the original object back in place of what valueOf returned, so that Str below converts
  // the operand itself.
  if (x.IsObject()) x = a;
  if (y.IsObject()) y = b;
  if (x.IsString() || y.IsString()) {
    // One text operand is enough to join: 1 + "2" gives "12", while 1 + 2 reaches the sum below.
    Value left = x.IsString() ? x : Value(m.Str(x));
    if (y.IsString()) return Value::Appended(left, y.AsString());
    return Value::Appended(left, m.Str(y));
  }
  auto num = [&](const Value& v) { return v.IsObject() ? std::nan("") : m.Num(v); };
  return Value(num(x) + num(y));
}

// The operands of a binary operator, converted left first as the player does.
std::pair<double, double> NumberOperands(Machine& m, Activation& a) {
  // The right operand was pushed last and so comes off first. The initializers of one declaration
  // run in order, so the two pops cannot swap, as they could if they were arguments of one call.
  Value right = Pop(a), left = Pop(a);
  double x = m.Num(left);
  return {x, m.Num(right)};
}

int32_t ToInt(Machine& m, const Value& v) { return ToInt32(m.Num(v)); }

std::vector<Value> PopArgs(Activation& a, const Value& countValue, Machine& m) {
  double n = m.Num(countValue);
  // The count comes from the script, so it is cut to what the stack holds: a count of 1000000 over
  // three values makes three arguments. NaN and negatives give none.
  size_t count = std::isnan(n) || n < 0 ? 0 : size_t(std::min<double>(n, double(a.stack.size())));
  std::vector<Value> args(count);
  // The first value popped is the first argument, since the arguments are pushed last to first.
  for (size_t i = 0; i < count; ++i) args[i] = Pop(a);
  return args;
}

Value ConstantValue(const Activation& a, uint16_t index) {
  // Without a pool, or with an index past its end, the constant is undefined.
  if (a.pool && index < a.pool->strings.size()) return Value(a.pool->strings[index]);
  return Value();
}

Value PushValue(const Activation& a, const PushItem& item) {
  switch (item.type) {
    case PushItem::Type::String:
      // Movie strings are kept as bytes and decoded at the push, because their encoding depends on
      // the activation's version.
      return Value(MovieText(item.text, a.version));
    case PushItem::Type::Float:
    case PushItem::Type::Double:
    case PushItem::Type::Integer:
      return Value(item.number);
    case PushItem::Type::Null:
      return Value(Null{});
    case PushItem::Type::Undefined:
      return Value();
    case PushItem::Type::Register:
      // Registers are read when the push runs, so the value is the one last stored; an index past
      // the register count gives undefined.
      return item.index < a.registers.size() ? a.registers[item.index] : Value();
    case PushItem::Type::Boolean:
      return Value(item.number != 0);
    case PushItem::Type::Constant8:
    case PushItem::Type::Constant16:
      return ConstantValue(a, item.index);
  }
  return Value();
}

// Frame actions go to the target; after a SetTarget that found nothing, to the base's root.
stage::MovieClip* FrameTarget(Machine& m, Activation& a) {
  if (a.target || !a.base) return a.target;
  return m.AsClip(ResolveRoot(m, a.base));
}

// SetTarget: frame actions and the timeline's variables now belong to `clip`.
void Retarget(Machine& m, Activation& a, stage::MovieClip* clip) {
  // A null clip leaves the scope chain as it was: frame actions then go to the root through
  // FrameTarget, while variables stay on the timeline set before.
  a.target = clip;
  if (!clip) return;
  for (size_t i = a.kinds.size(); i-- > 0;)
    if (a.kinds[i] == kScopeTarget) {
      // Replaces the entry in place, so scopes above and below it keep their positions and `kinds`
      // still matches.
      a.scope[i] = m.ClipObject(clip);
      return;
    }
}

// A frame given as a number (1-based) or a label, optionally "target:frame".
void GotoFrameValue(Machine& m, Activation& a, const Value& frame, bool play, uint16_t bias) {
  stage::MovieClip* clip = FrameTarget(m, a);
  if (!clip) return;
  auto& stage = m.GetStage();
  if (frame.IsString()) {
    std::u16string text = frame.AsString();
    // The last colon splits the text, so "/menu:5" means frame 5 of the clip at "/menu", and later
    // steps act on that clip instead of the current target.
    size_t colon = text.rfind(u':');
    if (colon != std::u16string::npos) {
      clip = m.AsClip(m.ResolvePath(text.substr(0, colon), a));
      text = text.substr(colon + 1);
      if (!clip) return;
    }
    double n = StringToNumber(text, a.version);
    if (std::isnan(n)) {
      // NaN means the text is no number, so it is looked up as a label. When the clip has no such
      // label, it keeps both its frame and its playing state.
      if (!stage.GotoLabel(*clip, text)) return;
    } else if (n >= 1) {
      GotoNumber(stage, *clip, n + bias);
    }
  } else {
    double n = m.Num(frame);
    if (std::isnan(n)) return;
    if (n < 1) return;  // no frame before the first
    GotoNumber(stage, *clip, n + bias);
  }
  if (play)
    stage.Play(*clip);
  else
    stage.Stop(*clip);
}

void DefineFunction(Machine& m, Activation& a, const Action& act) {
  const auto& fd = std::get<FunctionData>(act.data);
  auto code = std::make_shared<FunctionCode>();
  code->script = a.script;
  // Points into the script's action list, which stays alive because `code->script` shares
  // ownership of it. The pointer must not outlive that link.
  code->data = &fd;
  // The function keeps the pool in force at its definition, so a later ConstantPool action does
  // not change the constants its body reads.
  code->pool = a.pool;
  code->first = a.script->IndexAt(fd.bodyStart);
  code->end = fd.bodyStart + fd.bodySize;
  code->name = MovieText(fd.name, a.version);
  for (const auto& p : fd.parameters) code->parameters.push_back(MovieText(p.name, a.version));
  Object* fn = m.NewScriptFunction(std::move(code), a);
  if (fd.name.empty())
    Push(a, Value(fn));
  else
    SetVariable(m, a, MovieText(fd.name, a.version), Value(fn));
  // A named function is stored where DefineLocal would put it.
  if (!fd.name.empty()) {
    for (size_t i = a.kinds.size(); i-- > 0;)
      if (a.kinds[i] == kScopeLocal) {
        a.scope[i]->Put(MovieText(fd.name, a.version), Value(fn), 0, m.CaseSensitive());
        break;
      }
  }
}

// `var`: on a with block's object that has the name as its own, else on the function's locals or
// the timeline.
void DefineLocal(Machine& m, Activation& a, const std::u16string& name, Value v) {
  // Goes from the innermost scope outward. Inside with (o), "var x = 1" writes o.x only when o
  // itself has an x; otherwise the next local or timeline scope takes it. Reaching the global
  // scope ends the search, so a declaration is not stored there by this loop.
  for (size_t i = a.kinds.size(); i-- > 0;) {
    if (a.kinds[i] == kScopeWith && !a.scope[i]->FindOwn(name, m.CaseSensitive())) continue;
    if (a.kinds[i] == kScopeGlobal) break;
    m.Set(a.scope[i], name, std::move(v));
    return;
  }
  SetVariable(m, a, name, std::move(v));
}

uint32_t RunRange(Machine& m, Activation& a, size_t i, uint32_t start, uint32_t end);
size_t Separator(std::u16string_view name);

// After a nested block: where the outer range goes on (kDone for its end, or a jump outside).
uint32_t Land(Activation& a, uint32_t r, uint32_t blockEnd, uint32_t start, uint32_t end, size_t& i) {
  // A return inside the block ends every enclosing range too, so the flag is tested before any
  // offset is looked at.
  if (a.returned) return kDone;
  uint32_t to = r == kDone ? blockEnd : r;
  // With an outer range of 100 to 200, a target of 150 sets `i` and goes on, 200 is the normal
  // end, and 250 is handed up for a wider range to place.
  if (to >= start && to < end) {
    i = a.script->IndexAt(to);
    return UINT32_MAX - 1;  // go on
  }
  return to == end ? kDone : to;
}

void RunTry(Machine& m, Activation& a, const TryData& t, uint32_t& r) {
  std::optional<ScriptThrow> pending;
  uint32_t tryEnd = t.tryStart + t.trySize;
  // Remembers the stack height so that a catch block does not see operands left by a half-finished
  // expression.
  size_t depth = a.stack.size();
  try {
    r = RunRange(m, a, a.script->IndexAt(t.tryStart), t.tryStart, tryEnd);
  } catch (ScriptThrow& e) {
    // The try block may have popped below its starting height, and the minimum stops resize from
    // adding undefined values back.
    a.stack.resize(std::min(depth, a.stack.size()));
    if (t.hasCatch) {
      try {
        if (t.catchInRegister) {
          if (t.catchRegister < a.registers.size()) a.registers[t.catchRegister] = e.value;
        } else {
          std::u16string name = MovieText(t.catchName, a.version);
          // The caught value follows the rules of `var`, so it lands in the function's locals or
          // on the timeline and is still there after the catch block.
          DefineLocal(m, a, name, e.value);
        }
        r = RunRange(m, a, a.script->IndexAt(t.catchStart), t.catchStart, t.catchStart + t.catchSize);
      } catch (ScriptThrow& e2) {
        // An exception from the catch block is held back, so that finally runs before it goes on.
        pending = std::move(e2);
      }
    } else {
      pending = std::move(e);
    }
  }
  if (t.hasFinally) {
    // A return in try or catch has already set these. They are put aside because Land would stop a
    // nested block in finally while `returned` is set, and because the test below must see only a
    // return made by finally itself.
    bool returned = a.returned;
    Value result = a.result;
    a.returned = false;
    uint32_t fr =
        RunRange(m, a, a.script->IndexAt(t.finallyStart), t.finallyStart, t.finallyStart + t.finallySize);
    if (a.returned) {
      // A return inside finally wins over an exception still waiting, which is dropped, and its
      // result replaces the saved one.
      pending.reset();
    } else {
      a.returned = returned;
      a.result = std::move(result);
      // A jump out of finally replaces the one with which try or catch ended; reaching the end of
      // finally leaves that earlier destination in force.
      if (fr != kDone) r = fr;
    }
  }
  // Thrown last, after finally has run and the return state is back in place.
  if (pending) throw std::move(*pending);
}

Value GetPropertyByIndex(Machine& m, Activation& a, const Value& target, int index) {
  stage::DisplayObject* d = nullptr;
  // An empty text means the current target; any other value is used as an object or resolved as a
  // path. When nothing on stage is found the read gives undefined.
  if (target.IsString() && target.AsString().empty())
    d = a.target;
  else if (Object* o = m.ToObject(target.IsObject() ? target : m.ResolvePath(m.Str(target), a)))
    d = m.Display(o);
  if (!d) return Value();
  Value out;
  if (const char16_t* name = ClipPropertyName(index)) GetClipProperty(m, *d, name, out);
  return out;
}

void SetPropertyByIndex(Machine& m, Activation& a, const Value& target, int index, const Value& v) {
  stage::DisplayObject* d = nullptr;
  // Finds its object as GetPropertyByIndex does; when there is none, the write is dropped without
  // an error.
  if (target.IsString() && target.AsString().empty())
    d = a.target;
  else if (Object* o = m.ToObject(target.IsObject() ? target : m.ResolvePath(m.Str(target), a)))
    d = m.Display(o);
  if (!d) return;
  if (const char16_t* name = ClipPropertyName(index)) SetClipProperty(m, *d, name, v);
}

// Runs the actions whose offsets lie below `end`, beginning at index `i`. Positions in the list
// are indices but jumps and block bounds are byte offsets, so IndexAt translates between them. The
// result is kDone when the range is finished or a return was made, and otherwise the offset of a
// jump that leads outside.
uint32_t RunRange(Machine& m, Activation& a, size_t i, uint32_t start, uint32_t end) {
  const auto& acts = a.script->actions;
  while (i < acts.size() && acts[i].offset < end) {
    // Comes before every action, so even the tightest backward jump passes it on each turn.
    m.CheckTime();
    const Action& act = acts[i];
    size_t next = i + 1;
    switch (AC(act.code)) {
      case AC::End:
        return kDone;
      case AC::NextFrame:
        if (auto* c = FrameTarget(m, a)) m.GetStage().NextFrame(*c);
        break;
      case AC::PrevFrame:
        if (auto* c = FrameTarget(m, a)) m.GetStage().PrevFrame(*c);
        break;
      case AC::Play:
        if (auto* c = FrameTarget(m, a)) m.GetStage().Play(*c);
        break;
      case AC::Stop:
        if (auto* c = FrameTarget(m, a)) m.GetStage().Stop(*c);
        break;
      case AC::ToggleQuality:
      case AC::StopSounds:
        break;
      case AC::GotoFrame:
        if (auto* c = FrameTarget(m, a)) {
          // The action counts frames from 0 and GotoNumber from 1, so a stored 0 goes to frame 1.
          GotoNumber(m.GetStage(), *c, std::get<GotoFrameData>(act.data).frame + 1.0);
          m.GetStage().Stop(*c);
        }
        break;
      case AC::GotoLabel:
        if (auto* c = FrameTarget(m, a)) {
          // The clip is stopped only when the label was found; an unknown label leaves it playing.
          if (m.GetStage().GotoLabel(*c, MovieText(std::get<NameData>(act.data).name, a.version)))
            m.GetStage().Stop(*c);
        }
        break;
      case AC::GotoFrame2: {
        const auto& g = std::get<GotoFrame2Data>(act.data);
        GotoFrameValue(m, a, Pop(a), g.play, g.sceneBias);
        break;
      }
      case AC::SetTarget: {
        std::u16string path = MovieText(std::get<NameData>(act.data).name, a.version);
        // An empty path goes back to the clip the code started on; a path that finds no clip
        // leaves the target null.
        Retarget(m, a, path.empty() ? a.base : m.AsClip(m.ResolvePath(path, a)));
        break;
      }
      case AC::SetTarget2: {
        // The target goes by its path, a clip's too (the first of two clips of one name answers).
        std::u16string path = m.Str(Pop(a));
        Retarget(m, a, path.empty() ? a.base : m.AsClip(m.ResolvePath(path, a)));
        break;
      }
      case AC::GetUrl:
      case AC::GetUrl2: {
        std::u16string url, target;
        bool intoLevel = true;  // GetUrl2's loadMovie and loadVariables name a clip, not a level
        bool loadVariables = false;
        if (AC(act.code) == AC::GetUrl2) {
          const auto& g = std::get<GetUrl2Data>(act.data);
          intoLevel = !g.loadTarget && !g.loadVariables;
          loadVariables = g.loadVariables;
          // The target lies above the address on the stack, so it has to be popped first.
          target = m.Str(Pop(a));
          url = m.Str(Pop(a));
        } else {
          const auto& g = std::get<GetUrlData>(act.data);
          url = MovieText(g.url, a.version);
          target = MovieText(g.target, a.version);
        }
        // "FSCommand:name" is a call to the host, the target its argument.
        constexpr std::u16string_view kFsCommand = u"fscommand:";
        if (url.size() >= kFsCommand.size() &&
            SameName(std::u16string_view(url).substr(0, kFsCommand.size()), kFsCommand, false))
          m.FsCommand(url.substr(kFsCommand.size()), target);
        else if (intoLevel)
          m.GetUrl(url, target);
        else
          LoadByUrl(m, a, std::move(url), target, true, loadVariables);
        break;
      }
      case AC::WaitForFrame:
        break;  // every frame of a movie in memory is loaded
      case AC::WaitForFrame2:
        // The frame number is still taken off, or the actions after this one would find the wrong
        // operand.
        Pop(a);
        break;
      case AC::Add: {
        auto [x, y] = NumberOperands(m, a);
        Push(a, Value(x + y));
        break;
      }
      case AC::Subtract: {
        auto [x, y] = NumberOperands(m, a);
        Push(a, Value(x - y));
        break;
      }
      case AC::Multiply: {
        auto [x, y] = NumberOperands(m, a);
        Push(a, Value(x * y));
        break;
      }
      case AC::Divide: {
        auto [x, y] = NumberOperands(m, a);
        // Version 4 answers a division by zero with a text; from version 5 the double's own result
        // stands, an infinity or NaN.
        if (y == 0 && a.version < 5)
          Push(a, Value(u"#ERROR#"));
        else
          Push(a, Value(x / y));
        break;
      }
      case AC::Modulo: {
        auto [x, y] = NumberOperands(m, a);
        // The result takes the sign of the left operand: -7 modulo 3 is -1. A zero divisor gives
        // NaN.
        Push(a, Value(std::fmod(x, y)));
        break;
      }
      case AC::Equals: {
        // Compares as numbers whatever the operands are, so the texts "1" and "1.0" are equal here
        // though not under Equals2.
        auto [x, y] = NumberOperands(m, a);
        Push(a, Boolish(a, x == y));
        break;
      }
      case AC::Less: {
        auto [x, y] = NumberOperands(m, a);
        Push(a, Boolish(a, x < y));
        break;
      }
      case AC::And: {
        Value right = Pop(a), left = Pop(a);
        // Both operands are converted before the test. Neither conversion is skipped when the
        // first already decides the answer.
        bool x = m.Bool(left);
        bool y = m.Bool(right);
        Push(a, Boolish(a, x && y));
        break;
      }
      case AC::Or: {
        Value right = Pop(a), left = Pop(a);
        bool x = m.Bool(left);
        bool y = m.Bool(right);
        Push(a, Boolish(a, x || y));
        break;
      }
      case AC::Not:
        Push(a, Boolish(a, !m.Bool(Pop(a))));
        break;
      case AC::StringEquals: {
        Value right = Pop(a), left = Pop(a);
        // Each text is made in its own statement, so a toString on the left runs before one on the
        // right; within one expression C++ would leave the order open.
        std::u16string x = m.Str(left);
        std::u16string y = m.Str(right);
        Push(a, Boolish(a, x == y));
        break;
      }
      case AC::StringLess: {
        Value right = Pop(a), left = Pop(a);
        std::u16string x = m.Str(left);
        std::u16string y = m.Str(right);
        Push(a, Boolish(a, x < y));
        break;
      }
      case AC::StringGreater: {
        Value right = Pop(a), left = Pop(a);
        std::u16string x = m.Str(left);
        std::u16string y = m.Str(right);
        Push(a, Boolish(a, x > y));
        break;
      }
      case AC::StringAdd: {
        Value right = Pop(a), left = Pop(a);
        std::u16string x = m.Str(left);
        std::u16string y = m.Str(right);
        Push(a, Value(x + y));
        break;
      }
      case AC::StringLength:
      case AC::MbStringLength:
        Push(a, Value(double(m.Str(Pop(a)).size())));
        break;
      case AC::StringExtract:
      case AC::MbStringExtract: {
        // The position and the count wrap at 32 bits.
        Value countValue = Pop(a), indexValue = Pop(a);
        std::u16string s = m.Str(Pop(a));
        // Positions count from 1, and anything lower is raised to 1. On "hello", index 2 and count
        // 3 give `from` 1 and the text "ell"; a negative count takes the rest.
        int64_t index = ToInt(m, indexValue), count = ToInt(m, countValue);
        int64_t from = std::max<int64_t>(1, index) - 1;
        int64_t n = count < 0 ? int64_t(s.size()) : count;
        // Must come before substr, which throws when the start lies past the end of the text.
        if (from >= int64_t(s.size()))
          Push(a, Value(u""));
        else
          Push(a, Value(s.substr(size_t(from), size_t(n))));
        break;
      }
      case AC::ToInteger: {
        Push(a, Value(double(ToInt(m, Pop(a)))));
        break;
      }
      case AC::CharToAscii:
      case AC::MbCharToAscii: {
        std::u16string s = m.Str(Pop(a));
        // A character outside the 16-bit plane reads as the replacement character.
        bool surrogate = !s.empty() && s[0] >= 0xD800 && s[0] <= 0xDFFF;
        Push(a, Value(s.empty() ? 0.0 : surrogate ? 65533.0 : double(s[0])));
        break;
      }
      case AC::AsciiToChar:
      case AC::MbAsciiToChar: {
        // Keeps the low 16 bits, so 65601 gives "A" just as 65 does. Code 0 gives an empty text,
        // not a zero character.
        char16_t c = char16_t(ToInt(m, Pop(a)) & 0xFFFF);
        Push(a, Value(c ? std::u16string(1, c) : std::u16string()));
        break;
      }
      case AC::Pop:
        Pop(a);
        break;
      case AC::GetVariable: {
        std::u16string name = m.Str(Pop(a));
        Push(a, GetVariable(m, a, name));
        break;
      }
      case AC::SetVariable: {
        Value v = Pop(a);
        std::u16string name = m.Str(Pop(a));
        SetVariable(m, a, name, std::move(v));
        break;
      }
      case AC::GetProperty: {
        double n = m.Num(Pop(a));
        // ToInt32 would turn NaN into 0, which is a property index of its own, so NaN is marked as
        // -1 instead.
        int index = std::isnan(n) ? -1 : ToInt32(n);
        Value target = Pop(a);
        Push(a, GetPropertyByIndex(m, a, target, index));
        break;
      }
      case AC::SetProperty: {
        Value v = Pop(a);
        double n = m.Num(Pop(a));
        int index = std::isnan(n) ? -1 : ToInt32(n);
        Value target = Pop(a);
        SetPropertyByIndex(m, a, target, index, v);
        break;
      }
      case AC::CloneSprite: {
        auto depth = ScriptDepth(m.Num(Pop(a)));
        std::u16string name = m.Str(Pop(a));
        Value source = Pop(a);
        Value found = source.IsObject() ? source : m.ResolvePath(m.Str(source), a);
        stage::DisplayObject* d = found.IsObject() ? found.AsObject()->display : nullptr;
        // Only clips and text fields can be copied, and a depth that ScriptDepth does not accept
        // leaves the stage unchanged.
        if (d && depth && (d->AsClip() || d->Kind() == stage::ObjectKind::EditText))
          DuplicateClip(m, *d, name, *depth, Value());
        break;
      }
      case AC::RemoveSprite: {
        Value t = Pop(a);
        Value target = t.IsObject() ? t : m.ResolvePath(m.Str(t), a);
        if (auto* d = target.IsObject() ? m.Display(target.AsObject()) : nullptr) RemoveClip(m, *d);
        break;
      }
      case AC::Trace: {
        Value v = Pop(a);
        // Undefined is written out here because ToString gives an empty text for it before version
        // 7.
        std::u16string text = v.IsUndefined() ? std::u16string(u"undefined") : m.Str(v);
        std::replace(text.begin(), text.end(), u'\r', u'\n');  // the player writes CR as a line end
        m.TraceLine(text);
        break;
      }
      case AC::StartDrag: {
        Value target = Pop(a);
        bool lockCenter = m.Bool(Pop(a));
        std::optional<std::array<double, 4>> bounds;
        // The four bounds are on the stack only when this flag is true, so they are popped only
        // then, bottom first and left last.
        if (m.Bool(Pop(a))) {
          double bottom = m.Num(Pop(a)), right = m.Num(Pop(a)), top = m.Num(Pop(a)), left = m.Num(Pop(a));
          bounds = std::array{left, top, right, bottom};
        }
        Value clip = target.IsObject() ? target : m.ResolvePath(m.Str(target), a);
        if (stage::DisplayObject* d = clip.IsObject() ? m.Display(clip.AsObject()) : nullptr)
          m.StartDrag(*d, lockCenter, bounds);
        break;
      }
      case AC::EndDrag:
        m.StopDrag();
        break;
      case AC::RandomNumber: {
        // The generator is static: all calls draw from one sequence, which begins the same way in
        // each run. The result lies between 0 and n - 1, and is 0 for n of 0 or less.
        static std::mt19937 random(12345);
        int32_t n = ToInt(m, Pop(a));
        Push(a, Value(n <= 0 ? 0.0 : double(random() % uint32_t(n))));
        break;
      }
      case AC::GetTime:
        Push(a, Value(std::floor(m.NowMs())));
        break;
      case AC::Push:
        for (const PushItem& item : std::get<PushData>(act.data).items) Push(a, PushValue(a, item));
        break;
      case AC::Jump:
      case AC::If: {
        if (AC(act.code) == AC::If && !m.Bool(Pop(a))) break;
        uint32_t t = std::get<BranchData>(act.data).target;
        // Only a target inside this range can be followed here. The range's own end counts as
        // finishing it, and any other offset is returned for Land in the enclosing block.
        if (t >= start && t < end) {
          next = a.script->IndexAt(t);
          break;
        }
        return t == end ? kDone : t;
      }
      case AC::Call: {
        Value frame = Pop(a);
        CallFrame(m, a, frame);
        break;
      }
      case AC::Delete: {
        std::u16string name = m.Str(Pop(a));
        Object* o = m.ToObject(Pop(a));
        Push(a, Value(o ? m.Delete(o, name) : false));
        break;
      }
      case AC::Delete2: {
        std::u16string name = m.Str(Pop(a));
        bool done = false;
        // Deletes from the innermost scope that has the name and stops there, even when the delete
        // is refused, so an outer variable of the same name is left alone.
        for (size_t s = a.scope.size(); s-- > 0;)
          if (m.Has(a.scope[s], name)) {
            done = m.Delete(a.scope[s], name);
            break;
          }
        Push(a, Value(done));
        break;
      }
      case AC::DefineLocal: {
        Value v = Pop(a);
        DefineLocal(m, a, m.Str(Pop(a)), std::move(v));
        break;
      }
      case AC::DefineLocal2: {
        std::u16string name = m.Str(Pop(a));
        for (size_t s = a.kinds.size(); s-- > 0;)
          if (a.kinds[s] == kScopeLocal || a.kinds[s] == kScopeTarget) {
            // A bare "var x" must not clear an x that already exists, so undefined is stored only
            // when this scope lacks the name. Unlike `var` with a value, it passes over with
            // objects.
            if (!a.scope[s]->FindOwn(name, m.CaseSensitive())) a.scope[s]->Put(name, Value());
            break;
          }
        break;
      }
      case AC::CallFunction: {
        std::u16string name = m.Str(Pop(a));
        // The inner Pop takes the argument count before PopArgs starts, so the stack size used
        // there as a limit no longer includes the count.
        std::vector<Value> args = PopArgs(a, Pop(a), m);
        Value fn = GetVariable(m, a, name);
        // Calling `super` by name runs the parent's constructor for the current object instead of
        // a plain call with the timeline as `this`.
        if (fn.IsObject() && a.super && fn.AsObject() == a.super) {
          Push(a, m.CallSuperConstructor(a, args));
          break;
        }
        // A plain call gets the timeline it runs on as `this`, or the with block's object the
        // function was found on.
        stage::MovieClip* clip = a.target ? a.target : a.base;
        Object* self = clip ? m.ClipObject(clip) : nullptr;
        // A function named by a path ("_root.clip.f", "/clip:f") is called on the path's object.
        if (size_t sep = Separator(name); sep != std::u16string::npos) {
          if (Object* o = m.ToObject(m.ResolvePath(std::u16string_view(name).substr(0, sep), a))) self = o;
        } else {
          // Repeats the order of GetVariable's scope walk. The first scope that has the name
          // settles `this`: a with object becomes it, and any other kind leaves the timeline.
          for (size_t s = a.scope.size(); s-- > 0;)
            if (m.Has(a.scope[s], name)) {
              if (a.kinds[s] == kScopeWith) self = a.scope[s];
              break;
            }
        }
        Push(a, m.Call(fn, self, args));
        break;
      }
      case AC::CallMethod: {
        Value nameValue = Pop(a);
        Value base = Pop(a);
        std::vector<Value> args = PopArgs(a, Pop(a), m);
        // An undefined name is treated as empty, which below means calling the base value itself
        // and not a method of it.
        std::u16string name = nameValue.IsUndefined() ? std::u16string() : m.Str(nameValue);
        Object* self = m.ToObject(base);
        if (name.empty() && self && self == a.super) {
          Push(a, m.CallSuperConstructor(a, args));
        } else if (name.empty()) {
          Push(a, m.Call(base, nullptr, args));
        } else if (!self) {
          Push(a, Value());
        } else {
          if (a.super && self == a.super) m.RefreshSuper(a);
          // super.method(): `this` stays the caller's.
          Object* thisObject = (a.super && self == a.super) ? a.self : self;
          Object* holder = nullptr;
          // Finds the object along the chain that really holds the method, which may differ from
          // `self`; CallFound receives it beside the `this` object.
          m.FindProperty(self, name, &holder);
          Value fn = m.Get(self, name);
          Push(a, m.CallFound(fn, thisObject, holder, args));
        }
        break;
      }
      case AC::Return:
        a.result = Pop(a);
        // The flag tells Land in each enclosing with or try to stop, since kDone alone would only
        // mean that the inner block had ended.
        a.returned = true;
        return kDone;
      case AC::NewObject: {
        std::u16string name = m.Str(Pop(a));
        std::vector<Value> args = PopArgs(a, Pop(a), m);
        Push(a, m.Construct(GetVariable(m, a, name), args));
        break;
      }
      case AC::NewMethod: {
        Value nameValue = Pop(a);
        Value base = Pop(a);
        std::vector<Value> args = PopArgs(a, Pop(a), m);
        std::u16string name = nameValue.IsUndefined() ? std::u16string() : m.Str(nameValue);
        // As in CallMethod, an empty name means that the base value itself is the constructor.
        if (name.empty())
          Push(a, m.Construct(base, args));
        else
          Push(a, m.Construct(m.GetValue(base, name), args));
        break;
      }
      case AC::InitArray: {
        std::vector<Value> items = PopArgs(a, Pop(a), m);
        Push(a, Value(m.NewArray(std::move(items))));
        break;
      }
      case AC::InitObject: {
        double n = m.Num(Pop(a));
        // Every member takes two stack entries, so the limit is half the stack: five entries left
        // allow at most two pairs.
        size_t count = std::isnan(n) || n < 0 ? 0 : size_t(std::min<double>(n, double(a.stack.size() / 2)));
        Object* o = m.NewObject();
        for (size_t k = 0; k < count; ++k) {
          // Each value lies above its name. Pairs come off last to first, so for a name given
          // twice the pair pushed first is set last and stays.
          Value v = Pop(a);
          std::u16string name = m.Str(Pop(a));
          m.Set(o, name, std::move(v));
        }
        Push(a, Value(o));
        break;
      }
      case AC::TypeOf:
        Push(a, Value(TypeOfName(Pop(a))));
        break;
      case AC::TargetPath: {
        Value v = Pop(a);
        Object* o = v.IsObject() ? v.AsObject() : nullptr;
        if (stage::DisplayObject* d = m.Display(o))
          Push(a, Value(m.TargetPathOf(d)));
        else
          Push(a, Value());
        break;
      }
      case AC::Enumerate:
      case AC::Enumerate2: {
        Value v = Pop(a);
        if (AC(act.code) == AC::Enumerate) v = GetVariable(m, a, m.Str(v));
        Object* o = m.ToObject(v);
        // Null goes in under the names as the end mark, so a script loop can pop names until it
        // meets null. It is pushed even when there is nothing to list.
        Push(a, Value(Null{}));
        if (o && !v.IsString() && !v.IsNumber() && !v.IsBoolean())
          for (auto& name : m.EnumerableNames(o)) Push(a, Value(std::move(name)));
        break;
      }
      case AC::Add2: {
        Value y = Pop(a), x = Pop(a);
        Push(a, Add2(m, x, y));
        break;
      }
      case AC::Less2: {
        Value y = Pop(a), x = Pop(a);
        Push(a, Compared(a, LessThan(m, x, y)));
        break;
      }
      case AC::Greater: {
        Value y = Pop(a), x = Pop(a);
        // x > y is asked as y < x, so here the right operand is converted first and NaN still
        // gives undefined.
        Push(a, Compared(a, LessThan(m, y, x)));
        break;
      }
      case AC::Equals2: {
        Value y = Pop(a), x = Pop(a);
        Push(a, Boolish(a, LooseEquals(m, x, y)));
        break;
      }
      case AC::StrictEquals: {
        Value y = Pop(a), x = Pop(a);
        Push(a, Boolish(a, StrictEquals(x, y)));
        break;
      }
      case AC::ToNumber:
        Push(a, Value(m.Num(Pop(a))));
        break;
      case AC::ToString:
        Push(a, Value(m.Str(Pop(a))));
        break;
      case AC::PushDuplicate: {
        Value v = a.stack.empty() ? Value() : a.stack.back();
        Push(a, std::move(v));
        break;
      }
      case AC::StackSwap: {
        Value y = Pop(a), x = Pop(a);
        Push(a, std::move(y));
        Push(a, std::move(x));
        break;
      }
      case AC::GetMember: {
        Value nameValue = Pop(a);
        Value base = Pop(a);
        if (a.super && base.IsObject() && base.AsObject() == a.super) m.RefreshSuper(a);
        Push(a, m.GetValue(base, m.Str(nameValue)));
        break;
      }
      case AC::SetMember: {
        Value v = Pop(a);
        std::u16string name = m.Str(Pop(a));
        if (Object* o = m.ToObject(Pop(a))) m.Set(o, name, std::move(v));
        break;
      }
      case AC::Increment:
        Push(a, Value(m.Num(Pop(a)) + 1));
        break;
      case AC::Decrement:
        Push(a, Value(m.Num(Pop(a)) - 1));
        break;
      case AC::BitAnd: {
        Value right = Pop(a), left = Pop(a);
        int32_t x = ToInt(m, left);
        int32_t y = ToInt(m, right);
        Push(a, Value(double(x & y)));
        break;
      }
      case AC::BitOr: {
        Value right = Pop(a), left = Pop(a);
        int32_t x = ToInt(m, left);
        int32_t y = ToInt(m, right);
        Push(a, Value(double(x | y)));
        break;
      }
      case AC::BitXor: {
        Value right = Pop(a), left = Pop(a);
        int32_t x = ToInt(m, left);
        int32_t y = ToInt(m, right);
        Push(a, Value(double(x ^ y)));
        break;
      }
      case AC::BitLShift: {
        Value right = Pop(a), left = Pop(a);
        int32_t x = ToInt(m, left);
        int32_t y = ToInt(m, right);
        // Shifts as unsigned, so that bits may move into or past the sign, and then reads the
        // result as signed. Only the low five bits of the count matter: 1 << 31 is -2147483648 and
        // 1 << 33 is 2.
        Push(a, Value(double(int32_t(uint32_t(x) << (y & 31)))));
        break;
      }
      case AC::BitRShift: {
        Value right = Pop(a), left = Pop(a);
        int32_t x = ToInt(m, left);
        int32_t y = ToInt(m, right);
        // The sign is carried along, so -8 >> 1 is -4.
        Push(a, Value(double(x >> (y & 31))));
        break;
      }
      case AC::BitURShift: {
        int32_t y = ToInt(m, Pop(a));
        // Reading the left operand as unsigned makes zeros come in from the top: -8 is 4294967288,
        // and shifted right by 28 it gives 15.
        uint32_t x = ToUint32(m.Num(Pop(a)));
        Push(a, Value(double(x >> (y & 31))));
        break;
      }
      case AC::StoreRegister: {
        uint8_t r = std::get<RegisterData>(act.data).reg;
        // The value stays on the stack as well, so an assignment can go on being used as an
        // expression. A register the activation lacks is ignored.
        if (r < a.registers.size()) a.registers[r] = a.stack.empty() ? Value() : a.stack.back();
        break;
      }
      case AC::ConstantPool: {
        // Builds a fresh pool and never alters the old one, because functions defined earlier
        // still share that one and index into it.
        auto pool = std::make_shared<ConstantPool>();
        for (const auto& s : std::get<ConstantPoolData>(act.data).strings)
          pool->strings.push_back(MovieText(s, a.version));
        a.pool = std::move(pool);
        break;
      }
      case AC::With: {
        const auto& w = std::get<WithData>(act.data);
        Object* o = m.ToObject(Pop(a));
        uint32_t bodyEnd = w.bodyStart + w.bodySize;
        uint32_t r = kDone;
        // When the operand gives no object the body is skipped: `r` stays kDone, and Land goes on
        // after the block.
        if (o) {
          a.scope.push_back(o);
          a.kinds.push_back(kScopeWith);
          try {
            r = RunRange(m, a, a.script->IndexAt(w.bodyStart), w.bodyStart, bodyEnd);
          } catch (...) {
            // The scope must come off on an exception too, or a catch block of this same
            // activation would still look names up in the with object.
            a.scope.pop_back();
            a.kinds.pop_back();
            throw;
          }
          a.scope.pop_back();
          a.kinds.pop_back();
        }
        uint32_t go = Land(a, r, bodyEnd, start, end, next);
        if (go != UINT32_MAX - 1) return go;
        break;
      }
      case AC::DefineFunction:
      case AC::DefineFunction2: {
        DefineFunction(m, a, act);
        const auto& fd = std::get<FunctionData>(act.data);
        uint32_t bodyEnd = fd.bodyStart + fd.bodySize;
        // The body follows its definition in the action list and must not run now, so execution
        // goes on behind it, or ends when the body reaches the end of the range.
        if (bodyEnd >= end) return kDone;
        next = a.script->IndexAt(bodyEnd);
        break;
      }
      case AC::InstanceOf: {
        Value ctor = Pop(a);
        Value v = Pop(a);
        Object* o = v.IsObject() ? v.AsObject() : nullptr;
        Push(a, Value(o && ctor.IsObject() && m.InstanceOf(o, ctor.AsObject())));
        break;
      }
      case AC::Throw:
        // Unwinds through the nested RunRange calls to the nearest RunTry; with none in this
        // activation, it leaves through Execute.
        throw ScriptThrow{Pop(a)};
      case AC::CastOp: {
        Value v = Pop(a);
        Value ctor = Pop(a);
        Object* o = v.IsObject() ? v.AsObject() : nullptr;
        // The value itself comes back when it is an instance, and null otherwise. The value lies
        // above the constructor here, the reverse of InstanceOf.
        Push(a, o && ctor.IsObject() && m.InstanceOf(o, ctor.AsObject()) ? v : Value(Null{}));
        break;
      }
      case AC::ImplementsOp: {
        Value ctor = Pop(a);
        std::vector<Value> list = PopArgs(a, Pop(a), m);
        Object* c = m.ToObject(ctor);
        // The interface list has already been popped by now, so leaving early keeps the stack in
        // balance.
        if (!c) break;
        Value proto = m.Get(c, u"prototype");
        if (!proto.IsObject()) break;
        for (auto& i : list)
          if (i.IsObject()) proto.AsObject()->interfaces.push_back(i.AsObject());
        break;
      }
      case AC::Extends: {
        Value super = Pop(a);
        Value sub = Pop(a);
        Object* sc = m.ToObject(sub);
        Object* base = m.ToObject(super);
        if (!sc || !base) break;
        Value baseProto = m.Get(base, u"prototype");
        // The subclass gets a new prototype object in place of its old one, so methods put on the
        // old one before this action are not found through it.
        Object* p = m.Make(baseProto.IsObject() ? baseProto.AsObject() : nullptr);
        p->Put(u"__constructor__", Value(base), property_flags::DontEnum);
        sc->Put(u"prototype", Value(p), 0);
        break;
      }
      case AC::Try: {
        const auto& t = std::get<TryData>(act.data);
        uint32_t r = kDone;
        RunTry(m, a, t, r);
        // Try, catch and finally lie one after another, so their sizes added to the start give the
        // offset where the code after the statement begins.
        uint32_t blockEnd = t.tryStart + t.trySize + t.catchSize + t.finallySize;
        uint32_t go = Land(a, r, blockEnd, start, end, next);
        if (go != UINT32_MAX - 1) return go;
        break;
      }
      case AC::FsCommand2:
      case AC::StrictMode:
        break;
      default:
        break;  // codes no version defines are skipped
    }
    i = next;
  }
  return kDone;
}

// Finds where the last name of a path begins: "a.b.c" splits at 3, and "/a:b.c" at its colon,
// which wins over any dot. A dot that is first or follows another dot does not split, which keeps
// ".." whole.
size_t Separator(std::u16string_view name) {
  size_t colon = name.rfind(u':');
  if (colon != std::u16string_view::npos) return colon;
  size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos && dot > 0 && name[dot - 1] != u'.') return dot;
  return std::u16string_view::npos;
}

bool IsSpecialName(std::u16string_view name, Machine& m, Activation& a, Value& out) {
  bool cs = m.CaseSensitive();
  if (SameName(name, u"this", cs)) {
    // Falls back to the target clip when the activation has no `self` or does not offer it by
    // name.
    out = a.self && a.selfByName ? Value(a.self) : (a.target ? Value(m.ClipObject(a.target)) : Value());
    return true;
  }
  if (SameName(name, u"_global", cs) && a.version >= 6) {
    out = Value(m.global);
    return true;
  }
  if (SameName(name, u"_root", cs)) {
    out = ResolveRoot(m, a.base ? a.base : a.target);
    return true;
  }
  if (name.size() > 6 && SameName(name.substr(0, 6), u"_level", cs)) {
    int level = 0;
    for (char16_t c : name.substr(6)) {
      if (c < u'0' || c > u'9') return false;
      level = level * 10 + (c - u'0');
      // Checked after each digit, so `level` cannot overflow however long the name is. A name
      // rejected here, or one with a non-digit, is treated as an ordinary variable.
      if (level > 100000) return false;
    }
    auto* clip = m.GetStage().Level(level);
    // A level that holds no clip is still a recognised name; it reads as undefined and ends the
    // search.
    out = clip ? Value(m.ClipObject(clip)) : Value();
    return true;
  }
  return false;
}

}  // namespace

namespace {

// A surrogate written as three UTF-8 bytes (ED A0..BF xx), which the player read as U+FFFD; any
// other byte sequence is left for the strict decoder.
std::string WithoutEncodedSurrogates(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    // U+D800 written as ED A0 80 becomes EF BF BD. The halves of a pair are replaced separately,
    // so such a pair ends up as two replacement characters.
    if (b(i) == 0xED && i + 2 < bytes.size() && b(i + 1) >= 0xA0 && b(i + 1) <= 0xBF &&
        (b(i + 2) & 0xC0) == 0x80) {
      out += "\xEF\xBF\xBD";
      i += 2;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

}  // namespace

// Decodes a movie string in up to three attempts. From version 6 strict UTF-8 is tried first, then
// UTF-8 with encoded surrogates replaced. Before version 6, or when both attempts fail, each byte
// becomes the character of that code, so decoding itself never fails.
std::u16string MovieText(const std::string& bytes, int version) {
  std::u16string out;
  if (version >= 6 && Utf8ToUtf16(bytes, out)) return out;
  if (version >= 6 && bytes.find('\xED') != std::string::npos &&
      Utf8ToUtf16(WithoutEncodedSurrogates(bytes), out))
    return out;
  out.clear();
  for (unsigned char c : bytes) out.push_back(char16_t(c));
  return out;
}

Value GetPathRoot(Machine& m, Activation& a, std::u16string_view name) {
  // The first name of a dotted path is never a function's local.
  Value special;
  for (size_t i = a.scope.size(); i-- > 0;) {
    // So for "a.b" a local called "a" is passed over in favour of one on a with object, the
    // timeline or the global object.
    if (a.kinds[i] == kScopeLocal) continue;
    if (a.kinds[i] == kScopeGlobal && IsSpecialName(name, m, a, special)) return special;
    if (m.Has(a.scope[i], name)) return m.Get(a.scope[i], name);
  }
  return IsSpecialName(name, m, a, special) ? special : Value();
}

Value GetVariable(Machine& m, Activation& a, std::u16string_view name) {
  size_t sep = Separator(name);
  if (sep != std::u16string_view::npos) {
    std::u16string_view last = name.substr(sep + 1);
    // A dotted path is read from the first scope where the whole of it, last name too, exists.
    if (name[sep] == u'.' && name.find(u'/') == std::u16string_view::npos &&
        name.find(u':') == std::u16string_view::npos) {
      // For "a.b.c" the head is "a.b", `first` is "a", `rest` holds "b" and `last` is "c". For
      // "a.b" there is no dot in the head, so `first` is all of it and `rest` stays empty.
      std::u16string_view head = name.substr(0, sep);
      size_t dot = head.find(u'.');
      std::u16string_view first = head.substr(0, dot);
      std::vector<std::u16string_view> rest;
      for (size_t at = dot; at != std::u16string_view::npos;) {
        size_t next = head.find(u'.', at + 1);
        rest.push_back(head.substr(at + 1, next == std::u16string_view::npos ? next : next - at - 1));
        at = next;
      }
      for (size_t i = a.scope.size(); i-- > 0;) {
        if (!m.Has(a.scope[i], first)) continue;
        Object* o = m.ToObject(m.WalkPath(m.Get(a.scope[i], first), rest));
        // A scope whose path breaks off, or which lacks only the last name, does not end the
        // search; an outer scope may still hold the whole path.
        if (o && m.Has(o, last)) return m.Get(o, last);
      }
    }
    Value base = m.ResolvePath(name.substr(0, sep), a);
    Object* o = m.ToObject(base);
    return o ? m.Get(o, last) : Value();
  }
  // A slash without a colon or a splitting dot names a clip, not a variable on one, so the
  // resolved path is itself the result.
  if (name.find(u'/') != std::u16string_view::npos) return m.ResolvePath(name, a);
  Value special;
  // `this` is never a property of a scope object.
  if (SameName(name, u"this", m.CaseSensitive()) && IsSpecialName(name, m, a, special)) return special;
  for (size_t i = a.scope.size(); i-- > 0;) {
    // Names such as _root are tried only on reaching the global scope, so a property of that name
    // on a timeline or a local hides them.
    if (a.kinds[i] == kScopeGlobal && IsSpecialName(name, m, a, special)) return special;
    // Version 4 knows no globals (not even NaN and Infinity).
    if (a.kinds[i] == kScopeGlobal && a.version < 5) continue;
    if (m.Has(a.scope[i], name)) return m.Get(a.scope[i], name);
  }
  // Covers a scope chain without a global entry, where the test inside the loop never ran.
  if (IsSpecialName(name, m, a, special)) return special;
  return Value();
}

void SetVariable(Machine& m, Activation& a, std::u16string_view name, Value v) {
  size_t sep = Separator(name);
  if (sep != std::u16string_view::npos) {
    Object* o = m.ToObject(m.ResolvePath(name.substr(0, sep), a));
    if (o) m.Set(o, name.substr(sep + 1), std::move(v));
    return;
  }
  for (size_t i = a.scope.size(); i-- > 0;) {
    // The timeline takes the value whether or not it has the name, so assigning to an unknown name
    // inside a function makes a timeline variable and not a local. Scopes inside the timeline take
    // it only when they already have the name.
    if (a.kinds[i] == kScopeTarget || m.Has(a.scope[i], name)) {
      m.Set(a.scope[i], name, std::move(v));
      return;
    }
  }
  // Reached when no scope is a timeline and none has the name; the innermost scope then receives
  // it.
  if (!a.scope.empty()) m.Set(a.scope.back(), name, std::move(v));
}

void Execute(Machine& m, Activation& a, size_t first, uint32_t start, uint32_t end) {
  // Script calls can nest, so the previous activation is kept and put back on both ways out; after
  // an exception the machine would otherwise still point at this finished one.
  Activation* outer = m.Current();
  m.SetCurrent(&a);
  try {
    RunRange(m, a, first, start, end);
  } catch (...) {
    m.SetCurrent(outer);
    throw;
  }
  m.SetCurrent(outer);
}

}  // namespace parlo::avm1
