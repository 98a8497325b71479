/*
 * Builds action bytecode by hand from small byte helpers, runs it through DecodeActions and checks
 * the resulting records, or the reason for a refusal. Valid streams go through Decode and
 * malformed ones through Refusal, so each test states only its bytes and what it expects. Offsets
 * in the results count from the start of the whole stream, also for records inside function, try
 * and with blocks, which appear in the same flat list right after their header. The last test cuts
 * one valid stream at each length short of the whole.
 */
#include "engine/avm1/action_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace parlo::avm1 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One action record: the code, and for codes from 0x80 the length and the payload.
Bytes Rec(std::uint8_t code, const Bytes& payload = {}) {
  Bytes out{code};
  // Codes below 0x80 are a single byte, and a payload given for one is dropped. From 0x80 up the
  // length is written even when it is zero, so Rec(0x9E) makes three bytes.
  if (code >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(payload.size()));
    out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
    out.insert(out.end(), payload.begin(), payload.end());
  }
  return out;
}

// Strings are stored without a length and end at a zero byte, so Str("") is one zero byte and
// still counts as a string.
Bytes Str(const std::string& s) {
  Bytes out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

// Low byte first: 0x0105 becomes 05 01.
Bytes U16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }

// A braced part is a list of bytes, so {2} adds one byte of value 2, while Bytes(8, 0x06) in
// parentheses adds eight bytes.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A refusal is recorded as a failure but does not stop the test, so callers check the size of the
// list before they index it, unless the stream is a single known record.
std::vector<Action> Decode(const Bytes& code, ActionBlock block = ActionBlock::Script) {
  std::vector<Action> out;
  DecodeError error;
  EXPECT_TRUE(DecodeActions(code, block, out, error)) << error.reason;
  return out;
}

// Every refusal is also held to leave no actions behind, even when good records came before the
// bad one.
std::string Refusal(const Bytes& code, ActionBlock block = ActionBlock::Script) {
  std::vector<Action> out;
  DecodeError error;
  bool ok = DecodeActions(code, block, out, error);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(out.empty());
  return error.reason;
}

TEST(ActionDecoder, ReadsTheFrameAndLinkActionsOfVersions3And4) {
  // The GetURL2 byte 0x82 combines method 2, post, with the load-variables bit 0x80; 0x41 combines
  // method 1, get, with the load-target bit 0x40. In GotoFrame2, 0x03 means play and a scene bias
  // following, here 16; with 0x00 no bias is stored and it reads as 0.
  Bytes code = Cat({Rec(0x81, U16(7)), Rec(0x83, Cat({Str("http://a/"), Str("_blank")})),
                    Rec(0x8A, Cat({U16(3), {2}})), Rec(0x8B, Str("/clip")), Rec(0x8C, Str("intro")),
                    Rec(0x8D, {4}), Rec(0x9A, {0x82}), Rec(0x9A, {0x41}), Rec(0x9F, {0x03, 0x10, 0x00}),
                    Rec(0x9F, {0x00}), Rec(0x9E), Rec(0x06), Rec(0x00)});
  std::vector<Action> a = Decode(code);
  ASSERT_EQ(a.size(), 13u);
  EXPECT_EQ(std::get<GotoFrameData>(a[0].data).frame, 7);
  // One code byte, two for the length and two for the frame number.
  EXPECT_EQ(a[0].size, 5u);
  EXPECT_EQ(std::get<GetUrlData>(a[1].data).url, "http://a/");
  EXPECT_EQ(std::get<GetUrlData>(a[1].data).target, "_blank");
  EXPECT_EQ(std::get<WaitForFrameData>(a[2].data).frame, 3);
  EXPECT_EQ(std::get<WaitForFrameData>(a[2].data).skipCount, 2);
  EXPECT_EQ(std::get<NameData>(a[3].data).name, "/clip");
  EXPECT_EQ(std::get<NameData>(a[4].data).name, "intro");
  EXPECT_EQ(std::get<WaitForFrameData>(a[5].data).skipCount, 4);
  auto post = std::get<GetUrl2Data>(a[6].data);
  EXPECT_EQ(post.method, GetUrl2Data::Method::Post);
  EXPECT_TRUE(post.loadVariables);
  EXPECT_FALSE(post.loadTarget);
  auto get = std::get<GetUrl2Data>(a[7].data);
  EXPECT_EQ(get.method, GetUrl2Data::Method::Get);
  EXPECT_TRUE(get.loadTarget);
  EXPECT_FALSE(get.loadVariables);
  EXPECT_TRUE(std::get<GotoFrame2Data>(a[8].data).play);
  EXPECT_EQ(std::get<GotoFrame2Data>(a[8].data).sceneBias, 16);
  EXPECT_FALSE(std::get<GotoFrame2Data>(a[9].data).play);
  EXPECT_EQ(std::get<GotoFrame2Data>(a[9].data).sceneBias, 0);
  EXPECT_EQ(a[10].code, 0x9E);  // Call has a length field and no payload
  EXPECT_EQ(a[10].size, 3u);
  EXPECT_EQ(a[11].code, 0x06);
  EXPECT_EQ(a[11].size, 1u);
  // The End is one byte and last, so this holds only if every earlier record had its right size.
  EXPECT_EQ(a[12].offset + 1, code.size());
}

