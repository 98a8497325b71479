/*
 * Turns a SWF file, or a bare run of AVM1 action bytes, into a text listing. A file is opened
 * first, then its tags are walked in order, and tags that hold script are passed to a lister that
 * prints one line per action with its offset. A sprite's tags go through the same walk one level
 * deeper. All of it writes to one shared stream, while each script block gets its own lister and
 * so its own constant pool. Truncated data throws std::runtime_error, and then no partial text is
 * returned.
 */
#include "disassembler.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/swf/swf_file.h"
#include "support/byte_reader.h"

namespace asc {
namespace {

// Built on the first call and shared afterwards. A code that is not in the map is still listed, as
// Unknown with its hex value, so a gap here costs only the name.
const std::map<int, const char*>& ActionNames() {
  static const std::map<int, const char*> names = {{0x00, "End"},
                                                   {0x04, "NextFrame"},
                                                   {0x05, "PrevFrame"},
                                                   {0x06, "Play"},
                                                   {0x07, "Stop"},
                                                   {0x08, "ToggleQuality"},
                                                   {0x09, "StopSounds"},
                                                   {0x0A, "Add"},
                                                   {0x0B, "Subtract"},
                                                   {0x0C, "Multiply"},
                                                   {0x0D, "Divide"},
                                                   {0x0E, "Equals"},
                                                   {0x0F, "Less"},
                                                   {0x10, "And"},
                                                   {0x11, "Or"},
                                                   {0x12, "Not"},
                                                   {0x13, "StringEquals"},
                                                   {0x14, "StringLength"},
                                                   {0x15, "StringExtract"},
                                                   {0x17, "Pop"},
                                                   {0x18, "ToInteger"},
                                                   {0x1C, "GetVariable"},
                                                   {0x1D, "SetVariable"},
                                                   {0x20, "SetTarget2"},
                                                   {0x21, "StringAdd"},
                                                   {0x22, "GetProperty"},
                                                   {0x23, "SetProperty"},
                                                   {0x24, "CloneSprite"},
                                                   {0x25, "RemoveSprite"},
                                                   {0x26, "Trace"},
                                                   {0x27, "StartDrag"},
                                                   {0x28, "EndDrag"},
                                                   {0x29, "StringLess"},
                                                   {0x2A, "Throw"},
                                                   {0x2B, "CastOp"},
                                                   {0x2C, "ImplementsOp"},
                                                   {0x30, "RandomNumber"},
                                                   {0x31, "MBStringLength"},
                                                   {0x32, "CharToAscii"},
                                                   {0x33, "AsciiToChar"},
                                                   {0x34, "GetTime"},
                                                   {0x35, "MBStringExtract"},
                                                   {0x36, "MBCharToAscii"},
                                                   {0x37, "MBAsciiToChar"},
                                                   {0x3A, "Delete"},
                                                   {0x3B, "Delete2"},
                                                   {0x3C, "DefineLocal"},
                                                   {0x3D, "CallFunction"},
                                                   {0x3E, "Return"},
                                                   {0x3F, "Modulo"},
                                                   {0x40, "NewObject"},
                                                   {0x41, "DefineLocal2"},
                                                   {0x42, "InitArray"},
                                                   {0x43, "InitObject"},
                                                   {0x44, "TypeOf"},
                                                   {0x45, "TargetPath"},
                                                   {0x46, "Enumerate"},
                                                   {0x47, "Add2"},
                                                   {0x48, "Less2"},
                                                   {0x49, "Equals2"},
                                                   {0x4A, "ToNumber"},
                                                   {0x4B, "ToString"},
                                                   {0x4C, "PushDuplicate"},
                                                   {0x4D, "StackSwap"},
                                                   {0x4E, "GetMember"},
                                                   {0x4F, "SetMember"},
                                                   {0x50, "Increment"},
                                                   {0x51, "Decrement"},
                                                   {0x52, "CallMethod"},
                                                   {0x53, "NewMethod"},
                                                   {0x54, "InstanceOf"},
                                                   {0x55, "Enumerate2"},
                                                   {0x60, "BitAnd"},
                                                   {0x61, "BitOr"},
                                                   {0x62, "BitXor"},
                                                   {0x63, "BitLShift"},
                                                   {0x64, "BitRShift"},
                                                   {0x65, "BitURShift"},
                                                   {0x66, "StrictEquals"},
                                                   {0x67, "Greater"},
                                                   {0x68, "StringGreater"},
                                                   {0x69, "Extends"},
                                                   {0x81, "GotoFrame"},
                                                   {0x83, "GetURL"},
                                                   {0x87, "StoreRegister"},
                                                   {0x88, "ConstantPool"},
                                                   {0x8A, "WaitForFrame"},
                                                   {0x8B, "SetTarget"},
                                                   {0x8C, "GoToLabel"},
                                                   {0x8D, "WaitForFrame2"},
                                                   {0x8E, "DefineFunction2"},
                                                   {0x8F, "Try"},
                                                   {0x94, "With"},
                                                   {0x96, "Push"},
                                                   {0x99, "Jump"},
                                                   {0x9A, "GetURL2"},
                                                   {0x9B, "DefineFunction"},
                                                   {0x9D, "If"},
                                                   {0x9E, "Call"},
                                                   {0x9F, "GotoFrame2"}};
  return names;
}

// Being named here does not mean being decoded: DefineShape has no case in ListTags, so only its
// byte count is shown. A tag that is not in the map prints as Tag and its number.
const std::map<int, const char*>& TagNames() {
  static const std::map<int, const char*> names = {
      {0, "End"},           {1, "ShowFrame"},     {2, "DefineShape"},     {9, "SetBackgroundColor"},
      {12, "DoAction"},     {26, "PlaceObject2"}, {39, "DefineSprite"},   {43, "FrameLabel"},
      {59, "DoInitAction"}, {65, "ScriptLimits"}, {69, "FileAttributes"}, {77, "Metadata"},
      {82, "DoABC"}};
  return names;
}

// The shared byte reader, with the disassembler's error style: a read past the end throws,
// naming what was being read.
class Reader {
 public:
  // Takes the bytes as a view, so the buffer behind data has to stay alive while the reader is in
  // use.
  Reader(const uint8_t* data, size_t size) : r_(std::span<const uint8_t>(data, size)) {}
  size_t pos() const { return r_.Position(); }
  size_t left() const { return r_.Remaining(); }
  // Checks without consuming anything. Comparing with the bytes left, not adding k to the
  // position, means a huge k cannot overflow the test.
  void Need(size_t k, const char* what) const {
    if (left() < k) throw std::runtime_error(std::string("cut short inside ") + what);
  }
  // The read comes first and the check second: Checked looks at the reader's state after the
  // attempt, so a failed read throws before its value can be used.
  uint8_t U8(const char* what) { return Checked(r_.U8(), what); }
  uint16_t U16(const char* what) { return Checked(r_.U16(), what); }
  uint32_t U32(const char* what) { return Checked(r_.U32(), what); }
  // The result is a copy, so it does not depend on the buffer once it has been returned.
  std::string String(const char* what) {
    std::string_view s = r_.CString();
    if (!r_.Ok()) throw std::runtime_error(std::string("unterminated string inside ") + what);
    return std::string(s);
  }
  // Does not advance and does not check how much is left; call Need before using the pointer and
  // Skip afterwards, as List does.
  const uint8_t* Here() const { return r_.Rest().data(); }
  void Skip(size_t k, const char* what) {
    Need(k, what);
    r_.Skip(k);
  }

