/*
 * Turns the statement tree of a program into lists of Flash player stack machine instructions, one
 * list per frame. Generate makes one Generator, whose Program splits the statements at frame
 * markers and hands each stretch to Body, which emits declarations first and then walks the tree
 * through Statement and Expr. Instructions go to the list behind code_, while fn_ points at the
 * state of the function being compiled: its registers, its busy temporaries and the stack of break
 * and continue targets. Functions are emitted inline between start and end markers, so code_ stays
 * the same while fn_ is swapped and restored. Jumps name numbered labels, and errors in the source
 * leave as CompileError.
 */
#include "codegen.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "scope_analysis.h"

namespace asc {
namespace {

std::string NumberText(double d) {
  // Object literal keys and class paths given as numbers become their shortest decimal text.
  char buf[32];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

// A break or continue target: a loop, a switch or a labelled statement.
struct Target {
  // Stacked labels such as `a: b: while` share one target, so a match on either name will do. The
  // list is empty for a statement without labels.
  std::vector<std::string> labels;
  int breakLabel = -1;
  int continueLabel = -1;  // -1: not a loop
  bool forIn = false;      // leaving it must pop the names the enumeration left on the stack
  bool isSwitch = false;
  // A part of a try or with statement: players run it as a block of its own and do not follow a
  // jump out of it, so break and continue leave it through its end and are carried out after.
  bool isBlock = false;
  // Set by RunPart for the finally part. Jump refuses to cross such a part, so no exit is ever
  // recorded from one.
  bool inFinally = false;
  // Bound at the end of the part being emitted. RunPart gives each part of a try statement a label
  // of its own.
  int exitLabel = -1;
  // At run time this register holds 0 when a part ended normally, or the 1-based position in
  // `exits` of the jump that left it. It stays -1 when the block contains no break or continue.
  int pendingRegister = -1;
  // Points at a vector local to the statement being compiled, which must outlive the target.
  // Copies of the target share it, so a jump recorded through the copy on the stack is seen by
  // FinishBlock.
  std::vector<const Node*>* exits = nullptr;
};

// What is known about the code being compiled, one instance for each function and each frame.
// Instances live on the C++ stack, with fn_ pointing at the innermost.
struct FunctionState {
  bool isFunction = false;
  bool v2 = false;
  bool dynamicScope = false;             // with or eval: names must stay names
  std::map<std::string, int> registers;  // variables held in registers (catch variables come and go)
  std::map<std::string, int> special;    // this, arguments, super, _root, _parent, _global
  // The defaults fit frame code and functions of the older form. A version 2 function moves the
  // range to just above its named registers and up to 254.
  int firstTemp = 0, lastTemp = 3;       // temporary registers this code may use
  // Indexed from firstTemp, not from register 0, and grown on demand by AcquireTemp.
  std::vector<bool> tempBusy;
  // Covers named and temporary registers. FunctionNode writes this plus one into the function
  // header, so a register used without raising it would fall outside the declared count.
  int highestRegister = 0;
  std::vector<Target> targets;
};

// Holds only operators that map to one instruction. Those needing a Not after the test are spelled
// out in BinaryOp, and the short-circuit ones in Binary.
const std::map<std::string, uint8_t>& BinaryOps() {
  static const std::map<std::string, uint8_t> ops = {
      {"+", op::Add2},           {"-", op::Subtract},
      {"*", op::Multiply},       {"/", op::Divide},
      {"%", op::Modulo},         {"<", op::Less2},
      {">", op::Greater},        {"==", op::Equals2},
      {"===", op::StrictEquals}, {"&", op::BitAnd},
      {"|", op::BitOr},          {"^", op::BitXor},
      {"<<", op::BitLShift},     {">>", op::BitRShift},
      {">>>", op::BitURShift},   {"instanceof", op::InstanceOf}};
  return ops;
}

// One instance serves a whole program. The emitting helpers append to the current list, and
// callers keep the operand stack balanced themselves.
class Generator {
 public:
  explicit Generator(int version) : version_(version) {}

  // Statements before the first frame marker go to the first entry, so `a; #frame; b; c;` gives
  // two entries holding one and two statements. An empty program still gives one entry with no
  // actions.
  std::vector<FrameCode> Program(const std::vector<NodePtr>& program) {
    std::vector<FrameCode> frames(1);
    std::vector<std::vector<NodePtr>::const_iterator> starts;
    auto begin = program.begin();
    auto flush = [&](auto from, auto to) {
      std::vector<const Node*> stmts;
      for (auto it = from; it != to; ++it) stmts.push_back(it->get());
      FunctionState top;
      // Each frame starts with its four temporaries free, since nothing held in them is carried
      // from one frame's code to the next.
      top.tempBusy.assign(4, false);
      fn_ = &top;
      code_ = &frames.back().actions;
      Body(stmts, nullptr);
    };
    for (auto it = program.begin(); it != program.end(); ++it) {
      if ((*it)->kind != K::Frame) continue;
      // The finished stretch must be emitted before the next entry is added: code_ points into the
      // last element, and push_back may move the elements elsewhere.
      flush(begin, it);
      frames.push_back(FrameCode{(*it)->str, {}});
      begin = it + 1;
    }
    flush(begin, program.end());
    return frames;
  }

 private:
  // ---- emitting ----
  void Emit(uint8_t code) {
    Instr in;
    in.code = code;
    code_->push_back(std::move(in));
  }
  void EmitWithPayload(uint8_t code, std::vector<uint8_t> payload) {
    Instr in;
    in.code = code;
    in.payload = std::move(payload);
    code_->push_back(std::move(in));
  }
  void Push(Value v) {
    // Neighbouring pushes are gathered into one instruction of up to 200 values. A label in
    // between ends the run because it is then the last instruction, so a jump target never lands
    // inside a merged push.
    if (!code_->empty() && code_->back().kind == Instr::Push && code_->back().values.size() < 200) {
      code_->back().values.push_back(std::move(v));
      return;
    }
    Instr in;
    in.kind = Instr::Push;
    in.values.push_back(std::move(v));
    code_->push_back(std::move(in));
  }
  void PushString(const std::string& s) { Push(Value::Str(s)); }
  void PushNumber(double d) { Push(Value::Num(d)); }
  void PushUndefined() { Push(Value::Of(Value::Undefined)); }
  // Labels are plain numbers until Bind puts them in the list, which lets a branch name a label
  // that is bound further on, as the forward jumps of an if statement do.
  int NewLabel() { return nextLabel_++; }
  void Bind(int label) {
    Instr in;
    in.kind = Instr::Label;
    in.label = label;
    code_->push_back(std::move(in));
  }
  void Branch(Instr::Kind kind, int label) {
    Instr in;
    in.kind = kind;
    in.label = label;
    code_->push_back(std::move(in));
  }
  void Marker(Instr::Kind kind) {
    Instr in;
    in.kind = kind;
    code_->push_back(std::move(in));
  }
  // Copies the top of the stack into the register without removing it. Code that wants the value
  // only in the register must emit a Pop afterwards.
  void StoreRegister(int r) { EmitWithPayload(op::StoreRegister, {static_cast<uint8_t>(r)}); }

  // ---- temporary registers ----
  int AcquireTemp(const SourcePos& pos) {
    FunctionState& f = *fn_;
    for (int r = f.firstTemp; r <= f.lastTemp; ++r) {
      size_t i = r - f.firstTemp;
      if (i >= f.tempBusy.size()) f.tempBusy.resize(i + 1, false);
      if (!f.tempBusy[i]) {
        f.tempBusy[i] = true;
        f.highestRegister = std::max(f.highestRegister, r);
        return r;
      }
    }
    throw CompileError(pos, "expression too complex: out of registers (split it into several statements)");
  }
  // Only the compile-time mark is cleared. The value stays readable until the register is handed
  // out and written again, but code emitted after that point must not count on it.
  void ReleaseTemp(int r) { fn_->tempBusy[r - fn_->firstTemp] = false; }

  // ---- bodies and functions ----
  void Body(const std::vector<const Node*>& stmts, const ScopeInfo* info) {
    std::vector<const Node*> decls;
    for (const Node* s : stmts) CollectFunctionDeclarations(s, decls);
    if (info) {
      // Variables that stay names are declared up front, so assignments before the `var` line
      // already find them in the function's own scope.
      for (const std::string& v : info->vars) {
        // A variable in a register needs no name in the scope, and a name that is also a function
        // declaration is defined by the loop that follows.
        if (fn_->registers.count(v) || info->functions.count(v)) continue;
        PushString(v);
        Emit(op::DefineLocal2);
      }
    }
    // Defining functions before the statements lets code call a function declared further down.
    // Statement emits nothing when it later meets the declaration.
    for (const Node* d : decls) FunctionNode(*d->a, true);
    if (!info) {
      // Classes of a frame exist before its other code runs, base classes first.
      std::vector<const Node*> classes;
      for (const Node* s : stmts)
        if (s->kind == K::Class) classes.push_back(s);
      std::set<std::string> made;
      while (!classes.empty()) {
        // A class can be made when it extends nothing, when its base is already made, or when its
        // base is not among this frame's classes. For `B extends A` written before `A`, the first
        // round skips B and makes A, and the second makes B.
        auto ready = std::find_if(classes.begin(), classes.end(), [&](const Node* c) {
          return c->superName.empty() || made.count(c->superName) ||
                 std::none_of(classes.begin(), classes.end(),
                              [&](const Node* o) { return o->str == c->superName; });
        });
        // No class is ready although some remain, so their bases wait on each other. A class that
        // extends itself ends here too.
        if (ready == classes.end())
          throw CompileError(classes.front()->pos, "the classes of this frame extend each other in a circle");
        Class(**ready);
        made.insert((*ready)->str);
        classes.erase(ready);
      }
    }
    // Frame classes were emitted above and are skipped. In a function body a class does reach
    // Statement, so that Class can reject it with an error.
    for (const Node* s : stmts)
      if (info || s->kind != K::Class) Statement(*s);
  }

  // Emits a function definition. A declaration defines its name; an expression leaves the function on the
  // stack.
  void FunctionNode(const Node& f, bool declaration) {
    // The analysis has to come before any code, because it decides which variables live in
    // registers and which must remain names that nested functions can find.
    ScopeInfo info = AnalyzeBody(f.list);
    // A named function expression sees itself under its name: arguments.callee.
    bool selfName =
        !declaration && !f.str.empty() && !info.vars.count(f.str) && !info.functions.count(f.str) &&
        std::find(f.params.begin(), f.params.end(), f.str) == f.params.end() && Mentions(f.list, f.str);
    // The function reads itself from `arguments`, so that object has to be available even if the
    // body never mentions it.
    if (selfName) info.usesArguments = true;
    FunctionState state;
    state.isFunction = true;
    state.v2 = version_ >= 7;
    state.dynamicScope = info.dynamicScope;
    // An index rather than a reference, because the list grows while the body is emitted. The
    // register count is known only at the end and is written back through this index.
    size_t headerAt = code_->size();
    Instr header;
    header.kind = Instr::FuncStart;
    header.v2 = state.v2;
    header.name = declaration ? f.str : "";
    // Numbering starts at 1 because register 0 in a parameter entry means that the parameter is
    // passed as a named variable.
    int next = 1;
    if (state.v2) {
      // With `with` or eval in the body, names may be looked up at run time. Then nothing is
      // suppressed and no parameter or variable moves to a register.
      bool keepAll = info.dynamicScope;
      uint16_t flags = 0;
      // A used object takes the next register, and an unused one is suppressed where the format
      // has a flag for that. A function using `this` and `_root` gets them in registers 1 and 2,
      // and its first register parameter goes to 3.
      auto preload = [&](bool used, const char* name, uint16_t preloadFlag, uint16_t suppressFlag) {
        if (used) {
          flags |= preloadFlag;
          state.special[name] = next++;
        } else if (!keepAll) {
          flags |= suppressFlag;
        }
      };
      // Preloaded registers are filled in this fixed order, starting at register 1.
      preload(info.usesThis, "this", fn2::PreloadThis, fn2::SuppressThis);
      preload(info.usesArguments, "arguments", fn2::PreloadArguments, fn2::SuppressArguments);
      preload(info.usesSuper, "super", fn2::PreloadSuper, fn2::SuppressSuper);
      preload(info.usesRoot, "_root", fn2::PreloadRoot, 0);
      preload(info.usesParent, "_parent", fn2::PreloadParent, 0);
      preload(info.usesGlobal, "_global", fn2::PreloadGlobal, 0);
      header.flags = flags;
      // Captured variables stay names because a nested function cannot see this function's
      // registers. Stopping below 250 leaves at least registers 250 to 254, five of them, for
      // temporaries.
      auto inRegister = [&](const std::string& name) {
        return !keepAll && !info.captured.count(name) && !info.functions.count(name) && next < 250 &&
               name != "arguments" && name != "this";
      };
      for (const std::string& p : f.params) {
        if (inRegister(p) && !state.registers.count(p)) {
          state.registers[p] = next;
          header.params.push_back({next++, p});
        } else {
          header.params.push_back({0, p});
        }
      }
      // A `var` that repeats a parameter keeps the parameter's register and so the value passed
      // in.
      for (const std::string& v : info.vars)
        if (!state.registers.count(v) && inRegister(v)) state.registers[v] = next++;
      if (selfName && inRegister(f.str)) state.registers[f.str] = next++;
      state.firstTemp = next;
      state.lastTemp = 254;
    } else {
      // The older function form passes parameters by name and has four registers, which are left
      // entirely to temporaries.
      for (const std::string& p : f.params) header.params.push_back({0, p});
      state.firstTemp = 0;
      state.lastTemp = 3;
    }
    // Covers the named registers given out so far. AcquireTemp raises it when the body needs
    // temporaries above them.
    state.highestRegister = next - 1;
    code_->push_back(std::move(header));

    // Nested functions recurse through here, so the enclosing state is put back once the body is
    // done. The body's code lands in the same list, between the start and end markers.
    FunctionState* outer = fn_;
    fn_ = &state;
    if (selfName) {
      auto reg = state.registers.find(f.str);
      // DefineLocal expects the name beneath the value, so the name is pushed before the function
      // is fetched. The register form needs no name.
      if (reg == state.registers.end()) PushString(f.str);
      Special("arguments");
      PushString("callee");
      Emit(op::GetMember);
      if (reg != state.registers.end()) {
        StoreRegister(reg->second);
        Emit(op::Pop);
      } else {
        Emit(op::DefineLocal);
      }
    }
    std::vector<const Node*> stmts;
    for (const NodePtr& s : f.list) stmts.push_back(s.get());
    Body(stmts, &info);
    fn_ = outer;
    Marker(Instr::FuncEnd);
    (*code_)[headerAt].registerCount = state.highestRegister + 1;
  }

  static bool Mentions(const std::vector<NodePtr>& list, const std::string& name) {
    // The search is deliberately broad: it enters nested functions and ignores shadowing. A
    // needless match only costs the few instructions that set up the name.
    for (const NodePtr& n : list)
      if (Mentions(n.get(), name)) return true;
    return false;
  }
  static bool Mentions(const Node* n, const std::string& name) {
    if (!n) return false;
    if (n->kind == K::Ident && n->str == name) return true;
    for (const NodePtr* c : {&n->a, &n->b, &n->c, &n->d})
      if (Mentions(c->get(), name)) return true;
    return Mentions(n->list, name);
  }

  // ---- statements ----
  void Statement(const Node& n) {
    // A statement that runs to its end leaves the operand stack as it found it. Loops and
    // enumerations depend on this, since the names still to be visited wait on the stack beneath
    // the body's values.
    switch (n.kind) {
      case K::Empty:
      case K::Import:    // resolved before code generation
      case K::FuncDecl:  // hoisted
        return;
      case K::Block:
        for (const NodePtr& s : n.list) Statement(*s);
        return;
      case K::ExprStmt:
        Expr(*n.a, false);
        return;
      case K::Var:
        for (const NodePtr& item : n.list) VarItem(*item);
        return;
      case K::If: {
        int elseLabel = NewLabel(), end = NewLabel();
        Condition(*n.a, false, elseLabel);
        Statement(*n.b);
        if (n.c) {
          Branch(Instr::Jump, end);
          Bind(elseLabel);
          Statement(*n.c);
        } else {
          Bind(elseLabel);
        }
        Bind(end);
        return;
      }
      case K::While: {
        int top = NewLabel(), end = NewLabel();
        Bind(top);
        Condition(*n.a, false, end);
        // Continue goes straight to the top, because the test stands there.
        Loop(*n.b, end, top, false);
        Branch(Instr::Jump, top);
        Bind(end);
        return;
      }
      case K::DoWhile: {
        // Continue needs a label of its own in front of the test. Jumping to the top would run the
        // body again without testing.
        int top = NewLabel(), cont = NewLabel(), end = NewLabel();
        Bind(top);
        Loop(*n.b, end, cont, false);
        Bind(cont);
        Condition(*n.a, true, top);
        Bind(end);
        return;
      }
      case K::For: {
        if (n.a) Statement(*n.a);
        // The first clause is emitted before the top label and so runs once. Continue lands on the
        // third clause, which must run before the next test; with no condition only a jump out of
        // the body ends the loop.
        int top = NewLabel(), cont = NewLabel(), end = NewLabel();
        Bind(top);
        if (n.b) Condition(*n.b, false, end);
        Loop(*n.d, end, cont, false);
        Bind(cont);
        if (n.c) Expr(*n.c, false);
        Branch(Instr::Jump, top);
        Bind(end);
        return;
      }
      case K::ForIn:
        ForIn(n);
        return;
      case K::Switch:
        Switch(n);
        return;
      case K::Labeled: {
        const Node* inner = n.a.get();
        // For `a: b: while (...)` both names are gathered, so `continue a` and `continue b` reach
        // the same loop.
        std::vector<std::string> labels{n.str};
        while (inner->kind == K::Labeled) {
          labels.push_back(inner->str);
          inner = inner->a.get();
        }
        if (inner->kind == K::While || inner->kind == K::DoWhile || inner->kind == K::For ||
            inner->kind == K::ForIn) {
          // Loop picks these up when it pushes its target. That is how a labelled loop can be
          // named by continue, which a target made here could not offer.
          pendingLabels_ = labels;
          Statement(*inner);
          return;
        }
        int end = NewLabel();
        // With a continue label of -1, only a break that names one of these labels stops here. A
        // plain break inside a labelled block goes on to the enclosing loop or switch.
        fn_->targets.push_back(Target{labels, end, -1, false});
        Statement(*inner);
        fn_->targets.pop_back();
        Bind(end);
        return;
      }
      case K::Break:
      case K::Continue:
        Jump(n);
        return;
      case K::Return:
        Return(n);
        return;
      case K::Throw:
        Expr(*n.a, true);
        Emit(op::Throw);
        return;
      case K::Try:
        Try(n);
        return;
      case K::With: {
        std::vector<const Node*> exits;
        // The pending register is cleared before the block starts, so it has a known value when
        // the code after the block tests it.
        Target part = BeginBlock(n, exits, HasJump(n.b.get()));
        Expr(*n.a, true);
        Marker(Instr::WithStart);
        RunPart(part, *n.b, false);
        Marker(Instr::WithEnd);
        FinishBlock(part);
        return;
      }
      case K::Class:
        Class(n);
        return;
      case K::Frame:
        throw CompileError(n.pos, "#frame is only allowed at the top level");
      default:
        throw CompileError(n.pos, "internal error: unexpected statement");
    }
  }

  void VarItem(const Node& item) {
    auto reg = fn_->registers.find(item.str);
    if (reg != fn_->registers.end()) {
      if (!item.a) return;  // registers start out undefined
      Expr(*item.a, true);
      StoreRegister(reg->second);
      Emit(op::Pop);
      return;
    }
    // The name goes first because the defining instructions take the value from the top and the
    // name from beneath it.
    PushString(item.str);
    if (item.a) {
      Expr(*item.a, true);
      // In a function DefineLocal creates the variable in the function's own scope. Frame code
      // assigns with SetVariable instead.
      Emit(fn_->isFunction ? op::DefineLocal : op::SetVariable);
    } else {
      Emit(op::DefineLocal2);
    }
  }

  // Body of a loop with its break and continue labels (and any labels written before the loop).
  void Loop(const Node& body, int breakLabel, int continueLabel, bool forIn) {
    Target t{pendingLabels_, breakLabel, continueLabel, forIn};
    // Cleared before the body is emitted, so a loop nested in the body does not answer to the
    // labels of this one.
    pendingLabels_.clear();
    fn_->targets.push_back(t);
    Statement(body);
    fn_->targets.pop_back();
  }

  // Pops what an enumeration left on the stack, down to and including its null end mark.
  void PopEnumeration() {
    // Each round consumes one stack value by comparing it with null and repeats while they differ.
    // With `a`, `b` and the null mark on the stack, three rounds run and the mark is gone too. The
    // mark must be there, or the loop would eat values beneath it.
    int again = NewLabel();
    Bind(again);
    Push(Value::Of(Value::Null));
    Emit(op::Equals2);
    Emit(op::Not);
    Branch(Instr::If, again);
  }

  void ForIn(const Node& n) {
    Expr(*n.b, true);
    // Leaves a null end mark with the property names above it. Each pass takes one name off, so
    // the stack itself keeps track of the progress.
    Emit(op::Enumerate2);
    int top = NewLabel(), done = NewLabel(), cleanup = NewLabel(), end = NewLabel();
    Bind(top);
    // The comparison consumes its operands, so a copy is tested. The original remains for the loop
    // variable or, when it is the end mark, for the Pop after the `done` label.
    Emit(op::PushDuplicate);
    Push(Value::Of(Value::Null));
    Emit(op::Equals2);
    Branch(Instr::If, done);
    // The name on top of the stack goes into the loop variable.
    const Node* target = n.a.get();
    if (target->kind == K::Var) {
      const std::string& name = target->list[0]->str;
      auto reg = fn_->registers.find(name);
      if (reg != fn_->registers.end()) {
        StoreRegister(reg->second);
        Emit(op::Pop);
      } else {
        PushString(name);
        // The name to visit was already on the stack and ended up beneath the variable name, the
        // reverse of what the store needs.
        Emit(op::StackSwap);
        Emit(fn_->isFunction ? op::DefineLocal : op::SetVariable);
      }
    } else {
      // An object and key have to be pushed before the value, so the value waits in a register
      // while they are evaluated.
      int value = AcquireTemp(n.pos);
      StoreRegister(value);
      Emit(op::Pop);
      AssignFromRegister(*target, value);
      ReleaseTemp(value);
    }
    // Break leads to the cleanup, since names may remain on the stack. Continue leads to the top
    // with the remaining names in place.
    Loop(*n.c, cleanup, top, true);
    Branch(Instr::Jump, top);
    Bind(cleanup);
    PopEnumeration();
    Branch(Instr::Jump, end);
    Bind(done);
    Emit(op::Pop);
    Bind(end);
  }

  void Switch(const Node& n) {
    // The tests are emitted first and the bodies after them in source order, so a body without a
    // break runs on into the next. For `case 1, default, case 2` and the value 2, both cases are
    // tested before the default could be chosen.
    Expr(*n.a, true);
    int value = AcquireTemp(n.pos);
    StoreRegister(value);
    Emit(op::Pop);
    int end = NewLabel();
    std::vector<int> bodies;
    int defaultLabel = -1;
    for (const NodePtr& c : n.list) {
      int label = NewLabel();
      bodies.push_back(label);
      if (!c->a) {
        defaultLabel = label;
        continue;
      }
      Push(Value::Reg(value));
      Expr(*c->a, true);
      Emit(op::StrictEquals);
      Branch(Instr::If, label);
    }
    // The bodies do not need the tested value, so its register is free for them and for nested
    // switches.
    ReleaseTemp(value);
    Branch(Instr::Jump, defaultLabel >= 0 ? defaultLabel : end);
    Target t{pendingLabels_, end, -1, false, true};
    pendingLabels_.clear();
    fn_->targets.push_back(t);
    for (size_t i = 0; i < n.list.size(); ++i) {
      Bind(bodies[i]);
      for (const NodePtr& s : n.list[i]->list) Statement(*s);
    }
    fn_->targets.pop_back();
    Bind(end);
  }

  void Jump(const Node& n) {
    bool isBreak = n.kind == K::Break;
    auto& targets = fn_->targets;
    // The search runs from the innermost target outwards. A plain continue inside a switch inside
    // a loop passes over the switch, which has no continue label, and finds the loop.
    for (size_t i = targets.size(); i-- > 0;) {
      const Target& t = targets[i];
      bool loop = t.continueLabel >= 0;
      bool fits;
      if (n.str.empty()) {
        fits = isBreak ? loop || t.isSwitch : loop;  // plain labelled blocks need their label
      } else {
        fits = false;
        for (const std::string& l : t.labels) fits |= l == n.str;
        if (fits && !isBreak && !loop)
          throw CompileError(n.pos, "continue needs a loop, '" + n.str + "' is not one");
      }
      if (!fits) continue;
      // Enumerations inside the target are left behind: pop their names first. A try part on
      // the way is left through its end; the jump is finished after the try statement.
      for (size_t k = targets.size(); k-- > i + 1;) {
        Target& inner = targets[k];
        if (inner.isBlock) {
          if (inner.inFinally)
            throw CompileError(n.pos, std::string(isBreak ? "break" : "continue") +
                                          " out of a finally block is not supported");
          // The number is the list size after adding: the first jump out of the block stores 1,
          // the second 2, and 0 stays free for a normal end. FinishBlock calls Jump again with the
          // same node, so a break through two nested try statements is recorded once in each.
          inner.exits->push_back(&n);
          PushNumber(static_cast<double>(inner.exits->size()));
          StoreRegister(inner.pendingRegister);
          Emit(op::Pop);
          Branch(Instr::Jump, inner.exitLabel);
          return;
        }
        if (inner.forIn) PopEnumeration();
      }
      // The names of the target itself are not popped above. Breaking out of a for-in lands on its
      // own cleanup code, and continuing needs the names that are left.
      Branch(Instr::Jump, isBreak ? t.breakLabel : t.continueLabel);
      return;
    }
    if (!n.str.empty()) throw CompileError(n.pos, "no enclosing statement is labelled '" + n.str + "'");
    throw CompileError(n.pos, isBreak ? "break outside a loop or switch" : "continue outside a loop");
  }

  void Return(const Node& n) {
    if (!fn_->isFunction) throw CompileError(n.pos, "return outside a function");
    bool enumerating = false;
    for (const Target& t : fn_->targets) enumerating |= t.forIn;
    if (n.a)
      Expr(*n.a, true);
    else
      PushUndefined();
    if (enumerating) {
      int value = AcquireTemp(n.pos);
      StoreRegister(value);
      // The result has to leave the stack first, because PopEnumeration works from the top down.
      // One pass is emitted per enclosing for-in, so two nested ones remove two end marks, and the
      // result is then pushed back.
      Emit(op::Pop);
      for (const Target& t : fn_->targets)
        if (t.forIn) PopEnumeration();
      Push(Value::Reg(value));
      ReleaseTemp(value);
    }
    Emit(op::Return);
  }

  void Try(const Node& n) {
    std::vector<const Node*> exits;
    Target part = BeginBlock(n, exits, HasJump(n.a.get()) || HasJump(n.b.get()) || HasJump(n.c.get()));
    // Place of the header in the list, needed later because the catch register is chosen only
    // after the try part has been emitted.
    size_t at = code_->size();
    Instr header;
    header.kind = Instr::TryStart;
    header.hasCatch = n.b != nullptr;
    header.hasFinally = n.c != nullptr;
    header.name = n.str;
    code_->push_back(header);
    // The parts share one Target, and with it one pending register and one exit list, so a single
    // dispatch after the statement serves jumps from try and catch alike.
    RunPart(part, *n.a, false);
    if (n.b) {
      Marker(Instr::CatchStart);
      // Only version 2 functions with a fixed scope can receive the exception in a register.
      // Elsewhere the catch variable remains a name.
      bool inRegister = fn_->v2 && fn_->isFunction && !fn_->dynamicScope;
      auto previous = fn_->registers.find(n.str);
      // A variable of the same name may already have a register. Its number is remembered so that
      // code after the catch block finds the outer variable again.
      int saved = previous == fn_->registers.end() ? -1 : previous->second;
      int reg = -1;
      if (inRegister && !CapturedCatch(n)) {
        reg = AcquireTemp(n.pos);
        (*code_)[at].catchRegister = reg;
        fn_->registers[n.str] = reg;
      }
      RunPart(part, *n.b, false);
      if (reg >= 0) {
        ReleaseTemp(reg);
        if (saved >= 0)
          fn_->registers[n.str] = saved;
        else
          fn_->registers.erase(n.str);
      }
    }
    if (n.c) {
      Marker(Instr::FinallyStart);
      RunPart(part, *n.c, true);
    }
    Marker(Instr::TryEnd);
    // This has to follow the end marker: the dispatch jumps out of the statement, which the code
    // inside its blocks cannot do.
    FinishBlock(part);
  }

  // try and with bodies run as blocks of their own: a break or continue leaves its block through
  // the end and is finished after the statement, told apart by the number in pendingRegister.
  Target BeginBlock(const Node& n, std::vector<const Node*>& exits, bool hasJumps) {
    Target part;
    part.isBlock = true;
    part.exits = &exits;
    // HasJump also counts jumps that stay within a nested loop, so a register may be reserved that
    // no exit uses. A block without any jump costs none.
    if (hasJumps) {
      part.pendingRegister = AcquireTemp(n.pos);
      // The register must be cleared on each run of the statement. Inside a loop it could
      // otherwise still hold the 1 left by a continue in the previous pass, and a normal end would
      // be taken for that jump.
      PushNumber(0);
      StoreRegister(part.pendingRegister);
      Emit(op::Pop);
    }
    return part;
  }
  void RunPart(Target& part, const Node& body, bool isFinally) {
    // A part that ends normally falls through to this label with 0 still pending. A jump arrives
    // at the same label with its number stored.
    part.exitLabel = NewLabel();
    part.inFinally = isFinally;
    fn_->targets.push_back(part);
    Statement(body);
    fn_->targets.pop_back();
    Bind(part.exitLabel);
  }
  void FinishBlock(const Target& part) {
    // Compares the pending register with 1, 2 and so on, and carries out the matching jump. It
    // must run after RunPart has popped the block, so that Jump now sees the targets around the
    // statement.
    const std::vector<const Node*>& exits = *part.exits;
    if (!exits.empty()) {
      std::vector<int> labels;
      for (size_t k = 0; k < exits.size(); ++k) {
        labels.push_back(NewLabel());
        Push(Value::Reg(part.pendingRegister));
        PushNumber(static_cast<double>(k + 1));
        Emit(op::StrictEquals);
        Branch(Instr::If, labels.back());
      }
      int done = NewLabel();
      Branch(Instr::Jump, done);
      // Jump ends in an unconditional branch or throws, so one entry cannot run on into the next.
      for (size_t k = 0; k < exits.size(); ++k) {
        Bind(labels[k]);
        Jump(*exits[k]);
      }
      Bind(done);
    }
    if (part.pendingRegister >= 0) ReleaseTemp(part.pendingRegister);
  }

  // Whether a statement holds a break or continue (that might leave an enclosing try part).
  static bool HasJump(const Node* n) {
    // Jumps in a nested function concern only that function's own loops and cannot leave this
    // block.
    if (!n || n->kind == K::Function) return false;
    if (n->kind == K::Break || n->kind == K::Continue) return true;
    for (const NodePtr* c : {&n->a, &n->b, &n->c, &n->d})
      if (HasJump(c->get())) return true;
    for (const NodePtr& c : n->list)
      if (HasJump(c.get())) return true;
    return false;
  }

  // A catch variable used by a function nested in the catch block must stay a name.
  bool CapturedCatch(const Node& n) {
    ScopeInfo info = AnalyzeBody(n.b->list);
    return info.captured.count(n.str) || info.dynamicScope;
  }

  // ---- classes ----
  void Class(const Node& n) {
    // The steps run in a fixed order: parent objects, constructor, Extends, members, accessor
    // properties, hiding. Members come after Extends because that instruction gives the
    // constructor a new prototype, and members stored earlier would be lost with the old one.
    if (fn_->isFunction) throw CompileError(n.pos, "a class is declared at the top level only");
    // _global.<path> = constructor; parents of a dotted path are made when missing.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
      size_t dot = n.str.find('.', start);
      parts.push_back(n.str.substr(start, dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    std::string path = "_global";
    // The last part is the class itself and is left out. For `a.b.C` this makes `_global.a` and
    // then `_global.a.b`, each only if missing.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      // if (!path.part) path.part = {};
      int skip = NewLabel();
      PathValue(path);
      PushString(parts[i]);
      Emit(op::GetMember);
      Branch(Instr::If, skip);
      PathValue(path);
      PushString(parts[i]);
      PushNumber(0);
      Emit(op::InitObject);
      Emit(op::SetMember);
      Bind(skip);
      path += "." + parts[i];
    }
    // The constructor is the non-static method named like the last part of the path. It becomes
    // the class function itself and is not stored as a member.
    const Node* ctor = nullptr;
    for (const NodePtr& m : n.list)
      if (m->op == "method" && !m->isStatic && m->str == parts.back()) ctor = m.get();
    // Inside methods, bare member names mean this.name (or Class.name for static members).
    std::set<std::string> instanceNames, staticNames;
    for (const NodePtr& m : n.list)
      if (m.get() != ctor) (m->isStatic ? staticNames : instanceNames).insert(m->str);
    // The tree is rewritten in place, so this must happen before any method is compiled. Static
    // methods get no instance names, since their `this` is not an instance; fields are left as
    // written.
    for (const NodePtr& m : n.list)
      if (m->op != "field")
        QualifyMembers(*m->a, m->isStatic ? std::set<std::string>{} : instanceNames, staticNames, n.str);
    int cls = AcquireTemp(n.pos);
    PathValue(path);
    PushString(parts.back());
    if (ctor) {
      FunctionNode(*ctor->a, false);
    } else {
      // An implicit constructor calls the super class constructor with the same arguments.
      Node f(K::Function, n.pos);
      // The body built here amounts to `super.apply(this, arguments)`. A class without a base gets
      // an empty constructor.
      if (!n.superName.empty()) {
        NodePtr call = MakeNode(K::ExprStmt, n.pos);
        call->a = MakeNode(K::Call, n.pos);
        call->a->a = MakeNode(K::Member, n.pos);
        call->a->a->str = "apply";
        call->a->a->a = MakeNode(K::Super, n.pos);
        call->a->list.push_back(MakeNode(K::This, n.pos));
        NodePtr args = MakeNode(K::Ident, n.pos);
        args->str = "arguments";
        call->a->list.push_back(std::move(args));
        f.list.push_back(std::move(call));
      }
      FunctionNode(f, false);
    }
    // The function stays on the stack for SetMember, which stores it under the class path, while
    // the register keeps it at hand for the members.
    StoreRegister(cls);
    Emit(op::SetMember);
    if (!n.superName.empty()) {
      Push(Value::Reg(cls));
      PathValue(n.superName);
      Emit(op::Extends);
    }
    // Read only now, so that it is the prototype in force after Extends.
    int proto = AcquireTemp(n.pos);
    Push(Value::Reg(cls));
    PushString("prototype");
    Emit(op::GetMember);
    StoreRegister(proto);
    Emit(op::Pop);
    // (static?, name) of get and set members, each made a property once its functions are stored.
    std::vector<std::pair<bool, std::string>> properties;
    std::set<std::pair<bool, std::string>> getters, setters;
    for (const NodePtr& m : n.list) {
      if (m.get() == ctor) continue;
      Push(Value::Reg(m->isStatic ? cls : proto));
      bool accessor = m->op == "get" || m->op == "set";
      if (accessor) {
        std::pair<bool, std::string> key{m->isStatic, m->str};
        // A getter and setter of the same name yield one entry, at the place of the first. The
        // static flag is part of the key, so a static and an instance property may share a name.
        if (!getters.count(key) && !setters.count(key)) properties.push_back(key);
        (m->op == "get" ? getters : setters).insert(key);
      }
      PushString(accessor ? "__" + m->op + "__" + m->str : m->str);
      // A field's initial value is computed once, while the class is being made, and stored on the
      // prototype or the class. An array given as an initial value is therefore shared by the
      // instances until one assigns its own.
      if (m->op == "method" || accessor)
        FunctionNode(*m->a, false);
      else if (m->a)
        Expr(*m->a, true);
      else
        PushUndefined();
      Emit(op::SetMember);
    }
    // A loop of its own is needed because a setter may be written before its getter. Arguments are
    // pushed last to first, so the call reads as addProperty(name, getter, setter), followed by
    // its count of 3.
    for (const auto& key : properties) {
      if (!getters.count(key))
        throw CompileError(n.pos, "'set " + key.second + "' needs a 'get " + key.second + "' member too");
      int holder = key.first ? cls : proto;
      if (setters.count(key)) {
        Push(Value::Reg(holder));
        PushString("__set__" + key.second);
        Emit(op::GetMember);
      } else {
        // With null in place of a setter the property can only be read.
        Push(Value::Of(Value::Null));
      }
      Push(Value::Reg(holder));
      PushString("__get__" + key.second);
      Emit(op::GetMember);
      PushString(key.second);
      PushNumber(3);
      Push(Value::Reg(holder));
      PushString("addProperty");
      Emit(op::CallMethod);
      Emit(op::Pop);
    }
    // Members are hidden from for-in, as compiled classes hide them.
    Push(Value::Num(1));
    // Null in the place of the name list makes the call cover what the prototype holds at that
    // moment, so it has to come after the last member is stored. The class object, with its static
    // members, is not touched.
    Push(Value::Of(Value::Null));
    Push(Value::Reg(proto));
    Push(Value::Num(3));
    PushString("ASSetPropFlags");
    Emit(op::CallFunction);
    Emit(op::Pop);
    ReleaseTemp(proto);
    ReleaseTemp(cls);
  }

  void QualifyMembers(Node& method, const std::set<std::string>& instance,
                      const std::set<std::string>& statics, const std::string& classPath) {
    ScopeInfo info = AnalyzeBody(method.list);
    // Parameters, variables and inner functions hide members of the same name. With a member
    // `count`, the line `count = 1` becomes `this.count = 1`, unless the method has its own
    // `count`.
    std::set<std::string> locals(method.params.begin(), method.params.end());
    locals.insert(info.vars.begin(), info.vars.end());
    locals.insert(info.functions.begin(), info.functions.end());
    for (NodePtr& s : method.list) Qualify(s.get(), instance, statics, locals, classPath);
  }
  void Qualify(Node* n, const std::set<std::string>& instance, const std::set<std::string>& statics,
               const std::set<std::string>& locals, const std::string& classPath) {
    if (!n || n->kind == K::Function) return;  // nested functions have their own `this`
    if (n->kind == K::FuncDecl) return;
    if (n->kind == K::Ident && !locals.count(n->str)) {
      if (instance.count(n->str)) {
        // The node changes kind where it stands, so its parent needs no update, and its string now
        // serves as the member name. A bare call `run()` becomes `this.run()` the same way, which
        // also lets a member win over a built-in of that name.
        n->kind = K::Member;
        n->a = MakeNode(K::This, n->pos);
        return;
      }
      if (statics.count(n->str)) {
        NodePtr path;
        size_t start = 0;
        for (;;) {
          size_t dot = classPath.find('.', start);
          std::string part = classPath.substr(start, dot - start);
          // Builds the class path from the outside in: for the class `a.B`, `a` becomes an
          // identifier and `B` a member of it. The kind is chosen while `path` is still null for
          // the first part, before the move below empties it.
          NodePtr next = MakeNode(path ? K::Member : K::Ident, n->pos);
          next->str = part;
          next->a = std::move(path);
          path = std::move(next);
          if (dot == std::string::npos) break;
          start = dot + 1;
        }
        n->kind = K::Member;
        n->a = std::move(path);
        return;
      }
    }
    for (NodePtr* c : {&n->a, &n->b, &n->c, &n->d}) Qualify(c->get(), instance, statics, locals, classPath);
    for (NodePtr& c : n->list) Qualify(c.get(), instance, statics, locals, classPath);
  }

  void PathValue(const std::string& dotted) {
    // Reads the first part as a variable and the others as members, so `a.b.C` takes one
    // GetVariable and two GetMember. Registers are not considered, which suits Class, as it runs
    // only in frame code.
    size_t dot = dotted.find('.');
    PushString(dotted.substr(0, dot));
    Emit(op::GetVariable);
    while (dot != std::string::npos) {
      size_t next = dotted.find('.', dot + 1);
      PushString(dotted.substr(dot + 1, next - dot - 1));
      Emit(op::GetMember);
      dot = next;
    }
  }

  // ---- expressions ----
  // Jumps to `label` when the condition's truth equals `when`.
  void Condition(const Node& e, bool when, int label) {
    if (e.kind == K::Unary && e.op == "!") {
      // Negation costs no instruction: the sense of the jump is turned over, and a double negation
      // cancels out.
      Condition(*e.a, !when, label);
      return;
    }
    // Operators compiled as a test and a Not branch on the test itself, with the sense flipped.
    static const std::map<std::string, uint8_t> negated = {
        {"!=", op::Equals2}, {"!==", op::StrictEquals}, {"<=", op::Greater}, {">=", op::Less2}};
    auto it = e.kind == K::Binary ? negated.find(e.op) : negated.end();
    if (it != negated.end()) {
      Expr(*e.a, true);
      Expr(*e.b, true);
      Emit(it->second);
      // For `if (a <= b)` the caller asks for a jump when false. The test emitted is Greater and
      // the sense becomes true, so the branch follows directly without any Not.
      when = !when;
    } else {
      Expr(e, true);
    }
    if (!when) Emit(op::Not);
    Branch(Instr::If, label);
  }

  // Pushes the value of `e` when `want`, else only runs its effects.
  void Expr(const Node& e, bool want) {
    // Cases that heed `want` themselves return. Those that break have left one value on the stack,
    // which the last line drops if nobody wants it.
    switch (e.kind) {
      case K::Number:
        if (want) PushNumber(e.num);
        return;
      case K::String:
        if (want) PushString(e.str);
        return;
      case K::True:
        if (want) Push(Value::Boolean(true));
        return;
      case K::False:
        if (want) Push(Value::Boolean(false));
        return;
      case K::Null:
        if (want) Push(Value::Of(Value::Null));
        return;
      case K::Undefined:
        if (want) PushUndefined();
        return;
      case K::This:
        if (want) Special("this");
        return;
      case K::Super:
        if (want) Special("super");
        return;
      case K::Ident:
        if (!want) return;
        Identifier(e.str);
        return;
      case K::Function:
        FunctionNode(e, false);
        if (!want) Emit(op::Pop);
        return;
      case K::ArrayLit:
        // InitArray takes the first element from the top, so `[a, b]` pushes b, a and the count 2.
        // The elements are thus also evaluated from right to left.
        for (size_t i = e.list.size(); i-- > 0;) Expr(*e.list[i], true);
        PushNumber(static_cast<double>(e.list.size()));
        Emit(op::InitArray);
        break;
      case K::ObjectLit:
        for (const NodePtr& p : e.list) {
          // A key written as a number is kept in `b` and turned into text here; other keys are
          // already strings.
          PushString(p->b ? NumberText(p->b->num) : p->str);
          Expr(*p->a, true);
        }
        PushNumber(static_cast<double>(e.list.size()));
        Emit(op::InitObject);
        break;
      case K::Member:
        Expr(*e.a, true);
        PushString(e.str);
        Emit(op::GetMember);
        break;
      case K::Index:
        Expr(*e.a, true);
        Expr(*e.b, true);
        Emit(op::GetMember);
        break;
      case K::Call:
        Call(e, want);
        return;
      case K::New:
        New(e);
        break;
      case K::Unary:
        Unary(e);
        break;
      case K::Update:
        Update(e, want);
        return;
      case K::Binary:
        Binary(e);
        break;
      case K::Assign:
        Assign(e, want);
        return;
      case K::Conditional: {
        int yes = NewLabel(), end = NewLabel();
        Condition(*e.a, true, yes);
        // Both branches get the same `want`, so the stack has the same height wherever they meet
        // at the end label.
        Expr(*e.c, want);
        Branch(Instr::Jump, end);
        Bind(yes);
        Expr(*e.b, want);
        Bind(end);
        return;
      }
      case K::Comma:
        // Only the last expression can supply the value; the earlier ones run for their effects.
        for (size_t i = 0; i < e.list.size(); ++i) Expr(*e.list[i], want && i + 1 == e.list.size());
        return;
      default:
        throw CompileError(e.pos, "internal error: unexpected expression");
    }
    if (!want) Emit(op::Pop);
  }

  void Special(const std::string& name) {
    // Falls back to a lookup by name when the object was not preloaded, as in frame code and older
    // functions.
    auto it = fn_->special.find(name);
    if (it != fn_->special.end()) {
      Push(Value::Reg(it->second));
      return;
    }
    PushString(name);
    Emit(op::GetVariable);
  }

  void Identifier(const std::string& name) {
    auto reg = fn_->registers.find(name);
    if (reg != fn_->registers.end()) {
      Push(Value::Reg(reg->second));
      return;
    }
    // Going through Special lets an identifier such as `_root` use its preloaded register, while
    // an ordinary name ends up as a variable lookup.
    Special(name);
  }

  // Stores the value held in register `value` into an assignable expression.
  void AssignFromRegister(const Node& target, int value) {
    if (target.kind == K::Ident) {
      auto reg = fn_->registers.find(target.str);
      if (reg != fn_->registers.end()) {
        Push(Value::Reg(value));
        StoreRegister(reg->second);
        Emit(op::Pop);
        return;
      }
      PushString(target.str);
      Push(Value::Reg(value));
      Emit(op::SetVariable);
      return;
    }
    // The object and key are evaluated here, after the value was computed and saved.
    Expr(*target.a, true);
    if (target.kind == K::Member)
      PushString(target.str);
    else
      Expr(*target.b, true);
    Push(Value::Reg(value));
    Emit(op::SetMember);
  }

  bool IsSimple(const Node& n) const {
    // These can be emitted a second time without repeating any side effect, so they need no
    // register. A call or a member read is kept in one instead.
    return n.kind == K::Ident || n.kind == K::This || n.kind == K::Number || n.kind == K::String;
  }

  // Pushes object and key of a member target; answers how to push them again.
  struct MemberRef {
    // A value of -1 means the expression is simple and is emitted again instead of being read
    // back.
    int objReg = -1, keyReg = -1;
  };
  MemberRef MemberTarget(const Node& t) {
    MemberRef ref;
    // Object and key stay on the stack for the SetMember at the end, and the registers only hold
    // copies for the read in between. In `f().x += 1` the function is thus called once.
    Expr(*t.a, true);
    if (!IsSimple(*t.a)) {
      ref.objReg = AcquireTemp(t.pos);
      StoreRegister(ref.objReg);
    }
    if (t.kind == K::Member) {
      PushString(t.str);
    } else {
      Expr(*t.b, true);
      if (!IsSimple(*t.b)) {
        ref.keyReg = AcquireTemp(t.pos);
        StoreRegister(ref.keyReg);
      }
    }
    return ref;
  }
  void MemberAgain(const Node& t, const MemberRef& ref) {
    if (ref.objReg >= 0)
      Push(Value::Reg(ref.objReg));
    else
      Expr(*t.a, true);
    if (t.kind == K::Member)
      PushString(t.str);
    else if (ref.keyReg >= 0)
      Push(Value::Reg(ref.keyReg));
    else
      Expr(*t.b, true);
  }
  void Release(const MemberRef& ref) {
    if (ref.keyReg >= 0) ReleaseTemp(ref.keyReg);
    if (ref.objReg >= 0) ReleaseTemp(ref.objReg);
  }

  void Assign(const Node& e, bool want) {
    const Node& t = *e.a;
    // Drops the trailing equals sign, so `>>>=` yields `>>>`. An empty string marks a plain
    // assignment.
    std::string binary = e.op == "=" ? "" : e.op.substr(0, e.op.size() - 1);
    auto value = [&]() {
      if (!binary.empty()) {
        BinaryOp(binary);
      }
    };
    if (t.kind == K::Ident) {
      auto reg = fn_->registers.find(t.str);
      if (reg != fn_->registers.end()) {
        // The old value is pushed before the right side runs, so changes the right side makes to
        // the variable do not alter the left operand.
        if (!binary.empty()) Push(Value::Reg(reg->second));
        Expr(*e.b, true);
        value();
        StoreRegister(reg->second);
        if (!want) Emit(op::Pop);
        return;
      }
      // When the result is not needed, the name can go beneath the value from the start, which
      // saves the copy and swap below.
      if (!want) PushString(t.str);
      if (!binary.empty()) Identifier(t.str);
      Expr(*e.b, true);
      value();
      if (want) {
        // The stack goes from value, value, name to value, name, value. SetVariable takes the
        // upper two, and the result of the expression remains.
        Emit(op::PushDuplicate);
        PushString(t.str);
        Emit(op::StackSwap);
      }
      Emit(op::SetVariable);
      return;
    }
    MemberRef ref = MemberTarget(t);
    if (!binary.empty()) {
      MemberAgain(t, ref);
      Emit(op::GetMember);
    }
    Expr(*e.b, true);
    value();
    int result = -1;
    if (want) {
      // SetMember consumes object, key and value and leaves nothing, so the result is saved
      // beforehand and pushed again afterwards.
      result = AcquireTemp(e.pos);
      StoreRegister(result);
    }
    Emit(op::SetMember);
    Release(ref);
    if (want) {
      Push(Value::Reg(result));
      ReleaseTemp(result);
    }
  }

  void Update(const Node& e, bool want) {
    const Node& t = *e.a;
    uint8_t step = e.op == "++" ? op::Increment : op::Decrement;
    // The old value matters only if somebody reads it. An `x++` whose result is dropped takes the
    // shorter path of the prefix form.
    bool post = !e.prefix && want;
    if (t.kind == K::Ident) {
      auto reg = fn_->registers.find(t.str);
      if (reg != fn_->registers.end()) {
        Push(Value::Reg(reg->second));
        if (post) {
          // The result of a postfix step is a number even when the variable held text: with "5" in
          // x, `x++` yields the number 5 and leaves 6 in x. The copy made here survives the step
          // and becomes the result.
          Emit(op::ToNumber);
          Emit(op::PushDuplicate);
        }
        Emit(step);
        StoreRegister(reg->second);
        if (post || !want) Emit(op::Pop);
        return;
      }
      if (!want) {
        PushString(t.str);
        Identifier(t.str);
        Emit(step);
        Emit(op::SetVariable);
        return;
      }
      Identifier(t.str);
      if (post) {
        Emit(op::ToNumber);
        Emit(op::PushDuplicate);
      }
      Emit(step);
      // In the postfix case the old value already lies beneath the new one. In the prefix case the
      // new value is copied, so that one remains after the store.
      if (!post) Emit(op::PushDuplicate);
      PushString(t.str);
      Emit(op::StackSwap);
      Emit(op::SetVariable);
      return;
    }
    MemberRef ref = MemberTarget(t);
    // Two pairs of object and key are now on the stack. The read uses up the upper one, and the
    // store at the end takes the lower.
    MemberAgain(t, ref);
    Emit(op::GetMember);
    int result = -1;
    if (want) result = AcquireTemp(e.pos);
    if (post) {
      Emit(op::ToNumber);
      StoreRegister(result);
    }
    Emit(step);
    // The register receives the value before the step for postfix and after it for prefix, and is
    // read back once the member has been stored.
    if (want && !post) StoreRegister(result);
    Emit(op::SetMember);
    Release(ref);
    if (want) {
      Push(Value::Reg(result));
      ReleaseTemp(result);
    }
  }

  void BinaryOp(const std::string& o) {
    // These four have no instruction of their own here and are built from the opposite test, so `a
    // <= b` is computed as not `a > b`. Condition uses the same tests, so both agree on values
    // that do not compare.
    if (o == "<=") {
      Emit(op::Greater);
      Emit(op::Not);
    } else if (o == ">=") {
      Emit(op::Less2);
      Emit(op::Not);
    } else if (o == "!=") {
      Emit(op::Equals2);
      Emit(op::Not);
    } else if (o == "!==") {
      Emit(op::StrictEquals);
      Emit(op::Not);
    } else {
      Emit(BinaryOps().at(o));
    }
  }

  void Binary(const Node& e) {
    if (e.op == "&&" || e.op == "||") {
      int end = NewLabel();
      // The left value is copied, and the copy decides whether to jump. In `0 && f()` the jump is
      // taken and 0 itself is the result; otherwise the left value is dropped and the right one
      // takes its place.
      Expr(*e.a, true);
      Emit(op::PushDuplicate);
      if (e.op == "&&") Emit(op::Not);
      Branch(Instr::If, end);
      Emit(op::Pop);
      Expr(*e.b, true);
      Bind(end);
      return;
    }
    Expr(*e.a, true);
    Expr(*e.b, true);
    BinaryOp(e.op);
  }

  void Unary(const Node& e) {
    const std::string& o = e.op;
    // Handled before the operand is evaluated, because deleting needs the name, or the object and
    // key, and not the current value.
    if (o == "delete") {
      if (e.a->kind == K::Ident) {
        PushString(e.a->str);
        Emit(op::Delete2);
        return;
      }
      Expr(*e.a->a, true);
      if (e.a->kind == K::Member)
        PushString(e.a->str);
      else
        Expr(*e.a->b, true);
      Emit(op::Delete);
      return;
    }
    if (o == "-") {
      PushNumber(0);
      Expr(*e.a, true);
      Emit(op::Subtract);
      return;
    }
    Expr(*e.a, true);
    if (o == "!") {
      Emit(op::Not);
    } else if (o == "+") {
      Emit(op::ToNumber);
    } else if (o == "~") {
      // Exclusive or with 2^32 - 1 flips the 32 bits: 5 becomes 4294967290, which is -6 as a
      // signed 32-bit number.
      PushNumber(4294967295.0);
      Emit(op::BitXor);
    } else if (o == "typeof") {
      Emit(op::TypeOf);
    } else if (o == "void") {
      Emit(op::Pop);
      PushUndefined();
    }
  }

  void Arguments(const std::vector<NodePtr>& args) {
    // The call takes its first argument from just beneath the count, so `f(a, b)` pushes b, a and
    // 2. Arguments are therefore evaluated from right to left.
    for (size_t i = args.size(); i-- > 0;) Expr(*args[i], true);
    PushNumber(static_cast<double>(args.size()));
  }

  // Arguments, then the callee: a name (byName) or an object and a member name (byMember).
  void Invoke(const Node& e, uint8_t byName, uint8_t byMember) {
    Arguments(e.list);
    const Node& c = *e.a;
    // A function held in a register has no name the player could look up, so it is pushed as a
    // value and called through the member form further down.
    if (c.kind == K::Ident && !fn_->registers.count(c.str)) {
      PushString(c.str);
      Emit(byName);
      return;
    }
    if (c.kind == K::Member || c.kind == K::Index) {
      Expr(*c.a, true);
      if (c.kind == K::Member)
        PushString(c.str);
      else
        Expr(*c.b, true);
    } else {
      Expr(c, true);
      PushUndefined();  // no member name: the object itself is the function
    }
    Emit(byMember);
  }

  void New(const Node& e) { Invoke(e, op::NewObject, op::NewMethod); }

  bool BuiltIn(const Node& e, bool want);

  void Call(const Node& e, bool want) {
    const Node& c = *e.a;
    // A variable held in a register hides a built-in of the same name.
    if (c.kind == K::Ident && !fn_->registers.count(c.str) && BuiltIn(e, want)) return;
    Invoke(e, op::CallFunction, op::CallMethod);
    if (!want) Emit(op::Pop);
  }

  // Must run before the arguments are indexed. Bounds of 2 and 3 produce the text `2 to 3
  // arguments`.
  void ArgCount(const Node& e, size_t lo, size_t hi) {
    if (e.list.size() < lo || e.list.size() > hi) {
      std::string count = lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi);
      throw CompileError(e.pos, e.a->str + "() takes " + count + " argument" + (hi == 1 ? "" : "s"));
    }
  }

  // From 7 on, functions are emitted in the version 2 form with preloaded registers.
  int version_;
  FunctionState* fn_ = nullptr;
  std::vector<Instr>* code_ = nullptr;
  // Never reset, so a number stands for one label across the frames and functions of a program.
  int nextLabel_ = 0;
  // Carries labels from a labelled statement to the loop it stands before, and is empty otherwise.
  std::vector<std::string> pendingLabels_;
};

// Global functions that are actions of their own rather than functions of the player.
bool Generator::BuiltIn(const Node& e, bool want) {
  // Returns false with nothing emitted for a name it does not know, so that Call can go on with an
  // ordinary call. A known name with the wrong number of arguments is an error and does not fall
  // back.
  const std::string& name = e.a->str;
  auto one = [&](uint8_t code) {
    ArgCount(e, 1, 1);
    Expr(*e.list[0], true);
    Emit(code);
    if (!want) Emit(op::Pop);
  };
  // These instructions leave nothing on the stack, so undefined is supplied when the call is used
  // as a value.
  auto none = [&](uint8_t code) {
    ArgCount(e, 0, 0);
    Emit(code);
    if (want) PushUndefined();
  };
  if (name == "trace") {
    ArgCount(e, 1, 1);
    Expr(*e.list[0], true);
    Emit(op::Trace);
    if (want) PushUndefined();
    return true;
  }
  if (name == "getTimer") {
    ArgCount(e, 0, 0);
    Emit(op::GetTime);
    if (!want) Emit(op::Pop);
    return true;
  }
  // The helpers return nothing, so the comma supplies the answer that the call was handled.
  if (name == "random") return one(op::RandomNumber), true;
  if (name == "int") return one(op::ToInteger), true;
  if (name == "chr") return one(op::AsciiToChar), true;
  if (name == "ord") return one(op::CharToAscii), true;
  // Reads the variable whose name is computed at run time. It does not run the text as code.
  if (name == "eval") return one(op::GetVariable), true;
  if (name == "stop") return none(op::Stop), true;
  if (name == "play") return none(op::Play), true;
  if (name == "nextFrame") return none(op::NextFrame), true;
  if (name == "prevFrame") return none(op::PrevFrame), true;
  if (name == "gotoAndStop" || name == "gotoAndPlay") {
    ArgCount(e, 1, 1);
    Expr(*e.list[0], true);
    // GotoFrame2 takes 1-based frame numbers or labels; its flag byte says whether to play.
    EmitWithPayload(op::GotoFrame2, {static_cast<uint8_t>(name == "gotoAndPlay" ? 1 : 0)});
    if (want) PushUndefined();
    return true;
  }
  if (name == "fscommand") {
    ArgCount(e, 1, 2);
    // A literal command is joined to its prefix while compiling, so `fscommand("quit")` pushes a
    // single string. Other commands are joined at run time, and a missing second argument becomes
    // an empty string.
    if (e.list[0]->kind == K::String) {
      PushString("FSCommand:" + e.list[0]->str);
    } else {
      PushString("FSCommand:");
      Expr(*e.list[0], true);
      Emit(op::Add2);
    }
    if (e.list.size() > 1)
      Expr(*e.list[1], true);
    else
      PushString("");
    EmitWithPayload(op::GetURL2, {0});
    if (want) PushUndefined();
    return true;
  }
  if (name == "loadMovieNum" || name == "unloadMovieNum" || name == "loadVariablesNum") {
    bool unload = name == "unloadMovieNum";
    ArgCount(e, unload ? 1 : 2, unload ? 1 : 3);
    // Unloading is expressed as loading an empty address into the level. The level is then the
    // first argument rather than the second.
    if (unload) {
      PushString("");
    } else {
      Expr(*e.list[0], true);
    }
    const Node& level = *e.list[unload ? 0 : 1];
    if (level.kind == K::Number) {
      PushString("_level" + NumberText(level.num));
    } else {
      PushString("_level");
      Expr(level, true);
      Emit(op::Add2);
    }
    // The low bits hold the sending method and the top bit asks for variables instead of a movie:
    // loadVariablesNum with "POST" gives 0x82. Without a method the low bits stay 0.
    uint8_t flags = 0;
    if (e.list.size() > 2) {
      const Node& method = *e.list[2];
      // The method becomes part of the instruction byte and not a stack value, so it has to be a
      // literal known while compiling.
      if (method.kind != K::String || (method.str != "GET" && method.str != "POST"))
        throw CompileError(method.pos, "the method is \"GET\" or \"POST\"");
      flags = method.str == "GET" ? 1 : 2;
    }
    if (name == "loadVariablesNum") flags |= 0x80;
    EmitWithPayload(op::GetURL2, {flags});
    if (want) PushUndefined();
    return true;
  }
  if (name == "getURL") {
    ArgCount(e, 1, 2);
    Expr(*e.list[0], true);
    if (e.list.size() > 1)
      Expr(*e.list[1], true);
    else
      PushString("");
    EmitWithPayload(op::GetURL2, {0});
    if (want) PushUndefined();
    return true;
  }
  return false;
}

}  // namespace

std::vector<FrameCode> Generate(const std::vector<NodePtr>& program, int swfVersion) {
  // A fresh generator for each call keeps labels and state of one program from reaching the next.
  return Generator(swfVersion).Program(program);
}

}  // namespace asc
