// Compile errors carry file:line:column and say what is wrong.
#include <gtest/gtest.h>

#include <map>

#include "compiler.h"
#include "diagnostics.h"
#include "disassembler.h"

namespace {

asc::FileReader Files(std::map<std::string, std::string> files) {
  return [files](const std::string& path) -> std::optional<std::string> {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
}

std::string ErrorOf(const std::map<std::string, std::string>& files) {
  try {
    asc::CompileFiles({"t.as"}, asc::CompileOptions{}, Files(files));
  } catch (const asc::CompileError& e) {
    return e.what();
  }
  return "(compiled)";
}

struct ErrorCase {
  const char* source;
  const char* message;
};

TEST(AscErrors, MessagesNamePositionAndFault) {
  const ErrorCase cases[] = {
      {"var = 1;", "t.as:1:5: expected a variable name, found '='"},
      {"trace(\"abc", "t.as:1:7: unterminated string"},
      {"x = 1;\n  /* open", "t.as:2:3: unterminated comment"},
      {"x = 1 +;", "t.as:1:8: expected an expression, found ';'"},
      {"var a = 1 2;", "t.as:1:11: expected ';', found a number"},
      {"if (x) {\n  break;\n}", "t.as:2:3: break outside a loop or switch"},
      {"return 1;", "t.as:1:1: return outside a function"},
      {"while (1) { continue nowhere; }", "t.as:1:13: no enclosing statement is labelled 'nowhere'"},
      {"here: { continue here; }", "t.as:1:9: continue needs a loop, 'here' is not one"},
      {"1 = 2;", "t.as:1:3: the left side of '=' cannot be assigned to"},
      {"f()++;", "t.as:1:4: '++' needs a variable or a member"},
      {"trace(1, 2);", "t.as:1:6: trace() takes 1 argument"},
      {"s = \"\\u12\";", "t.as:1:6: \\u needs 4 hexadecimal digits"},
      {"s = \"a\\0\";", "t.as:1:7: a string cannot hold a NUL character"},
      {"x = 0x;", "t.as:1:5: hexadecimal number without digits"},
      {"x = 1e+;", "t.as:1:5: exponent without digits"},
      {"x = 3abc;", "t.as:1:5: invalid number"},
      {"x = a @ b;", "t.as:1:7: unexpected character '@'"},
      {"function f(a, a) {}", "t.as:1:15: duplicate parameter 'a'"},
      {"switch (1) { default: default: }", "t.as:1:23: a switch has only one default"},
      {"x = \"k\" in o;", "t.as:1:9: the 'in' operator is only supported in for-in"},
      {"for (var a = 1 in o) {}", "t.as:1:6: for-in declares exactly one variable without a value"},
      {"#bogus", "t.as:1:1: unknown directive #bogus"},
      {"function f() {\n#frame\n}", "t.as:2:1: #frame is only allowed at the top level"},
      {"#include missing", "t.as:1:1: #include needs a file name in quotes"},
      {"#include \"missing.as\"", "t.as:1:10: cannot read included file \"missing.as\""},
      {"delete 5;", "t.as:1:1: delete needs a variable or a member"},
      {"class A { function set x(v) {} }", "t.as:1:1: 'set x' needs a 'get x' member too"},
      {"class A extends B {}\nclass B extends A {}",
       "t.as:1:1: the classes of this frame extend each other in a circle"},
      {"function f() { class B {} }", "t.as:1:16: a class is declared at the top level only"},
      {"while (1) { try {} finally { break; } }", "t.as:1:30: break out of a finally block is not supported"},
      {"function f() {", "t.as:1:14: expected '}' at the end of the function, found end of input"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(ErrorOf({{"t.as", c.source}}), c.message) << c.source;
}

TEST(AscErrors, IncludedFilesReportTheirOwnPositions) {
  EXPECT_EQ(ErrorOf({{"t.as", "x = 1;\n#include \"lib/a.as\"\n"}, {"lib/a.as", "ok = 1;\nbad = ;"}}),
            "lib/a.as:2:7: expected an expression, found ';'");
  EXPECT_EQ(ErrorOf({{"t.as", "#include \"t.as\""}}), "t.as:1:10: \"t.as\" includes itself");
  EXPECT_EQ(ErrorOf({{"t.as", "#include \"a.as\""}, {"a.as", "#include \"t.as\""}}),
            "a.as:1:10: \"t.as\" includes itself");
}

TEST(AscErrors, DeepNestingIsAnErrorNotACrash) {
  EXPECT_NE(ErrorOf({{"t.as", "x = " + std::string(100000, '(') + "1;"}}).find("nesting too deep"),
            std::string::npos);
  EXPECT_NE(ErrorOf({{"t.as", std::string(100000, '{')}}).find("nesting too deep (more than 400 levels)"),
            std::string::npos);
  EXPECT_NE(ErrorOf({{"t.as", "x = " + std::string(100000, '!') + "1;"}}).find("nesting too deep"),
            std::string::npos);
  EXPECT_EQ(ErrorOf({{"t.as", "x = " + std::string(100, '(') + "1" + std::string(100, ')') + ";"}}),
            "(compiled)");
}

TEST(AscErrors, TooManyTemporariesAtTopLevel) {
  // Top-level code has four registers; five nested compound assignments to computed objects need more.
  EXPECT_EQ(ErrorOf({{"t.as", "f().a += g().b += h().c += k().d += m().e += 1;"}}),
            "t.as:1:40: expression too complex: out of registers (split it into several statements)");
}

// Malformed movies are reported, never read past their end.
TEST(AscDisassembler, RejectsBrokenMovies) {
  auto fails = [](std::vector<uint8_t> bytes) {
    try {
      asc::DisassembleSwf(bytes);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("(listed)");
  };
  EXPECT_EQ(fails({'F', 'W'}), "not a SWF file: shorter than its header");
  EXPECT_EQ(fails({'X', 'W', 'S', 8, 0, 0, 0, 0}), "not a SWF file (or LZMA-compressed): signature \"XWS\"");
  EXPECT_EQ(fails({'C', 'W', 'S', 8, 20, 0, 0, 0, 1, 2, 3}), "the compressed body is corrupt");
  // A DoAction whose Push runs past the end of the tag.
  std::vector<uint8_t> movie = {'F',  'W',  'S',  8,    0,    0,    0,    0,    0x00,
                                0x00, 0x0C, 0x01, 0x00, 0x03, 0x03, 0x96, 0x09, 0x00};
  EXPECT_EQ(fails(movie), "cut short inside an action");
}

TEST(AscDisassembler, ListsSpriteTags) {
  // A sprite (id 2, one frame) holding a DoAction with Stop, then End.
  std::vector<uint8_t> movie = {'F',  'W',  'S',  8,    0,    0,    0,    0,    0x00,
                                0x00, 0x0C, 0x01, 0x00, 0xCA, 0x09, 0x02, 0x00, 0x01,
                                0x00, 0x02, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(asc::DisassembleSwf(movie),
            "FWS version 8, 0x0 px, 12 fps, 1 frame, 0 bytes\n"
            "DefineSprite 2 (1 frame)\n"
            "  DoAction (2 bytes)\n"
            "  0000    Stop\n"
            "  0001    End\n"
            "  End\n"
            "End\n");
}

TEST(AscDisassembler, ListsFunctionsTryBlocksAndPoolStrings) {
  asc::CompileOptions options;
  options.movie.version = 8;
  std::vector<uint8_t> movie = asc::CompileFiles(
      {"t.as"}, options,
      Files(
          {{"t.as", "function f(a) { try { return a; } catch (e) { trace(e); } }\ntrace(\"x\" + \"x\");"}}));
  EXPECT_EQ(asc::DisassembleSwf(movie),
            "FWS version 8, 550x400 px, 12 fps, 1 frame, 93 bytes\n"
            "FileAttributes flags=0x00\n"
            "SetBackgroundColor #ffffff\n"
            "DoAction (55 bytes)\n"
            "  0000  ConstantPool 1: \"x\"\n"
            "  0007  DefineFunction2 \"f\" (r1:a) regs=3 flags=SuppressThis|SuppressArguments|SuppressSuper "
            "size=23\n"
            "  0016    Try try=6 catch(r2)=6\n"
            "  0021      Push r1\n"
            "  0026      Return\n"
            "  0027    catch\n"
            "  0027      Push r2\n"
            "  002c      Trace\n"
            "  002d    end try\n"
            "  002d  end function\n"
            "  002d  Push \"x\" \"x\"\n"
            "  0034  Add2\n"
            "  0035  Trace\n"
            "  0036  End\n"
            "ShowFrame (end of frame 1)\n"
            "End\n");
}

}  // namespace
