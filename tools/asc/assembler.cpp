/*
 * Turns a flat instruction list into the AVM1 bytes of one action block, in two passes over the
 * same encoder. `Assemble` hands the list to a single-use `Assembler`, whose `Run` first picks the
 * shared strings, then encodes each instruction with zero distances just to learn its size and
 * offset. With labels and block ends located, it encodes everything again behind the constant
 * pool, now with real jump distances and block sizes. This works only because `Encode` gives an
 * instruction the same length in both passes. `Value::Num` stands apart and picks the number type
 * for a pushed value.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "actions.h"

namespace asc {

Value Value::Num(double d) {
  Value v;
  // A whole number in 32-bit range becomes an Int, which `EncodeValue` writes in 5 bytes where a
  // Double takes 9: 3.0 turns into Int 3, while 0.5 and 2147483648 stay Double. Negative zero also
  // stays Double, as an integer would lose its sign. NaN and the infinities fail the first test,
  // so the cast below never sees a value it can't hold.
  if (std::isfinite(d) && d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0 &&
      !(d == 0 && std::signbit(d))) {
    v.kind = Int;
    v.integer = static_cast<int32_t>(d);
  } else {
    v.kind = Double;
    v.number = d;
  }
  return v;
}

namespace {

void PutU16(std::vector<uint8_t>& out, size_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void PutString(std::vector<uint8_t>& out, const std::string& s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

class Assembler {
 public:
  explicit Assembler(const std::vector<Instr>& code) : code_(code) {}

  std::vector<uint8_t> Run() {
    // The order of steps is fixed: the pool decides how long a pushed string is, the layout needs
    // those lengths, and the second encoding needs the offsets, labels and block parts.
    ChoosePool();
    // Every instruction's size is known once the pool is fixed, so one layout pass gives all offsets.
    offsets_.resize(code_.size() + 1);
    size_t at = 0;
    for (size_t i = 0; i < code_.size(); ++i) {
      // Offsets count from the first byte after the pool action. Jump distances and block sizes
      // are differences between two offsets, so the pool in front doesn't affect them.
      offsets_[i] = at;
      at += Encode(i, false).size();
      if (code_[i].kind == Instr::Label) labels_[code_[i].label] = offsets_[i];
    }
    offsets_[code_.size()] = at;
    MatchBlocks();
    std::vector<uint8_t> out = PoolAction();
    for (size_t i = 0; i < code_.size(); ++i) {
      std::vector<uint8_t> bytes = Encode(i, true);
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.push_back(op::End);
    return out;
  }

 private:
  void ChoosePool() {
    std::map<std::string, int> counts;
    std::vector<std::string> order;
    for (const Instr& in : code_)
      for (const Value& v : in.values)
        if (v.kind == Value::String && counts[v.str]++ == 0) order.push_back(v.str);
    // Strings used more than once go into the pool, the most used first (they get one-byte indices).
    std::stable_sort(order.begin(), order.end(),
                     [&](const std::string& a, const std::string& b) { return counts[a] > counts[b]; });
    size_t bytes = 2;
    for (const std::string& s : order) {
      // `bytes` tracks the pool's body, two bytes of string count plus each string with its zero,
      // which must fit a 16-bit length. A string that doesn't fit is passed over without ending
      // the loop, as a shorter one may still fit; it is then written inline at each use.
      if (counts[s] < 2 || pool_.size() >= 65535 || bytes + s.size() + 1 > 65535) continue;
      bytes += s.size() + 1;
      poolIndex_[s] = static_cast<int>(pool_.size());
      pool_.push_back(s);
    }
  }

  std::vector<uint8_t> PoolAction() const {
    if (pool_.empty()) return {};
    std::vector<uint8_t> body;
    PutU16(body, pool_.size());
    for (const std::string& s : pool_) PutString(body, s);
    std::vector<uint8_t> out{op::ConstantPool};
    PutU16(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  // Pairs every block start with its end markers, so the sizes can be read from the offsets.
  void MatchBlocks() {
    std::vector<size_t> stack;
    for (size_t i = 0; i < code_.size(); ++i) {
      switch (code_[i].kind) {
        case Instr::FuncStart:
        case Instr::TryStart:
        case Instr::WithStart:
          stack.push_back(i);
          break;
        case Instr::CatchStart:
          // The marker belongs to the innermost open block, so nested try blocks keep their own
          // parts.
          parts_[stack.back()].catchAt = i;
          break;
        case Instr::FinallyStart:
          parts_[stack.back()].finallyAt = i;
          break;
        case Instr::FuncEnd:
        case Instr::TryEnd:
        case Instr::WithEnd:
          parts_[stack.back()].endAt = i;
          stack.pop_back();
          break;
        default:
          break;
      }
    }
    if (!stack.empty()) throw std::runtime_error("internal error: unbalanced code blocks");
  }

  size_t BlockSize(size_t from, size_t to, const char* what) const {
    size_t n = offsets_[to] - offsets_[from];
    if (n > 65535) throw std::runtime_error(std::string(what) + " is larger than 65535 bytes of bytecode");
    return n;
  }

  std::vector<uint8_t> WithHeader(uint8_t code, const std::vector<uint8_t>& body) const {
    std::vector<uint8_t> out{code};
    if (body.size() > 65535) throw std::runtime_error("an action is larger than 65535 bytes");
    PutU16(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  std::vector<uint8_t> Encode(size_t i, bool final) const {
    const Instr& in = code_[i];
    std::vector<uint8_t> body;
    switch (in.kind) {
      case Instr::Label:
      case Instr::FuncEnd:
      case Instr::CatchStart:
      case Instr::FinallyStart:
      case Instr::TryEnd:
      case Instr::WithEnd:
        return {};
      case Instr::Action:
        if (in.code < 0x80) return {in.code};
        return WithHeader(in.code, in.payload);
      case Instr::Push:
        for (const Value& v : in.values) EncodeValue(v, body);
        return WithHeader(op::Push, body);
      case Instr::Jump:
      case Instr::If: {
        int64_t rel = 0;
        if (final) {
          auto it = labels_.find(in.label);
          if (it == labels_.end()) throw std::runtime_error("internal error: undefined label");
          // The distance counts from the end of the jump, 5 bytes after its start: code, two
          // length bytes, two distance bytes. A jump at offset 10 to a label at 40 stores 25; one
          // to its own start stores -5, written as FB FF.
          rel = static_cast<int64_t>(it->second) - static_cast<int64_t>(offsets_[i] + 5);
          if (rel < -32768 || rel > 32767)
            throw std::runtime_error("a jump spans more than 32767 bytes of bytecode");
        }
        PutU16(body, static_cast<uint16_t>(static_cast<int16_t>(rel)));
        return WithHeader(in.kind == Instr::Jump ? op::Jump : op::If, body);
      }
      case Instr::FuncStart: {
        // The function body isn't counted in this action's own length. It follows the header, from
        // the next instruction up to the end marker, and its size is the header's last field.
        size_t size = final ? BlockSize(i + 1, parts_.at(i).endAt, "a function") : 0;
        PutString(body, in.name);
        PutU16(body, in.params.size());
        if (in.v2) {
          body.push_back(static_cast<uint8_t>(in.registerCount));
          PutU16(body, in.flags);
          for (const auto& [reg, name] : in.params) {
            body.push_back(static_cast<uint8_t>(reg));
            PutString(body, name);
          }
        } else {
          for (const auto& p : in.params) PutString(body, p.second);
        }
        PutU16(body, size);
        return WithHeader(in.v2 ? op::DefineFunction2 : op::DefineFunction, body);
      }
      case Instr::TryStart: {
        size_t trySize = 0, catchSize = 0, finallySize = 0;
        if (final) {
          const Parts& p = parts_.at(i);
          // A part ends where the next present one begins. With the try body at 20, catch at 50,
          // finally at 70 and the end at 75, the sizes are 30, 20 and 5. `hasCatch` and
          // `hasFinally` choose which markers are read, so they must agree with the markers in the
          // list.
          size_t afterTry = in.hasCatch ? p.catchAt : in.hasFinally ? p.finallyAt : p.endAt;
          trySize = BlockSize(i + 1, afterTry, "a try block");
          if (in.hasCatch)
            catchSize = BlockSize(p.catchAt, in.hasFinally ? p.finallyAt : p.endAt, "a catch block");
          if (in.hasFinally) finallySize = BlockSize(p.finallyAt, p.endAt, "a finally block");
        }
        uint8_t flags = (in.hasCatch ? 1 : 0) | (in.hasFinally ? 2 : 0) | (in.catchRegister >= 0 ? 4 : 0);
        body.push_back(flags);
        PutU16(body, trySize);
        PutU16(body, catchSize);
        PutU16(body, finallySize);
        if (in.catchRegister >= 0)
          body.push_back(static_cast<uint8_t>(in.catchRegister));
        else
          PutString(body, in.name);
        return WithHeader(op::Try, body);
      }
      case Instr::WithStart:
        PutU16(body, final ? BlockSize(i + 1, parts_.at(i).endAt, "a with block") : 0);
        return WithHeader(op::With, body);
    }
    return {};
  }

  void EncodeValue(const Value& v, std::vector<uint8_t>& out) const {
    switch (v.kind) {
      case Value::String: {
        // Index 255 is the last to fit the one-byte form; index 256 takes the two-byte form and is
        // written as 00 01.
        auto it = poolIndex_.find(v.str);
        if (it == poolIndex_.end()) {
          out.push_back(0);
          PutString(out, v.str);
        } else if (it->second < 256) {
          out.push_back(8);
          out.push_back(static_cast<uint8_t>(it->second));
        } else {
          out.push_back(9);
          PutU16(out, it->second);
        }
        break;
      }
      case Value::Int:
        out.push_back(7);
        for (int k = 0; k < 4; ++k) out.push_back((static_cast<uint32_t>(v.integer) >> (8 * k)) & 0xFF);
        break;
      case Value::Double: {
        uint64_t bits;
        std::memcpy(&bits, &v.number, 8);
        // For example 0.5 is 0x3FE0000000000000, so its bytes come out as 00 00 E0 3F 00 00 00 00.
        out.push_back(6);
        // AVM1 stores the high 32-bit word first, each word little-endian.
        for (int k = 4; k < 8; ++k) out.push_back((bits >> (8 * k)) & 0xFF);
        for (int k = 0; k < 4; ++k) out.push_back((bits >> (8 * k)) & 0xFF);
        break;
      }
      case Value::Null:
        out.push_back(2);
        break;
      case Value::Undefined:
        out.push_back(3);
        break;
      case Value::Register:
        out.push_back(4);
        out.push_back(static_cast<uint8_t>(v.integer));
        break;
      case Value::Bool:
        out.push_back(5);
        out.push_back(v.integer ? 1 : 0);
        break;
    }
  }

  struct Parts {
    size_t catchAt = 0, finallyAt = 0, endAt = 0;
  };
  // Only a reference, so the list must outlive the assembler and stay unchanged between the two
  // passes.
  const std::vector<Instr>& code_;
  std::vector<std::string> pool_;
  std::map<std::string, int> poolIndex_;
  std::vector<size_t> offsets_;
  std::map<int, size_t> labels_;
  std::map<size_t, Parts> parts_;
};

}  // namespace

std::vector<uint8_t> Assemble(const std::vector<Instr>& code) { return Assembler(code).Run(); }

}  // namespace asc