 private:
  template <class T>
  T Checked(T v, const char* what) {
    if (!r_.Ok()) throw std::runtime_error(std::string("cut short inside ") + what);
    return v;
  }
  parlo::ByteReader r_;
};

// Keeps any string on one listing line by escaping line breaks and other control bytes. The loop
// uses unsigned char so that bytes from 0x80 up are not taken for negative values below 0x20; they
// pass through unchanged, which leaves UTF-8 text intact.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The width is a minimum, padded with zeros: 0x2a at width 4 gives 002a, while 0x12345 at width 4
// gives all five digits.
std::string Hex(size_t v, int width) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%0*zx", width, v);
  return buf;
}

// Finds the shortest text that reads back as the same double by trying one more digit each time,
// so 0.1 prints as 0.1. Seventeen digits are enough for any finite double. NaN never equals
// itself, so it runs through all the rounds and keeps the last text.
std::string NumberText(double d) {
  char buf[32];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  std::string s = buf;
  // A 3 becomes 3.0, while 100 is already 1e+02 after the first round and stays so. The n in the
  // set keeps nan and inf from gaining a .0 ending.
  if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // tell doubles from integers
  return s;
}

// Bit i selects names[i], so the order of the array is part of the format. For example, 0x0005 has
// bits 0 and 2 set and gives PreloadThis|PreloadArguments. Bits above the ninth are not shown.
std::string FunctionFlags(uint16_t f) {
  static const char* names[] = {"PreloadThis",       "SuppressThis",  "PreloadArguments",
                                "SuppressArguments", "PreloadSuper",  "SuppressSuper",
                                "PreloadRoot",       "PreloadParent", "PreloadGlobal"};
  std::string out;
  for (int i = 0; i < 9; ++i)
    if (f & (1 << i)) out += (out.empty() ? "" : "|") + std::string(names[i]);
  return out.empty() ? "0" : out;
}

// Lists one block of actions. The constant pool is kept between actions because a Push names its
// strings by index into the pool read before it, so actions must be listed from the start and in
// order.
class ActionLister {
 public:
  explicit ActionLister(std::ostringstream& out) : out_(out) {}

