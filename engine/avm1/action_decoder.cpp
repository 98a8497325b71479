/*
 * Turns a buffer of ActionScript bytecode into a flat list of actions, or rejects it with a reason
 * and a byte offset. A decoder walks the records in order and reads each payload through a bounded
 * cursor. Function, with and try records open blocks, kept on a stack, that limit the records
 * after them. Branches are checked twice: their range when they are read, and their landing point
 * once all the starts are known. After a failure the list is empty, so callers do not see a
 * partial result.
 */
#include "engine/avm1/action_decoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace parlo::avm1 {
namespace {

// A cursor over one record's payload; every read fails instead of passing the end.
class PayloadReader {
 public:
  PayloadReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool U8(std::uint8_t& v) {
    if (size_ - pos_ < 1) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16(std::uint16_t& v) {
    if (size_ - pos_ < 2) return false;
    // Low byte first: 34 12 reads as 0x1234.
    v = static_cast<std::uint16_t>(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (size_ - pos_ < 4) return false;
    v = 0;
    // Goes from the highest byte down, so 78 56 34 12 gives 0x12345678.
    for (int i = 3; i >= 0; --i) v = v << 8 | data_[pos_ + i];
    pos_ += 4;
    return true;
  }
  // A zero-terminated string that ends inside the payload.
  bool String(std::string& s) {
    const void* zero = std::memchr(data_ + pos_, 0, size_ - pos_);
    if (!zero) return false;
    std::size_t length = static_cast<const std::uint8_t*>(zero) - (data_ + pos_);
    s.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    // Steps over the terminating zero as well, so the next read starts at the following field.
    pos_ += length + 1;
    return true;
  }
  bool AtEnd() const { return pos_ == size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  // Stays at or below size_, so the size_ - pos_ checks above cannot wrap.
  std::size_t pos_ = 0;
};

// A block that records must not cross: a function body, a with, try, catch or finally block, or
// the whole buffer.
struct Block {
  // The offset just past the block, counted from the start of the buffer.
  std::uint32_t end = 0;
  // With, try, catch and finally blocks copy this range from the block around them, because a
  // branch may leave such a block but not the function.
  std::uint32_t functionStart = 0, functionEnd = 0;  // the function body (or script) it sits in
  bool inFunction = false;
  // Used in error texts. It points at string literals, so nothing has to own it.
  const char* what = "";
};

// A branch whose landing point is still to be checked. The function range is copied because its
// block is off the stack by the time CheckBranches runs.
struct Branch {
  std::size_t action;  // index in the list
  std::uint32_t functionStart, functionEnd;
  bool inFunction;
};

// Works for a single Run: the stacks and the branch list start empty and are not reset. The output
// list and the error belong to the caller.
class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> code, ActionBlock kind, std::vector<Action>& out, DecodeError& error)
      : code_(code), kind_(kind), out_(out), error_(error) {}

  bool Run() {
    // Loses nothing, as DecodeActions has refused sizes that do not fit 32 bits.
    const std::uint32_t size = static_cast<std::uint32_t>(code_.size());
    bool function = kind_ == ActionBlock::FunctionBody;
    // The bottom block is the whole buffer. It is not popped, so blocks_.back() is valid
    // throughout the walk.
    blocks_.push_back({size, 0, size, function, function ? "the function body" : "the actions"});
    std::uint32_t pos = 0;
    std::uint32_t scriptEnd = size;
    // Blocks that end at this offset are closed before the record is read, several at once if they
    // end together. Records cannot cross a block's end, so `pos` meets each end exactly and none
    // is stepped over.
    while (pos < size) {
      while (blocks_.size() > 1 && blocks_.back().end == pos) blocks_.pop_back();
      Action action;
      action.offset = pos;
      action.code = code_[pos];
      std::uint32_t payloadSize = 0;
      std::uint32_t header = 1;
      // Codes from 0x80 up carry a two-byte payload length, low byte first; smaller codes are one
      // byte long in total.
      if (action.code >= 0x80) {
        if (blocks_.back().end - pos < 3)
          return Fail(pos, action.code,
                      "its length runs past the end of " + std::string(blocks_.back().what));
        payloadSize = code_[pos + 1] | code_[pos + 2] << 8;
        header = 3;
      }
      // The subtraction cannot wrap: `pos` lies before the end of the innermost block, and room
      // for a three-byte header was checked above.
      if (blocks_.back().end - pos - header < payloadSize)
        return Fail(pos, action.code, "its payload runs past the end of " + std::string(blocks_.back().what));
      action.size = header + payloadSize;
      PayloadReader payload(code_.data() + pos + header, payloadSize);
      // Start of the following record. Branch offsets count from here, and the blocks a record
      // opens begin here.
      std::uint32_t next = pos + action.size;
      if (!ReadPayload(action, payload, next)) return false;
      // An End action closes the script only outside functions; within a function body it is
      // listed like other actions and decoding goes on. Script-level with and try blocks are not
      // functions, so an End there stops too.
      bool stops = action.code == 0x00 && !blocks_.back().inFunction;
      out_.push_back(std::move(action));
      pos = next;
      // Bytes after the End action are not decoded, and its offset becomes the end that script
      // branches are measured against.
      if (stops) {
        scriptEnd = out_.back().offset;
        break;
      }
    }
    // Has to wait until now, because a forward branch may point at a record that had not been read
    // yet.
    return CheckBranches(scriptEnd);
  }

 private:
  // Returns false in every case, so callers can return its result directly. It empties the output
  // list, which leaves references into that list dangling.
  bool Fail(std::uint32_t offset, std::uint8_t code, const std::string& reason) {
    const char* name = ActionName(code);
    char head[64];
    std::snprintf(head, sizeof head, "%s (0x%02X) at byte %u: ", name ? name : "action", code, offset);
    error_.offset = offset;
    error_.reason = head + reason;
    out_.clear();
    return false;
  }
  bool Short(const Action& a, const char* what) {
    return Fail(a.offset, a.code, std::string(what) + " is cut short");
  }

  // Opens a block of `size` bytes at `start`, which must fit the block around it.
  bool Open(const Action& a, std::uint32_t start, std::uint32_t size, const char* what, bool function) {
    // Opened blocks wait in pending_, so the try, catch and finally blocks of one record are all
    // measured against the block around the record, not against each other.
    const Block& outer = blocks_.back();
    // Added in 64 bits, since a 32-bit sum near the 4 GB limit could wrap and pass the test.
    if (std::uint64_t{start} + size > outer.end)
      return Fail(
          a.offset, a.code,
          std::string(what) + " of " + std::to_string(size) + " bytes runs past the end of " + outer.what);
    Block block{start + size, outer.functionStart, outer.functionEnd, outer.inFunction || function, what};
    // A function replaces the inherited range with its own, so branches in its body cannot reach
    // the code around it.
    if (function) {
      block.functionStart = start;
      block.functionEnd = start + size;
    }
    pending_.push_back(block);
    return true;
  }

  // Blocks opened by one record go on the stack innermost last (the try block before catch).
  void PushPending() {
    // The largest end goes in first, which leaves the block that ends first on top. With ends 110,
    // 115 and 118 for try, catch and finally, the stack receives 118, 115, 110 and uncovers them
    // in the order the bytes are read. Equal ends may come in either order, as they are popped
    // together.
    std::sort(pending_.begin(), pending_.end(), [](const Block& a, const Block& b) { return a.end > b.end; });
    blocks_.insert(blocks_.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

  // Fills the action's data according to its code. Payload bytes that a case leaves unread are
  // skipped, because `next` comes from the record's length and not from the cursor. A false result
  // means that the error is already recorded.
  bool ReadPayload(Action& a, PayloadReader& r, std::uint32_t next) {
    switch (static_cast<ActionCode>(a.code)) {
      case ActionCode::GotoFrame: {
        GotoFrameData d;
        if (!r.U16(d.frame)) return Short(a, "the frame number");
        a.data = d;
        return true;
      }
      case ActionCode::GetUrl: {
        GetUrlData d;
        if (!r.String(d.url) || !r.String(d.target)) return Short(a, "the URL or the target");
        a.data = std::move(d);
        return true;
      }
      case ActionCode::WaitForFrame: {
        WaitForFrameData d;
        if (!r.U16(d.frame) || !r.U8(d.skipCount)) return Short(a, "the frame and skip count");
        a.data = d;
        return true;
      }
      case ActionCode::WaitForFrame2: {
        // Shares the data type of WaitForFrame, but the record holds only the skip count, so the
        // frame keeps its default.
        WaitForFrameData d;
        if (!r.U8(d.skipCount)) return Short(a, "the skip count");
        a.data = d;
        return true;
      }
      case ActionCode::SetTarget:
      case ActionCode::GotoLabel: {
        NameData d;
        if (!r.String(d.name)) return Short(a, "the name");
        a.data = std::move(d);
        return true;
      }
      case ActionCode::StoreRegister: {
        RegisterData d;
        if (!r.U8(d.reg)) return Short(a, "the register number");
        a.data = d;
        return true;
      }
      case ActionCode::StrictMode: {
        ByteData d;
        if (!r.U8(d.value)) return Short(a, "the mode");
        a.data = d;
        return true;
      }
      case ActionCode::ConstantPool: {
        ConstantPoolData d;
        std::uint16_t count = 0;
        if (!r.U16(count)) return Short(a, "the count");
        // The count is 16 bits wide, so a bad one costs at most 65535 empty strings before the
        // missing text is noticed.
        d.strings.resize(count);
        for (std::string& s : d.strings) {
          if (!r.String(s))
            return Fail(a.offset, a.code, "holds fewer than its " + std::to_string(count) + " strings");
        }
        a.data = std::move(d);
        return true;
      }
      case ActionCode::Push:
        return ReadPush(a, r);
      case ActionCode::Jump:
      case ActionCode::If: {
        BranchData d;
        std::uint16_t raw = 0;
        if (!r.U16(raw)) return Short(a, "the branch offset");
        // The offset is signed: 0xFFFB is -5, which from a next record at byte 10 leads back to
        // byte 5.
        d.offset = static_cast<std::int16_t>(raw);
        // Computed in signed 64 bits, so an offset that leads before the buffer stays negative and
        // fails the range test instead of wrapping.
        std::int64_t target = static_cast<std::int64_t>(next) + d.offset;
        const Block& here = blocks_.back();
        // Measured against the function, not the innermost block, so a branch may leave a with or
        // try block. The end itself is a valid target.
        if (target < here.functionStart || target > here.functionEnd)
          return Fail(a.offset, a.code,
                      "its offset " + std::to_string(d.offset) + " leaves " +
                          (here.inFunction ? "the function body" : "the actions"));
        d.target = static_cast<std::uint32_t>(target);
        // The action joins the list only after this method returns, so the current size is the
        // index it will get.
        branches_.push_back({out_.size(), here.functionStart, here.functionEnd, here.inFunction});
        a.data = d;
        return true;
      }
      case ActionCode::GetUrl2: {
        std::uint8_t flags = 0;
        if (!r.U8(flags)) return Short(a, "the flags");
        GetUrl2Data d;
        // The value 3 is mapped to None, so the cast sees only 0 to 2.
        d.method = (flags & 3) == 3 ? GetUrl2Data::Method::None : static_cast<GetUrl2Data::Method>(flags & 3);
        d.loadTarget = flags & 0x40;
        d.loadVariables = flags & 0x80;
        a.data = d;
        return true;
      }
      case ActionCode::GotoFrame2: {
        std::uint8_t flags = 0;
        if (!r.U8(flags)) return Short(a, "the flags");
        GotoFrame2Data d;
        d.play = flags & 1;
        // The scene bias is in the record only when its flag is set; otherwise the default stays.
        if ((flags & 2) && !r.U16(d.sceneBias)) return Short(a, "the scene bias");
        a.data = d;
        return true;
      }
      case ActionCode::DefineFunction:
      case ActionCode::DefineFunction2:
        return ReadFunction(a, r, next);
      case ActionCode::Try:
        return ReadTry(a, r, next);
      case ActionCode::With: {
        WithData d;
        std::uint16_t size = 0;
        if (!r.U16(size)) return Short(a, "the block size");
        // The body is not decoded here. Its records follow in the same flat list, and the block
        // opened below keeps them within bounds.
        d.bodyStart = next;
        d.bodySize = size;
        if (!Open(a, next, size, "the with block", false)) return false;
        PushPending();
        a.data = d;
        return true;
      }
      default:
        return true;  // no payload, or one the player skips
    }
  }

  bool ReadPush(Action& a, PayloadReader& r) {
    PushData d;
    // The record has no item count; the payload's length ends the list, and an empty payload gives
    // no items.
    while (!r.AtEnd()) {
      PushItem item;
      std::uint8_t type = 0;
      // Needs no check, because the loop condition has just shown that a byte is left.
      r.U8(type);
      // Checked before the cast, so the switch below sees no number above its last case.
      if (type > static_cast<std::uint8_t>(PushItem::Type::Constant16))
        return Fail(
            a.offset, a.code,
            "item " + std::to_string(d.items.size() + 1) + " has the unknown type " + std::to_string(type));
      item.type = static_cast<PushItem::Type>(type);
      // A failed read still lets its case finish with zeros; the test after the switch then
      // rejects the whole record.
      bool ok = true;
      std::uint8_t u8 = 0;
      std::uint16_t u16 = 0;
      std::uint32_t u32 = 0, low = 0;
      switch (item.type) {
        case PushItem::Type::String:
          ok = r.String(item.text);
          break;
        case PushItem::Type::Float:
          ok = r.U32(u32);
          item.number = std::bit_cast<float>(u32);
          break;
        case PushItem::Type::Null:
        case PushItem::Type::Undefined:
          break;
        case PushItem::Type::Register:
        case PushItem::Type::Constant8:
          ok = r.U8(u8);
          item.index = u8;
          break;
        case PushItem::Type::Boolean:
          ok = r.U8(u8);
          item.number = u8 != 0;
          break;
        case PushItem::Type::Double:
          // The high half of the double comes first, each half little-endian.
          ok = r.U32(u32) && r.U32(low);
          // For 1.0 the bytes 00 00 F0 3F 00 00 00 00 give the halves 0x3FF00000 and 0, joined as
          // 0x3FF0000000000000.
          item.number = std::bit_cast<double>(static_cast<std::uint64_t>(u32) << 32 | low);
          break;
        case PushItem::Type::Integer:
          ok = r.U32(u32);
          // Made signed before it is widened: FF FF FF FF becomes -1, not 4294967295.
          item.number = static_cast<std::int32_t>(u32);
          break;
        case PushItem::Type::Constant16:
          ok = r.U16(u16);
          item.index = u16;
          break;
      }
      if (!ok)
        return Fail(a.offset, a.code,
                    "item " + std::to_string(d.items.size() + 1) + " runs past the end of the record");
      d.items.push_back(std::move(item));
    }
    a.data = std::move(d);
    return true;
  }

  // Reads both function forms. Version 2 adds a register count and flags after the parameter
  // count, and a register byte before each parameter name. The body size comes last in both.
  bool ReadFunction(Action& a, PayloadReader& r, std::uint32_t next) {
    FunctionData d;
    d.version2 = a.code == static_cast<std::uint8_t>(ActionCode::DefineFunction2);
    std::uint16_t count = 0, size = 0;
    if (!r.String(d.name) || !r.U16(count)) return Short(a, "the name or the parameter count");
    if (d.version2 && (!r.U8(d.registerCount) || !r.U16(d.flags)))
      return Short(a, "the register count or the flags");
    d.parameters.resize(count);
    for (FunctionData::Parameter& p : d.parameters) {
      if ((d.version2 && !r.U8(p.reg)) || !r.String(p.name))
        return Fail(a.offset, a.code, "holds fewer than its " + std::to_string(count) + " parameters");
    }
    if (!r.U16(size)) return Short(a, "the body size");
    d.bodyStart = next;
    d.bodySize = size;
    // A body of size 0 is allowed: its block ends where the next record starts and is popped
    // before that record is read.
    if (!Open(a, next, size, "the function body", true)) return false;
    PushPending();
    a.data = std::move(d);
    return true;
  }

  bool ReadTry(Action& a, PayloadReader& r, std::uint32_t next) {
    TryData d;
    std::uint8_t flags = 0;
    std::uint16_t trySize = 0, catchSize = 0, finallySize = 0;
    if (!r.U8(flags) || !r.U16(trySize) || !r.U16(catchSize) || !r.U16(finallySize))
      return Short(a, "the flags or the block sizes");
    d.hasCatch = flags & 1;
    d.hasFinally = flags & 2;
    d.catchInRegister = flags & 4;
    // One of the two forms is read even when the catch flag is off, so the record must contain it.
    if (d.catchInRegister ? !r.U8(d.catchRegister) : !r.String(d.catchName))
      return Short(a, "the catch variable");
    d.tryStart = next;
    d.trySize = trySize;
    // The three blocks lie back to back after the record: with `next` at 100 and sizes 10, 5 and
    // 3, catch starts at 110, finally at 115, and the last ends at 118.
    d.catchStart = next + trySize;
    d.catchSize = catchSize;
    d.finallyStart = d.catchStart + catchSize;
    d.finallySize = finallySize;
    if (!Open(a, d.tryStart, trySize, "the try block", false) ||
        !Open(a, d.catchStart, catchSize, "the catch block", false) ||
        !Open(a, d.finallyStart, finallySize, "the finally block", false)) {
      pending_.clear();
      return false;
    }
    PushPending();
    a.data = std::move(d);
    return true;
  }

  // Every branch lands on the start of an action or at the end of its function body (or script).
  bool CheckBranches(std::uint32_t scriptEnd) {
    for (const Branch& b : branches_) {
      const Action& a = out_[b.action];
      // The get cannot throw: only jump and if records are put in branches_, and both store
      // BranchData.
      std::uint32_t target = std::get<BranchData>(a.data).target;
      // The end of the script is its End action, or the end of the bytes.
      std::uint32_t end = b.inFunction ? b.functionEnd : scriptEnd;
      // The second test matters for a script with an End action: a branch may also go to the very
      // end of the bytes, beyond that action.
      if (target == end || target == b.functionEnd) continue;
      // Records are added in rising offset order, which the binary search relies on.
      auto at = std::lower_bound(out_.begin(), out_.end(), target,
                                 [](const Action& x, std::uint32_t t) { return x.offset < t; });
      // lower_bound finds the first action at or after the target. For a target of 6 within a
      // record that covers bytes 4 to 8, it finds the action at 9, and the differing offset shows
      // that the branch lands inside a record.
      if (target > end || at == out_.end() || at->offset != target) {
        std::uint32_t offset = a.offset;  // Fail clears the list
        std::uint8_t code = a.code;
        return Fail(offset, code,
                    "it lands at byte " + std::to_string(target) + ", " +
                        (target > end ? "after the End action" : "inside a record"));
      }
    }
    return true;
  }

  std::span<const std::uint8_t> code_;
  ActionBlock kind_;
  std::vector<Action>& out_;
  DecodeError& error_;
  std::vector<Block> blocks_;
  // Blocks opened by the record being read; empty again before the next one.
  std::vector<Block> pending_;
  std::vector<Branch> branches_;
};

}  // namespace

bool DecodeActions(std::span<const std::uint8_t> code, ActionBlock block, std::vector<Action>& out,
                   DecodeError& error) {
  // Both outputs are reset first, so nothing from an earlier call remains and a successful one
  // leaves the error blank.
  out.clear();
  error = {};
  // Offsets in the actions and blocks are 32-bit. This refusal comes before any record is read, so
  // the error offset keeps its default.
  if (code.size() > 0xFFFFFFFFu) {
    error.reason = "the actions are larger than 4 GB";
    return false;
  }
  return Decoder(code, block, out, error).Run();
}

}  // namespace parlo::avm1
