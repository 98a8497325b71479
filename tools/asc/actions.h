// AVM1 action codes and the instruction list the code generator writes and the assembler encodes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace asc {

namespace op {
constexpr uint8_t End = 0x00, NextFrame = 0x04, PrevFrame = 0x05, Play = 0x06, Stop = 0x07, Subtract = 0x0B,
                  Multiply = 0x0C, Divide = 0x0D, Not = 0x12, Pop = 0x17, ToInteger = 0x18,
                  GetVariable = 0x1C, SetVariable = 0x1D, Trace = 0x26, Throw = 0x2A, RandomNumber = 0x30,
                  CharToAscii = 0x32, AsciiToChar = 0x33, GetTime = 0x34, Delete = 0x3A, Delete2 = 0x3B,
                  DefineLocal = 0x3C, CallFunction = 0x3D, Return = 0x3E, Modulo = 0x3F, NewObject = 0x40,
                  DefineLocal2 = 0x41, InitArray = 0x42, InitObject = 0x43, TypeOf = 0x44, Enumerate2 = 0x55,
                  Add2 = 0x47, Less2 = 0x48, Equals2 = 0x49, ToNumber = 0x4A, ToString = 0x4B,
                  PushDuplicate = 0x4C, StackSwap = 0x4D, GetMember = 0x4E, SetMember = 0x4F,
                  Increment = 0x50, Decrement = 0x51, CallMethod = 0x52, NewMethod = 0x53, InstanceOf = 0x54,
                  BitAnd = 0x60, BitOr = 0x61, BitXor = 0x62, BitLShift = 0x63, BitRShift = 0x64,
                  BitURShift = 0x65, StrictEquals = 0x66, Greater = 0x67, Extends = 0x69, GotoFrame = 0x81,
                  GetURL = 0x83, StoreRegister = 0x87, ConstantPool = 0x88, DefineFunction2 = 0x8E,
                  Try = 0x8F, With = 0x94, Push = 0x96, Jump = 0x99, GetURL2 = 0x9A, DefineFunction = 0x9B,
                  If = 0x9D, GotoFrame2 = 0x9F, GoToLabel = 0x8C;
}  // namespace op

// The preload and suppress flags of DefineFunction2.
namespace fn2 {
constexpr uint16_t PreloadThis = 0x01, SuppressThis = 0x02, PreloadArguments = 0x04, SuppressArguments = 0x08,
                   PreloadSuper = 0x10, SuppressSuper = 0x20, PreloadRoot = 0x40, PreloadParent = 0x80,
                   PreloadGlobal = 0x100;
}

struct Value {
  enum Kind { String, Int, Double, Null, Undefined, Register, Bool } kind = Undefined;
  std::string str;
  double number = 0;
  int32_t integer = 0;  // Int value, register number, or 0/1 for Bool
  static Value Str(std::string s) {
    Value v;
    v.kind = String;
    v.str = std::move(s);
    return v;
  }
  static Value Num(double d);
  static Value Reg(int r) {
    Value v;
    v.kind = Register;
    v.integer = r;
    return v;
  }
  static Value Boolean(bool b) {
    Value v;
    v.kind = Bool;
    v.integer = b;
    return v;
  }
  static Value Of(Kind k) {
    Value v;
    v.kind = k;
    return v;
  }
};

struct Instr {
  enum Kind {
    Action,  // code with payload bytes (usually none)
    Push,    // values
    Jump,
    If,         // target label
    Label,      // label definition
    FuncStart,  // DefineFunction or DefineFunction2 header; the body runs to the matching FuncEnd
    FuncEnd,
    TryStart,
    CatchStart,
    FinallyStart,
    TryEnd,
    WithStart,
    WithEnd,
  } kind = Action;
  uint8_t code = 0;
  std::vector<uint8_t> payload;
  std::vector<Value> values;
  int label = -1;
  // FuncStart
  bool v2 = true;
  std::string name;
  std::vector<std::pair<int, std::string>> params;  // register (0: by name) and name
  int registerCount = 0;
  uint16_t flags = 0;
  // TryStart
  bool hasCatch = false, hasFinally = false;
  int catchRegister = -1;  // -1: the caught value goes to the variable `name`
};

// Encodes an instruction list into the bytes of one DoAction body (a constant pool first, then the
// actions, then End). Throws std::runtime_error when a jump or a block does not fit its 16 bits.
std::vector<uint8_t> Assemble(const std::vector<Instr>& code);

}  // namespace asc