  // Makes one flat pass over the bytes. Function, try and with bodies are not listed by recursion
  // but met by the same loop, so every offset counts from the start of data and can be compared
  // directly with the jump targets.
  void List(const uint8_t* data, size_t size, int indent) {
    Reader r(data, size);
    // Block ends (functions, try parts, with) by offset, to indent their bodies.
    struct BlockEnd {
      // Counted from the start of the actions, like the printed offsets.
      size_t at;
      std::string text;
      bool reopen;  // a try part that starts the next part at the same depth
    };
    // Used as a stack with the innermost block last. Only the last entry is tested for closing, so
    // where several are pushed together the outermost must go first.
    std::vector<BlockEnd> ends;
    // Closes every block that ends at or before pos, innermost first. The test is >= because a
    // faulty size can put a block's end in the middle of an action; the block then closes at the
    // next action instead of staying open.
    auto closeBlocks = [&](size_t pos) {
      while (!ends.empty() && pos >= ends.back().at) {
        indent -= 2;
        Line(pos, indent, ends.back().text);
        // The line for the next try part stands at the depth of the Try line, and the body after
        // it goes back in.
        if (ends.back().reopen) indent += 2;
        ends.pop_back();
      }
    };
    while (r.left() > 0) {
      // Must run before the action is read, so that the closing lines appear above the first
      // action outside the block. An empty body closes here at once.
      closeBlocks(r.pos());
      size_t at = r.pos();
      uint8_t code = r.U8("an action");
      // Codes below 0x80 are a single byte. The others carry a 16-bit operand length, which is
      // what lets the loop step over an action it does not know.
      uint16_t length = code >= 0x80 ? r.U16("an action header") : 0;
      r.Need(length, "an action");
      // Operands get a reader of their own, limited to the declared length, so a wrong count or a
      // missing terminator throws instead of eating into the next action. Operand bytes that no
      // case reads are passed over.
      Reader a(r.Here(), length);
      r.Skip(length, "an action");
      auto name = ActionNames().find(code);
      std::string text = name == ActionNames().end() ? "Unknown 0x" + Hex(code, 2) : name->second;
      // Jump distances and body sizes both count from the end of the action record, not from its
      // start.
      size_t next = r.pos();
      switch (code) {
        case 0x88: {
          uint16_t count = a.U16("ConstantPool");
          // A new pool replaces the old one entirely; indexes never carry over.
          pool_.clear();
          text += " " + std::to_string(count) + ":";
          for (uint16_t i = 0; i < count; ++i) {
            pool_.push_back(a.String("ConstantPool"));
            text += " " + Quote(pool_.back());
          }
          break;
        }
        case 0x96:
          while (a.left() > 0) text += " " + PushValue(a);
          break;
        case 0x99:
        case 0x9D: {
          // The distance is signed, so backward jumps work: with next at 0x0010, a stored 0xFFFB
          // means -5 and prints 000b.
          int16_t rel = static_cast<int16_t>(a.U16("a jump"));
          text += " -> " + Hex(next + rel, 4);
          break;
        }
        case 0x87:
          text += " r" + std::to_string(a.U8("StoreRegister"));
          break;
        case 0x81:
          text += " " + std::to_string(a.U16("GotoFrame"));
          break;
        case 0x8C:
        case 0x8B:
          text += " " + Quote(a.String("a label"));
          break;
        case 0x83: {
          std::string url = a.String("GetURL");
          text += " " + Quote(url) + " " + Quote(a.String("GetURL"));
          break;
        }
        case 0x9A:
          text += " flags=" + std::to_string(a.U8("GetURL2"));
          break;
        case 0x9F:
          // Only the lowest bit of the flags byte is listed.
          text += " play=" + std::to_string(a.U8("GotoFrame2") & 1);
          break;
        case 0x9B:
        case 0x8E: {
          std::string fname = a.String("a function");
          uint16_t count = a.U16("a function");
          std::string params;
          int regs = 0;
          uint16_t flags = 0;
          // The register count and flags exist only in DefineFunction2 and sit between the
          // parameter count and the parameters, so they have to be read here.
          if (code == 0x8E) {
            regs = a.U8("DefineFunction2");
            flags = a.U16("DefineFunction2");
          }
          for (uint16_t i = 0; i < count; ++i) {
            if (i) params += ", ";
            if (code == 0x8E) {
              int reg = a.U8("DefineFunction2");
              std::string p = a.String("DefineFunction2");
              // Register 0 means that the parameter has no register and is shown by name alone;
              // register 2 with the name x prints as r2:x.
              params += reg ? "r" + std::to_string(reg) + ":" + p : p;
            } else {
              params += a.String("DefineFunction");
            }
          }
          // The body follows the record and is not part of its length, so r already stands at the
          // body's first action.
          uint16_t body = a.U16("a function");
          text += " " + Quote(fname) + " (" + params + ")";
          if (code == 0x8E) text += " regs=" + std::to_string(regs) + " flags=" + FunctionFlags(flags);
          text += " size=" + std::to_string(body);
          // Printed before the indent grows, so the header stays at the outer depth. The continue
          // below then skips the shared Line call, which would print it twice.
          Line(at, indent, text);
          ends.push_back({next + body, "end function", false});
          indent += 2;
          continue;
        }
        case 0x8F: {
          uint8_t flags = a.U8("Try");
          // The three sizes are stored in this order, and separate declarators are evaluated from
          // left to right.
          uint16_t trySize = a.U16("Try"), catchSize = a.U16("Try"), finallySize = a.U16("Try");
          // The catch target is present in the record even without a catch part, so it is read
          // regardless of flag 1. Flag 4 says whether it is a register number or a name.
          std::string target = (flags & 4) ? "r" + std::to_string(a.U8("Try")) : Quote(a.String("Try"));
          text += std::string(" try=") + std::to_string(trySize);
          if (flags & 1) text += " catch(" + target + ")=" + std::to_string(catchSize);
          if (flags & 2) text += " finally=" + std::to_string(finallySize);
          Line(at, indent, text);
          // With next at 0x20 and sizes 10, 6 and 4, catch starts at 0x2a, finally at 0x30, and
          // the whole ends at 0x34. The entries go in from last to first so that the nearest is on
          // top of the stack.
          size_t end = next + trySize + catchSize + finallySize;
          ends.push_back({end, "end try", false});
          if (flags & 2) ends.push_back({next + trySize + catchSize, "finally", true});
          if (flags & 1) ends.push_back({next + trySize, "catch", true});
          // One step is enough for up to three entries, since the catch and finally entries
          // restore the indent they take away.
          indent += 2;
          continue;
        }
        case 0x94: {
          uint16_t size16 = a.U16("With");
          text += " size=" + std::to_string(size16);
          Line(at, indent, text);
          ends.push_back({next + size16, "end with", false});
          indent += 2;
          continue;
        }
        default:
          break;
      }
      Line(at, indent, text);
    }
    // The loop stops before it can close blocks that end exactly at the last byte, so they are
    // closed here.
    closeBlocks(r.pos());
    // A size that reaches beyond the data is reported in the listing rather than thrown, since
    // every action present could still be read.
    if (!ends.empty()) Line(r.pos(), indent, "(a block runs past the end of the actions)");
  }