TEST(ActionDecoder, PushReadsEveryValueType) {
  // Each item is a type byte and then its value, with no item count: the decoder reads until the
  // payload is used up. The float 1.5 is 0x3FC00000 stored low byte first, and FE FF FF FF is -2
  // as a signed 32-bit integer.
  Bytes payload = Cat({{0},
                       Str("hi"),
                       {1, 0x00, 0x00, 0xC0, 0x3F},
                       {2},
                       {3},
                       {4, 3},
                       {5, 1},
                       // 1.5 as a double: the high word 0x3FF80000 first, then the low word.
                       {6, 0x00, 0x00, 0xF8, 0x3F, 0x00, 0x00, 0x00, 0x00},
                       {7, 0xFE, 0xFF, 0xFF, 0xFF},
                       {8, 200},
                       {9, 0x34, 0x12}});
  std::vector<Action> a = Decode(Rec(0x96, payload));
  ASSERT_EQ(a.size(), 1u);
  const auto& items = std::get<PushData>(a[0].data).items;
  ASSERT_EQ(items.size(), 10u);
  using T = PushItem::Type;
  EXPECT_EQ(items[0].type, T::String);
  EXPECT_EQ(items[0].text, "hi");
  EXPECT_EQ(items[1].type, T::Float);
  // 1.5 is exact in both float and double, so plain equality is enough here and for the double
  // below.
  EXPECT_EQ(items[1].number, 1.5);
  EXPECT_EQ(items[2].type, T::Null);
  EXPECT_EQ(items[3].type, T::Undefined);
  EXPECT_EQ(items[4].type, T::Register);
  EXPECT_EQ(items[4].index, 3);
  EXPECT_EQ(items[5].type, T::Boolean);
  EXPECT_EQ(items[5].number, 1);
  EXPECT_EQ(items[6].type, T::Double);
  EXPECT_EQ(items[6].number, 1.5);
  EXPECT_EQ(items[7].type, T::Integer);
  EXPECT_EQ(items[7].number, -2);
  EXPECT_EQ(items[8].type, T::Constant8);
  // 200 does not fit a signed byte, so this shows that the index is read as unsigned.
  EXPECT_EQ(items[8].index, 200);
  EXPECT_EQ(items[9].type, T::Constant16);
  EXPECT_EQ(items[9].index, 0x1234);
}

TEST(ActionDecoder, ConstantPoolStoreRegisterStrictModeAndUnknownCodes) {
  // The pool's count covers the empty string too, which keeps its place so that later indexes stay
  // right.
  Bytes code = Cat({Rec(0x88, Cat({U16(3), Str("a"), Str(""), Str("ccc")})), Rec(0x87, {2}), Rec(0x89, {1}),
                    Rec(0x77), Rec(0xC5, {1, 2, 3}), Rec(0x17)});
  std::vector<Action> a = Decode(code);
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(std::get<ConstantPoolData>(a[0].data).strings, (std::vector<std::string>{"a", "", "ccc"}));
  EXPECT_EQ(std::get<RegisterData>(a[1].data).reg, 2);
  EXPECT_EQ(std::get<ByteData>(a[2].data).value, 1);
  // Codes no version defines are kept with their size, so the player can step over them.
  EXPECT_EQ(a[3].code, 0x77);
  EXPECT_EQ(a[4].code, 0xC5);
  // Three bytes of code and length, and three of payload.
  EXPECT_EQ(a[4].size, 6u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(a[4].data));
  EXPECT_EQ(ActionName(0xC5), nullptr);
  EXPECT_STREQ(ActionName(0x8E), "DefineFunction2");
}

