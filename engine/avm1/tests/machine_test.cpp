// The interpreter on hand-assembled action blocks: each case runs one DoAction body on a
// one-frame movie's root and compares the trace lines.
#include "engine/avm1/machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/stage/stage.h"

namespace parlo::avm1 {
namespace {

// A tiny assembler: enough to write the cases below.
struct Code {
  std::vector<uint8_t> bytes;
  Code& Op(uint8_t code) {
    bytes.push_back(code);
    return *this;
  }
  Code& Record(uint8_t code, const std::vector<uint8_t>& payload) {
    bytes.push_back(code);
    bytes.push_back(uint8_t(payload.size()));
    bytes.push_back(uint8_t(payload.size() >> 8));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  Code& Str(const std::string& s) {
    std::vector<uint8_t> p{0};
    p.insert(p.end(), s.begin(), s.end());
    p.push_back(0);
    return Record(0x96, p);
  }
  Code& Int(int32_t v) {
    return Record(0x96, {7, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)});
  }
  Code& Reg(uint8_t r) { return Record(0x96, {4, r}); }
  Code& Jump(uint8_t code, int16_t offset) {
    return Record(code, {uint8_t(offset), uint8_t(uint16_t(offset) >> 8)});
  }
  // DefineFunction2 with one parameter in register 1 and `regs` registers.
  Code& Function2(const std::string& name, const Code& body, uint8_t regs = 2, uint16_t flags = 0x0A) {
    std::vector<uint8_t> p(name.begin(), name.end());
    p.push_back(0);
    p.insert(p.end(), {1, 0, regs, uint8_t(flags), uint8_t(flags >> 8), 1, 'x', 0});
    p.push_back(uint8_t(body.bytes.size()));
    p.push_back(uint8_t(body.bytes.size() >> 8));
    Record(0x8E, p);
    bytes.insert(bytes.end(), body.bytes.begin(), body.bytes.end());
    return *this;
  }
  Code& Trace() { return Op(0x26); }
};

std::vector<std::string> Traces(const Code& code, int version = 8) {
  auto movie = std::make_shared<swf::Movie>();
  movie->version = uint8_t(version);
  movie->frames.push_back(swf::Frame{});
  movie->body = code.bytes;
  movie->body.push_back(0);
  stage::Stage stage;
  Machine machine(stage);
  machine.SetTimeLimitMs(200);
  std::vector<std::string> lines;
  machine.SetTraceOutput([&](std::u16string_view t) { lines.emplace_back(t.begin(), t.end()); });
  stage.SetScriptHost(&machine);
  stage::MovieClip* root = stage.LoadLevel(0, movie);
  machine.RunBlock(movie->body, movie, root);
  stage.SetScriptHost(nullptr);
  return lines;
}

TEST(Avm1Machine, ArithmeticConversionsAndVersions) {
  // "1" + 2 joins; "3" - 1 subtracts; 1 == 1 is true from version 5 and 1 before.
  Code c;
  c.Str("1").Int(2).Op(0x47).Trace();
  c.Str("3").Int(1).Op(0x0B).Trace();
  c.Int(1).Int(1).Op(0x49).Trace();
  EXPECT_EQ(Traces(c), (std::vector<std::string>{"12", "2", "true"}));
  EXPECT_EQ(Traces(c, 4).back(), "1");
}

TEST(Avm1Machine, VariablesPathsAndScopes) {
  // A timeline variable, the same through "_root." and "/:" paths, and a `with` block.
  Code c;
  c.Str("a").Int(5).Op(0x1D);
  c.Str("_root.a").Op(0x1C).Trace();
  c.Str("/:a").Op(0x1C).Trace();
  c.Str("o").Str("v").Int(7).Int(1).Op(0x43).Op(0x1D);
  Code inner;
  inner.Str("v").Op(0x1C).Trace();
  c.Str("o").Op(0x1C).Record(0x94, {uint8_t(inner.bytes.size()), 0});
  c.bytes.insert(c.bytes.end(), inner.bytes.begin(), inner.bytes.end());
  c.Str("v").Op(0x1C).Trace();
  EXPECT_EQ(Traces(c), (std::vector<std::string>{"5", "5", "7", "undefined"}));
}

TEST(Avm1Machine, FunctionsRegistersAndClosures) {
  // function twice(x) { return x * 2 } with x in register 1.
  Code body;
  body.Reg(1).Int(2).Op(0x0C).Op(0x3E);
  Code c;
  c.Function2("twice", body);
  c.Int(21).Int(1).Str("twice").Op(0x3D).Trace();
  c.Int(1).Int(0).Str("twice").Op(0x3D).Trace();  // a missing argument is undefined
  EXPECT_EQ(Traces(c), (std::vector<std::string>{"42", "NaN"}));
}

TEST(Avm1Machine, ThrowReachesCatchAndFinallyRuns) {
  Code tryBlock, catchBlock, finallyBlock;
  tryBlock.Str("boom").Op(0x2A);
  catchBlock.Str("e").Op(0x1C).Trace();
  finallyBlock.Str("finally").Trace();
  std::vector<uint8_t> p{0x03, uint8_t(tryBlock.bytes.size()),     0, uint8_t(catchBlock.bytes.size()),
                         0,    uint8_t(finallyBlock.bytes.size()), 0, 'e',
                         0};
  Code c;
  c.Record(0x8F, p);
  for (const Code* b : {&tryBlock, &catchBlock, &finallyBlock})
    c.bytes.insert(c.bytes.end(), b->bytes.begin(), b->bytes.end());
  c.Str("after").Trace();
  EXPECT_EQ(Traces(c), (std::vector<std::string>{"boom", "finally", "after"}));
}

TEST(Avm1Machine, RunawayScriptsEndCleanly) {
  // Endless recursion and an endless loop each end the action list without a crash or a hang.
  Code body;
  body.Int(0).Int(1).Str("f").Op(0x3D).Op(0x3E);
  Code recursion;
  recursion.Function2("f", body).Int(0).Int(0).Str("f").Op(0x3D).Op(0x17).Str("not reached").Trace();
  EXPECT_TRUE(Traces(recursion).empty());
  Code loop;
  loop.Jump(0x99, -5);
  EXPECT_TRUE(Traces(loop).empty());
}

TEST(Avm1Machine, PropertyFlagsHideProtectAndKeep) {
  // o = {p: 1}; ASSetPropFlags(o, "p", 7): not enumerated, not deleted, not written.
  Code c;
  c.Str("o").Str("p").Int(1).Int(1).Op(0x43).Op(0x1D);
  c.Int(7).Str("p").Str("o").Op(0x1C).Int(3).Str("ASSetPropFlags").Op(0x3D).Op(0x17);
  c.Str("o").Op(0x1C).Str("p").Int(9).Op(0x4F);
  c.Str("o").Op(0x1C).Str("p").Op(0x3A).Trace();
  c.Str("o").Op(0x1C).Str("p").Op(0x4E).Trace();
  c.Str("o").Op(0x1C).Op(0x55).Str("end").Trace().Op(0x17);
  EXPECT_EQ(Traces(c), (std::vector<std::string>{"false", "1", "end"}));
}

TEST(Avm1Machine, NativeStateSurvivesCollection) {
  // The native state of built-ins (an XML tree, the shared objects) is traced: a collection
  // between two scripts keeps what they refer to.
  auto movie = std::make_shared<swf::Movie>();
  movie->version = 8;
  movie->frames.push_back(swf::Frame{});
  stage::Stage stage;
  Machine machine(stage);
  std::vector<std::string> lines;
  machine.SetTraceOutput([&](std::u16string_view t) { lines.emplace_back(t.begin(), t.end()); });
  stage.SetScriptHost(&machine);
  stage::MovieClip* root = stage.LoadLevel(0, movie);
  auto run = [&](const Code& c) {
    std::vector<uint8_t> code = c.bytes;
    code.push_back(0);
    machine.RunBlock(code, movie, root);
  };
  Code make;  // x = new XML("<a><b k='v'/></a>"); SharedObject.getLocal("g").data.n = 7; new XML(...)
  make.Str("x").Str("<a><b k='v'/></a>").Int(1).Str("XML").Op(0x40).Op(0x1D);
  make.Str("g").Int(1).Str("SharedObject").Op(0x1C).Str("getLocal").Op(0x52).Str("data").Op(0x4E);
  make.Str("n").Int(7).Op(0x4F);
  make.Str("<junk/>").Int(1).Str("XML").Op(0x40).Op(0x17);  // a document nobody keeps
  run(make);
  size_t before = stage.GetHeap().LiveCells();
  EXPECT_GT(stage.CollectGarbage(), 0u);  // the script's garbage goes, its results stay
  EXPECT_LT(stage.GetHeap().LiveCells(), before);
  Code use;  // trace(x.firstChild.firstChild.attributes.k); trace(SharedObject.getLocal("g").data.n);
  use.Str("x").Op(0x1C).Str("firstChild").Op(0x4E).Str("firstChild").Op(0x4E).Str("attributes").Op(0x4E);
  use.Str("k").Op(0x4E).Trace();
  use.Str("g").Int(1).Str("SharedObject").Op(0x1C).Str("getLocal").Op(0x52).Str("data").Op(0x4E);
  use.Str("n").Op(0x4E).Trace();
  run(use);
  stage.SetScriptHost(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"v", "7"}));
}

}  // namespace
}  // namespace parlo::avm1