 private:
  // The offset comes before the indent, so the offsets form a straight column at any nesting
  // depth.
  void Line(size_t at, int indent, const std::string& text) {
    out_ << "  " << Hex(at, 4) << "  " << std::string(indent, ' ') << text << "\n";
  }

  // Reads one type byte and the value behind it. A Push may hold several values, and the caller
  // repeats this until the record is used up.
  std::string PushValue(Reader& a) {
    uint8_t type = a.U8("Push");
    switch (type) {
      case 0:
        return Quote(a.String("Push"));
      case 1: {
        uint32_t bits = a.U32("Push");
        float f;
        std::memcpy(&f, &bits, 4);
        // The suffix marks single precision. The value is widened to double first, so a float 0.1
        // shows what it really holds: 0.10000000149011612f.
        return NumberText(f) + "f";
      }
      case 2:
        return "null";
      case 3:
        return "undefined";
      case 4:
        return "r" + std::to_string(a.U8("Push"));
      case 5:
        return a.U8("Push") ? "true" : "false";
      case 6: {
        // The high half of a double comes first, though each half is little-endian by itself. For
        // 1.0, hi is 0x3FF00000 and lo is 0. Reading the eight bytes as one little-endian number
        // would swap the halves.
        uint64_t hi = a.U32("Push"), lo = a.U32("Push");
        uint64_t bits = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, 8);
        return NumberText(d);
      }
      case 7:
        // The cast makes the value signed, so 0xFFFFFFFF prints as -1.
        return std::to_string(static_cast<int32_t>(a.U32("Push")));
      case 8:
      case 9: {
        // The two types differ only in the width of the index: one byte for type 8, two for type
        // 9.
        size_t index = type == 8 ? a.U8("Push") : a.U16("Push");
        // An index outside the pool, or any index before a pool has been read, is shown as a
        // number with a question mark, and the listing goes on.
        if (index >= pool_.size()) return "pool[" + std::to_string(index) + "]?";
        return Quote(pool_[index]);
      }
      default:
        // The size of an unknown type is not known either, so the start of the next value cannot
        // be found and the listing has to stop.
        throw std::runtime_error("unknown Push value type " + std::to_string(type));
    }
  }