TEST(ActionDecoder, FunctionBodiesFollowTheirHeaderAndKeepTheirEnd) {
  // Seven bytes: five for the Push, one for the End and one for the Return.
  Bytes body2 = Cat({Rec(0x96, {4, 1}), Rec(0x00), Rec(0x3E)});  // an End inside a body ends no script
  // The version 2 header holds the name, the parameter count, the register count, the flags, a
  // register and name for each parameter, and the body size. The older header below has no
  // registers or flags, only parameter names.
  Bytes header2 =
      Cat({Str("add"), U16(2), {3}, U16(0x0105), {1}, Str("a"), {0}, Str("b"), U16(body2.size())});
  Bytes body1 = Rec(0x3E);
  Bytes header1 = Cat({Str(""), U16(1), Str("x"), U16(body1.size())});
  Bytes code = Cat({Rec(0x8E, header2), body2, Rec(0x9B, header1), body1, Rec(0x00), Rec(0x06)});
  std::vector<Action> a = Decode(code);
  // In order: the first function, its three body records, the second function, its Return, and the
  // script's End.
  ASSERT_EQ(a.size(), 7u);  // the Play after the script's End is not read
  const auto& f2 = std::get<FunctionData>(a[0].data);
  EXPECT_TRUE(f2.version2);
  EXPECT_EQ(f2.name, "add");
  EXPECT_EQ(f2.registerCount, 3);
  EXPECT_EQ(f2.flags,
            function_flags::PreloadThis | function_flags::PreloadArguments | function_flags::PreloadGlobal);
  ASSERT_EQ(f2.parameters.size(), 2u);
  EXPECT_EQ(f2.parameters[0].reg, 1);
  EXPECT_EQ(f2.parameters[0].name, "a");
  EXPECT_EQ(f2.parameters[1].reg, 0);
  EXPECT_EQ(f2.parameters[1].name, "b");
  // The body begins right after its header, at the same offset as the next record in the list.
  EXPECT_EQ(f2.bodyStart, a[1].offset);
  EXPECT_EQ(f2.bodySize, body2.size());
  EXPECT_EQ(a[2].code, 0x00);
  const auto& f1 = std::get<FunctionData>(a[4].data);
  EXPECT_FALSE(f1.version2);
  EXPECT_EQ(f1.name, "");
  ASSERT_EQ(f1.parameters.size(), 1u);
  EXPECT_EQ(f1.parameters[0].name, "x");
  EXPECT_EQ(a[6].code, 0x00);
}

TEST(ActionDecoder, TryAndWithBlocks) {
  // The three blocks have sizes 1, 2 and 1, and the catch block is two records long, so a start
  // worked out from the wrong size would not match.
  Bytes tryBlock = Rec(0x2A), catchBlock = Cat({Rec(0x17), Rec(0x17)}), finallyBlock = Rec(0x06);
  // The flags come first, then the three block sizes, then the catch variable: 0x03 announces a
  // catch and a finally and a variable by name, while 0x05 below announces a catch whose variable
  // is a register number.
  Bytes byName =
      Cat({{0x03}, U16(tryBlock.size()), U16(catchBlock.size()), U16(finallyBlock.size()), Str("e")});
  Bytes inRegister = Cat({{0x05}, U16(1), U16(1), U16(0), {2}});
  Bytes withBody = Rec(0x07);
  Bytes code = Cat({Rec(0x8F, byName), tryBlock, catchBlock, finallyBlock, Rec(0x8F, inRegister), Rec(0x2A),
                    Rec(0x17), Rec(0x94, U16(withBody.size())), withBody});
  std::vector<Action> a = Decode(code);
  ASSERT_EQ(a.size(), 10u);
  const auto& t = std::get<TryData>(a[0].data);
  EXPECT_TRUE(t.hasCatch);
  EXPECT_TRUE(t.hasFinally);
  EXPECT_FALSE(t.catchInRegister);
  EXPECT_EQ(t.catchName, "e");
  EXPECT_EQ(t.tryStart, a[1].offset);
  EXPECT_EQ(t.catchStart, a[2].offset);
  EXPECT_EQ(t.catchSize, 2u);
  // Try starts at record 1 and catch at 2, and the two catch records put the finally block at 4.
  EXPECT_EQ(t.finallyStart, a[4].offset);
  const auto& r = std::get<TryData>(a[5].data);
  EXPECT_TRUE(r.catchInRegister);
  EXPECT_FALSE(r.hasFinally);
  EXPECT_EQ(r.catchRegister, 2);
  const auto& w = std::get<WithData>(a[8].data);
  EXPECT_EQ(w.bodyStart, a[9].offset);
  EXPECT_EQ(w.bodySize, 1u);
}

