// DecodeActions: the action records of a DoAction or DoInitAction body, or of a function body,
// decoded into a list, with every length, string and block size checked against the bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/avm1/action_codes.h"

namespace parlo::avm1 {

// Strings are the movie's bytes without their terminating zero: UTF-8 from version 6, 8-bit
// before; the interpreter decodes them for the movie's version. Offsets count from the first byte
// of the decoded buffer. Register numbers and constant indexes are not checked here: the registers
// a function has and the constant pool in force are known only when the actions run.

struct PushItem {
  enum class Type : std::uint8_t {
    String = 0,
    Float = 1,
    Null = 2,
    Undefined = 3,
    Register = 4,
    Boolean = 5,
    Double = 6,
    Integer = 7,
    Constant8 = 8,
    Constant16 = 9,
  };
  Type type = Type::Undefined;
  std::string text;         // String
  double number = 0;        // Float, Double, Integer (exact), Boolean (0 or 1)
  std::uint16_t index = 0;  // Register, Constant8, Constant16
};

struct GotoFrameData {
  std::uint16_t frame = 0;  // 0-based
};
struct GetUrlData {
  std::string url, target;
};
struct WaitForFrameData {
  std::uint16_t frame = 0;     // WaitForFrame only; WaitForFrame2 takes the frame from the stack
  std::uint8_t skipCount = 0;  // actions skipped when the frame is not loaded
};
struct NameData {  // SetTarget, GotoLabel
  std::string name;
};
struct RegisterData {  // StoreRegister
  std::uint8_t reg = 0;
};
struct ByteData {  // StrictMode, and any later action of one byte
  std::uint8_t value = 0;
};
struct ConstantPoolData {
  std::vector<std::string> strings;
};
struct PushData {
  std::vector<PushItem> items;
};
// Jump and If: the offset counts from the next action; `target` is where it lands, always the
// start of an action or the end of the enclosing function body or script.
struct BranchData {
  std::int16_t offset = 0;
  std::uint32_t target = 0;
};
struct GetUrl2Data {
  enum class Method : std::uint8_t { None = 0, Get = 1, Post = 2 };
  Method method = Method::None;  // the reserved value 3 reads as None
  bool loadTarget = false;       // the target names a sprite, not a window
  bool loadVariables = false;
};
struct GotoFrame2Data {
  bool play = false;
  std::uint16_t sceneBias = 0;  // added to a numeric frame; 0 without the flag
};

// The preload and suppress flags of DefineFunction2.
namespace function_flags {
constexpr std::uint16_t PreloadThis = 0x01, SuppressThis = 0x02, PreloadArguments = 0x04,
                        SuppressArguments = 0x08, PreloadSuper = 0x10, SuppressSuper = 0x20,
                        PreloadRoot = 0x40, PreloadParent = 0x80, PreloadGlobal = 0x100;
}

// DefineFunction and DefineFunction2. The body is the `bodySize` bytes after the record; its
// actions follow in the list (the function's own list is the range of actions from the first at
// `bodyStart` to the last before `bodyStart + bodySize`).
struct FunctionData {
  struct Parameter {
    std::uint8_t reg = 0;  // DefineFunction2: the register the argument goes to, 0 for none
    std::string name;
  };
  bool version2 = false;
  std::string name;  // empty for an anonymous function
  std::vector<Parameter> parameters;
  std::uint8_t registerCount = 0;  // DefineFunction2
  std::uint16_t flags = 0;         // DefineFunction2: function_flags
  std::uint32_t bodyStart = 0, bodySize = 0;
};

// Try: the try, catch and finally blocks follow the record one after another.
struct TryData {
  bool hasCatch = false, hasFinally = false, catchInRegister = false;
  std::uint8_t catchRegister = 0;  // with catchInRegister
  std::string catchName;           // without it
  std::uint32_t tryStart = 0, trySize = 0, catchStart = 0, catchSize = 0, finallyStart = 0, finallySize = 0;
};

// With: the block of `bodySize` bytes after the record runs with the object in scope.
struct WithData {
  std::uint32_t bodyStart = 0, bodySize = 0;
};

using ActionData = std::variant<std::monostate, GotoFrameData, GetUrlData, WaitForFrameData, NameData,
                                RegisterData, ByteData, ConstantPoolData, PushData, BranchData, GetUrl2Data,
                                GotoFrame2Data, FunctionData, TryData, WithData>;

struct Action {
  std::uint8_t code = 0;  // an ActionCode, or a code no version defines (the player skips those)
  std::uint32_t offset = 0;
  std::uint32_t size = 0;  // the whole record: code, length field and payload
  ActionData data;         // monostate for actions without a payload and for unknown codes
};

struct DecodeError {
  std::uint32_t offset = 0;  // of the record at fault
  std::string reason;        // names the action and what is wrong
};

enum class ActionBlock {
  // A DoAction or DoInitAction body: it ends at the first End outside every function body, or at
  // the end of the bytes; what follows that End is not read.
  Script,
  // The body of a function on its own: every byte is read; an End is one more action.
  FunctionBody,
};

// True with `out` holding the actions in order of their offsets. False, `out` cleared, when a
// record or one of its strings or values runs past its payload or the bytes, a block (function
// body, with, try, catch, finally) runs past the end of the block it sits in, a record crosses
// the end of a block, a push item has an unknown type, or a branch lands outside its function body
// (or script) or inside a record. Never reads outside `code`.
[[nodiscard]] bool DecodeActions(std::span<const std::uint8_t> code, ActionBlock block,
                                 std::vector<Action>& out, DecodeError& error);

}  // namespace parlo::avm1