  std::ostringstream& out_;
  // Strings of the latest ConstantPool, empty until one is met.
  std::vector<std::string> pool_;
};

// The tags of the movie (depth 0) or of a sprite (depth 1: tags inside DefineSprite).
void ListTags(std::ostringstream& out, std::span<const uint8_t> tags, int depth) {
  std::string pad(depth * 2, ' ');
  // Local to each call, so a sprite's frames are numbered from 1 apart from the movie's.
  int frame = 1;
  parlo::swf::TagWalker walker(tags);
  parlo::swf::TagRecord record;
  while (walker.Next(record)) {
    int code = record.code;
    size_t len = record.length;
    // Holds the tag's body alone, which bounds the reads below to this tag and makes offsets start
    // at 0.
    std::vector<uint8_t> tag(tags.begin() + record.offset, tags.begin() + record.offset + len);
    auto name = TagNames().find(code);
    out << pad << (name == TagNames().end() ? "Tag" + std::to_string(code) : std::string(name->second));
    Reader t(tag.data(), tag.size());
    switch (code) {
      case 0:
        break;
      case 1:
        out << " (end of frame " << frame++ << ")";
        break;
      case 9:
        // The next line indexes the bytes directly, past the reader's own checks, so the length
        // has to be tested first. Bytes FF 80 00 print as ff8000.
        t.Need(3, "SetBackgroundColor");
        out << " #" << Hex((tag[0] << 16) | (tag[1] << 8) | tag[2], 6);
        break;
      case 43:
        out << " " << Quote(t.String("FrameLabel"));
        break;
      case 65: {
        int recursion = t.U16("ScriptLimits");
        out << " recursion=" << recursion << " timeout=" << t.U16("ScriptLimits") << "s";
        break;
      }
      case 69:
        out << " flags=0x" << Hex(t.U32("FileAttributes"), 2);
        break;
      case 12:
        out << " (" << len << " bytes)\n";
        // A fresh lister for each tag, so a pool from an earlier script cannot supply names to
        // this one.
        ActionLister(out).List(tag.data(), tag.size(), depth * 2);
        continue;
      case 59: {
        int sprite = t.U16("DoInitAction");
        out << " sprite " << sprite << " (" << len << " bytes)\n";
        // Steps over the sprite id so that offsets count from the first action. The U16 read above
        // has already thrown for a body under two bytes, so the subtraction cannot wrap.
        ActionLister(out).List(tag.data() + 2, tag.size() - 2, depth * 2);
        continue;
      }
      case 39: {
        int sprite = t.U16("DefineSprite");
        int frames = t.U16("DefineSprite");
        out << " " << sprite << " (" << frames << " frame" << (frames == 1 ? "" : "s") << ")";
        if (depth > 0) break;  // sprites do not nest; do not follow a file that says they do
        out << "\n";
        // Skips the id and frame count just read; those reads also guarantee the four bytes that
        // subspan needs. The span points into tag, which outlives the call.
        ListTags(out, std::span(tag).subspan(4), depth + 1);
        continue;
      }
      default:
        out << " (" << len << " bytes)";
        break;
    }
    out << "\n";
    // The break statements above only leave the switch, so the End tag needs its own test to stop
    // the walk. Anything after it is not listed.
    if (code == 0) break;
  }
  // The loop ends the same way for a complete list and a broken one, so the walker is asked which
  // it was.
  if (walker.CutShort()) throw std::runtime_error("cut short inside a tag");
}

}  // namespace