// The offset counts from the end of the branch record, which is five bytes long. The cast keeps
// the bits of a negative offset: -11 is stored as F5 FF.
Bytes Branch(std::uint8_t code, std::int16_t offset) {
  return Rec(code, U16(static_cast<std::uint16_t>(offset)));
}

TEST(ActionDecoder, BranchesLandOnActionsOrTheEnd) {
  // 0: If +1 (over the Stop) | 5: Stop | 6: Jump -11 (back to the If) | 11: Jump +1 (to the End) |
  // 16: Play | 17: End
  Bytes code = Cat({Branch(0x9D, 1), Rec(0x07), Branch(0x99, -11), Branch(0x99, 1), Rec(0x06), Rec(0x00)});
  std::vector<Action> a = Decode(code);
  ASSERT_EQ(a.size(), 6u);
  // The target is the record's start plus 5 plus the offset: 0 + 5 + 1 is 6, then 6 + 5 - 11 is 0,
  // and 11 + 5 + 1 is 17.
  EXPECT_EQ(std::get<BranchData>(a[0].data).target, 6u);
  EXPECT_EQ(std::get<BranchData>(a[2].data).target, 0u);
  EXPECT_EQ(std::get<BranchData>(a[3].data).target, 17u);

  // Without an End the script ends with its bytes; a branch may land there.
  EXPECT_EQ(std::get<BranchData>(Decode(Branch(0x99, 0))[0].data).target, 5u);
  // Inside a function body a branch may land at the end of the body.
  Bytes body = Branch(0x99, 0);
  Bytes f = Cat({Rec(0x9B, Cat({Str("f"), U16(0), U16(body.size())})), body, Rec(0x06)});
  // The header takes 9 bytes and the body 5, so the branch lands at 14, the end of the body and
  // also the start of the Play after it.
  EXPECT_EQ(std::get<BranchData>(Decode(f)[1].data).target, f.size() - 1);
  EXPECT_EQ(std::get<BranchData>(Decode(body, ActionBlock::FunctionBody)[0].data).target, 5u);
}

struct Malformed {
  const char* name;
  Bytes code;
  // Matched as a substring, so a case may leave out the parts of the message it does not test.
  const char* reason;  // a part of the refusal
  ActionBlock block = ActionBlock::Script;
};

TEST(ActionDecoder, RefusesMalformedRecordsWithTheirReason) {
  Bytes fbody = Cat({Rec(0x06), Rec(0x06)});
  // Several cases fit the whole stream but not their enclosing block. The inner function header
  // uses 9 of the outer body's 10 bytes, leaving 1 for a body of 8, although 8 more bytes follow
  // in the stream. The branch out of a function body lands at byte 16, the end of the script,
  // which a branch of the script itself could reach.
  const Malformed cases[] = {
      {"length field cut",
       {0x96, 0x05},
       "Push (0x96) at byte 0: its length runs past the end of the actions"},
      {"payload past the end", Cat({Rec(0x06), {0x81, 0x05, 0x00, 0x01}}),
       "GotoFrame (0x81) at byte 1: its payload"},
      {"short GotoFrame", Rec(0x81, {1}), "the frame number is cut short"},
      {"URL without its zero", Rec(0x83, {'a', 'b'}), "GetURL (0x83) at byte 0: the URL or the target"},
      {"push string without its zero", Rec(0x96, {0, 'a'}), "item 1 runs past the end of the record"},
      {"push double cut", Rec(0x96, Cat({{2}, {6, 0, 0, 0, 0, 0, 0}})), "item 2 runs past"},
      {"push type 10", Rec(0x96, {10}), "item 1 has the unknown type 10"},
      {"constant pool short", Rec(0x88, Cat({U16(3), Str("a")})), "fewer than its 3 strings"},
      {"DefineFunction2 parameters short", Rec(0x8E, Cat({Str("f"), U16(2), {1}, U16(0), {1}, Str("a")})),
       "fewer than its 2 parameters"},
      {"function body past the end", Rec(0x9B, Cat({Str("f"), U16(0), U16(4)})),
       "the function body of 4 bytes runs past the end of the actions"},
      {"inner body past the outer body",
       Cat({Rec(0x9B, Cat({Str("f"), U16(0), U16(10)})), Rec(0x9B, Cat({Str("g"), U16(0), U16(8)})),
            Bytes(8, 0x06)}),
       "the function body of 8 bytes runs past the end of the function body"},
      {"record crossing a with block", Cat({Rec(0x94, U16(2)), Rec(0x87, {1})}),
       "StoreRegister (0x87) at byte 5: its length runs past the end of the with block"},
      {"try blocks past the end", Rec(0x8F, Cat({{1}, U16(0), U16(3), U16(0), Str("e")})),
       "the catch block of 3 bytes runs past"},
      {"scene bias missing", Rec(0x9F, {0x02}), "the scene bias is cut short"},
      {"branch into a record", Cat({Branch(0x99, 1), Rec(0x87, {1})}), "it lands at byte 6, inside a record"},
      {"branch before the start", Branch(0x9D, -6), "its offset -6 leaves the actions"},
      {"branch past the End", Cat({Branch(0x99, 1), Rec(0x00), Rec(0x06)}), "after the End action"},
      {"branch out of a function body",
       Cat({Rec(0x9B, Cat({Str("f"), U16(0), U16(5)})), Branch(0x99, 2), fbody}),
       "its offset 2 leaves the function body"},
      {"branch out of a lone body", Branch(0x99, 1), "leaves the function body", ActionBlock::FunctionBody},
  };
  for (const Malformed& c : cases) {
    std::string reason = Refusal(c.code, c.block);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
}

// Every prefix of a block that uses every kind of record is decoded or refused, never misread.
TEST(ActionDecoder, EveryPrefixOfAValidBlockIsDecodedOrRefused) {
  // The zero offset makes the branch land on the Return that follows it, so the branch is valid
  // once the body is complete.
  Bytes body =
      Cat({Rec(0x96, Cat({{0}, Str("s"), {6, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0}})), Branch(0x9D, 0), Rec(0x3E)});
  Bytes code = Cat({Rec(0x88, Cat({U16(1), Str("k")})),
                    Rec(0x8E, Cat({Str("f"), U16(1), {2}, U16(0), {1}, Str("a"), U16(body.size())})), body,
                    Rec(0x8F, Cat({{4}, U16(1), U16(0), U16(0), {1}})), Rec(0x2A), Rec(0x94, U16(1)),
                    Rec(0x07), Rec(0x9F, {2, 1, 0}), Rec(0x00)});
  // The whole block must decode first; otherwise a refused prefix would tell nothing about the
  // cut.
  ASSERT_FALSE(Decode(code).empty());
  for (std::size_t n = 0; n < code.size(); ++n) {
    Bytes prefix(code.begin(), code.begin() + n);
    std::vector<Action> out;
    DecodeError error;
    // A prefix may decode when the cut falls between records and outside any unfinished block; the
    // other cuts must be refused.
    if (DecodeActions(prefix, ActionBlock::Script, out, error)) {
      if (out.empty()) {
        // Nothing at all is a valid empty script, but a single byte must already give an action or
        // a refusal.
        EXPECT_EQ(n, 0u);
        continue;
      }
      const Action& last = out.back();
      EXPECT_LE(last.offset + last.size, n);
    } else {
      EXPECT_FALSE(error.reason.empty()) << n;
      // The reported offset must point at a byte that is there. No offset could meet this for an
      // empty prefix, so that one has to decode.
      EXPECT_LT(error.offset, n) << n;
    }
  }
}

}  // namespace
}  // namespace parlo::avm1