// Offsets count from the start of the vector, and an empty vector gives an empty string.
std::string DisassembleActions(const std::vector<uint8_t>& actions) {
  std::ostringstream out;
  ActionLister(out).List(actions.data(), actions.size(), 0);
  return out.str();
}

// Every error from opening is turned into an exception before the file object is touched. The
// header line is written next, then the tags.
std::string DisassembleSwf(const std::vector<uint8_t>& file) {
  using parlo::swf::OpenError;
  auto opened = parlo::swf::OpenSwf(file, parlo::swf::BodyRule::KeepWhatInflates);
  switch (opened.error) {
    case OpenError::None:
      break;
    case OpenError::ShorterThanHeader:
      throw std::runtime_error("not a SWF file: shorter than its header");
    case OpenError::NotAMovie:
      throw std::runtime_error("not a SWF file (or LZMA-compressed): signature " +
                               Quote(std::string(file.begin(), file.begin() + 3)));
    case OpenError::DoesNotInflate:
      throw std::runtime_error("the compressed body is corrupt");
    case OpenError::HeaderCutShort:
      throw std::runtime_error("cut short inside the header");
    default:
      throw std::runtime_error(opened.reason);
  }
  // Valid only because each case other than None has thrown.
  const parlo::swf::SwfFile& f = *opened.file;
  const parlo::swf::Rect& rect = f.frameRect;
  int frames = f.frameCount;
  std::ostringstream out;
  // Sizes are stored in twips, 20 to a pixel, so 11000 prints as 550. The frame rate is 8.8 fixed
  // point: 0x1880 is 6272, and divided by 256 gives 24.5. The byte count is the length the file
  // declares, not the size of the input.
  out << (f.compression == parlo::swf::Compression::Zlib ? "CWS" : "FWS") << " version " << int(f.version)
      << ", " << rect.WidthTwips() / 20.0 << "x" << rect.HeightTwips() / 20.0 << " px, "
      << f.frameRate / 256.0 << " fps, " << frames << " frame" << (frames == 1 ? "" : "s") << ", "
      << f.declaredLength << " bytes\n";
  ListTags(out, f.Tags(), 0);
  return out.str();
}

}  // namespace asc
