// Compile errors carry file:line:column and say what is wrong.
#include <gtest/gtest.h>

#include <map>

#include "compiler.h"
#include "diagnostics.h"
#include "disassembler.h"

namespace {

// Stands in for the disk. The map is captured by value, so the returned reader can outlive the
// argument. Lookup is by exact spelling: "./t.as" and "t.as" are two entries, which is why the
// include tests list each spelling separately.
asc::FileReader Files(std::map<std::string, std::string> files) {
  return [files](const std::string& path) -> asc::FileText {
    auto it = files.find(path);
    if (it == files.end()) return {std::nullopt, "No such file or directory"};
    return {it->second, ""};
  };
}

// Compiles t.as from the map and turns the outcome into one comparable string. Only CompileError
// is caught, so an exception of an unrelated type reaches the test framework and fails the test.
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
  // Columns count from 1. In `var a = 1 2;` the error is at the stray 2 in column 11, not at the
  // gap where the semicolon is missing. An open string or comment is reported at its first
  // character, not at the end of input, and the missing brace of `function f() {` at column 14,
  // where the opening brace stands.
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
      {"#include \"missing.as\"",
       "t.as:1:10: cannot read included file \"missing.as\": No such file or directory"},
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

// Constructs of other dialects are named as not supported, not reported as syntax errors.
TEST(AscErrors, ConstructsTheLanguageLacksAreNamed) {
  // Many of these depend on where the token stands: a slash is reported only where an expression
  // should start. `/=/` is a case of its own because it begins with the division assignment
  // operator. In `(a) => a` the error lands on the arrow in column 13, as the part before it also
  // reads as a parenthesized expression.
  const ErrorCase cases[] = {
      {"var r = /ab+c/i;",
       "t.as:1:9: regular expression literals are not supported (the player has no RegExp)"},
      {"if (/x/.test(s)) {}",
       "t.as:1:5: regular expression literals are not supported (the player has no RegExp)"},
      {"f(/=/);", "t.as:1:3: regular expression literals are not supported (the player has no RegExp)"},
      {"var x = <a/>;", "t.as:1:9: XML literals are not supported"},
      {"var f = (a) => a;", "t.as:1:13: arrow functions are not supported; write a function expression"},
      {"function f(...rest) {}",
       "t.as:1:12: rest parameters and spread ('...') are not supported; use arguments or apply"},
      {"f(...args);",
       "t.as:1:3: rest parameters and spread ('...') are not supported; use arguments or apply"},
      {"x = a?.b;", "t.as:1:6: optional chaining ('?.') is not supported"},
      {"x = a ?? b;", "t.as:1:7: the ?? operator is not supported; use a conditional expression"},
      {"x = 2 ** 3;", "t.as:1:7: the '**' operator is not supported; use Math.pow"},
      {"x = `a${b}`;", "t.as:1:5: template strings are not supported; use quotes and '+'"},
      {"if (x is Number) {}", "t.as:1:7: the 'is' operator is not supported; use instanceof"},
      {"y = x as String;", "t.as:1:7: the 'as' operator is not supported"},
      {"const k = 1;", "t.as:1:1: 'const' is not supported; use var"},
      {"let k = 1;", "t.as:1:1: 'let' is not supported; use var"},
      {"package a.b { class C {} }",
       "t.as:1:1: package blocks are not supported; name the package in the class: class a.b.Name"},
      {"interface I { function f(); }", "t.as:1:1: interface declarations are not supported"},
      {"for each (var v in o) {}", "t.as:1:5: 'for each' is not supported; use for-in"},
      {"function f(a = 1) {}", "t.as:1:14: default parameter values are not supported; test for undefined"},
      {"try {} catch (e:Error) {} catch (e) {}",
       "t.as:1:27: one catch block per try is supported; test the error with instanceof"},
      {"on (release) { play(); }",
       "t.as:1:1: on() handlers belong to buttons and clips placed by hand; assign a function to onPress, "
       "onEnterFrame and the like instead"},
      {"tellTarget(\"/a\") { stop(); }", "t.as:1:1: tellTarget is not supported; use with"},
      {"class A { override function f() {} }",
       "t.as:1:11: 'override' is not supported; a method of the same name overrides"},
      {"class A { [Inspectable] var v; }", "t.as:1:11: metadata ('[Name]') is not supported"},
      {"#initclip", "t.as:1:1: #initclip is not supported (no DoInitAction)"},
  };
  // The source after the loop has a line break behind `let`; without it, `let x` would be taken
  // for a declaration and rejected by UnsupportedStatement.
  for (const ErrorCase& c : cases) EXPECT_EQ(ErrorOf({{"t.as", c.source}}), c.message) << c.source;
  // The same words stay names where a name can stand, and "a?.5:b" is a conditional.
  EXPECT_EQ(ErrorOf({{"t.as", "var is = 1, as = 2, let = 3, each = 4;\nlet\nx = a?.5:b; x = a / b / c;"}}),
            "(compiled)");
}

TEST(AscErrors, ImportsAreCheckedWhereTheyStand) {
  const ErrorCase cases[] = {
      {"function f() { import flash.geom.Point; }",
       "t.as:1:16: an import belongs at the top level of a frame's script"},
      {"import no.such.*;",
       "t.as:1:1: import no.such.* names no class of the player or of this program; import each class by its "
       "full name"},
      {"import a.Point;\nimport b.Point;", "t.as:2:1: 'Point' is already imported as a.Point"},
      {"class a.Point {}\nimport flash.geom.*;\nimport a.*;\nx = new Point();",
       "t.as:4:9: 'Point' could be flash.geom.Point or a.Point; import the one meant by its full name"},
  };
  for (const ErrorCase& c : cases) EXPECT_EQ(ErrorOf({{"t.as", c.source}}), c.message) << c.source;
  // A name imported by its full name wins over the same name from a package import.
  EXPECT_EQ(ErrorOf({{"t.as",
                      "class a.Point {}\nimport flash.geom.*;\nimport a.*;\nimport a.Point;\n"
                      "x = new Point();"}}),
            "(compiled)");
}

TEST(AscErrors, IncludedFilesReportTheirOwnPositions) {
  EXPECT_EQ(ErrorOf({{"t.as", "x = 1;\n#include \"lib/a.as\"\n"}, {"lib/a.as", "ok = 1;\nbad = ;"}}),
            "lib/a.as:2:7: expected an expression, found ';'");
  EXPECT_EQ(ErrorOf({{"t.as", "#include \"t.as\""}}), "t.as:1:10: \"t.as\" includes itself");
  EXPECT_EQ(ErrorOf({{"t.as", "#include \"a.as\""}, {"a.as", "#include \"t.as\""}}),
            "a.as:1:10: \"t.as\" includes itself");
  // Other spellings of a file already being read.
  EXPECT_EQ(ErrorOf({{"t.as", "#include \"./t.as\""}, {"./t.as", ""}}),
            "t.as:1:10: \"./t.as\" includes itself");
  // An include is resolved against the directory of the file holding it, so `../t.as` in sub/a.as
  // becomes sub/../t.as. That spelling has its own entry, so the outcome cannot be a missing-file
  // error.
  EXPECT_EQ(
      ErrorOf({{"t.as", "#include \"sub/a.as\""}, {"sub/a.as", "#include \"../t.as\""}, {"sub/../t.as", ""}}),
      "sub/a.as:1:10: \"sub/../t.as\" includes itself");
  // A file included twice side by side is no loop.
  EXPECT_EQ(
      ErrorOf({{"t.as", "#include \"a.as\"\n#include \"./a.as\""}, {"a.as", "x = 1;"}, {"./a.as", "y = 2;"}}),
      "(compiled)");
}

// A loop the paths do not show (through a link) ends at the include depth limit; includes that
// multiply ("a" includes "b" twice, "b" includes "c" twice, ...) end at the size limit.
TEST(AscErrors, IncludesAreBounded) {
  std::map<std::string, std::string> files = {{"t.as", "#include \"0.as\""}};
  // Each file includes the next, and 99.as asks for 100.as, which is not in the map. Without a
  // depth limit the outcome would be a missing-file error instead.
  for (int i = 0; i < 100; ++i)
    files[std::to_string(i) + ".as"] = "#include \"" + std::to_string(i + 1) + ".as\"";
  // t.as is the first level and 0.as the second, so 62.as is the 64th and its own include is one
  // too many.
  EXPECT_EQ(ErrorOf(files), "62.as:1:10: includes nested more than 64 deep");

  files = {{"t.as", "#include \"0.as\""}};
  std::string padding = "//" + std::string(1 << 20, ' ') + "\n";
  // Each level doubles the copies: 0.as is included once, 1.as twice, 9.as 512 times, which would
  // make 1023 MiB of padding in all if nothing stopped it. Nesting stays at 12 levels, so the
  // depth limit cannot be what ends it.
  for (int i = 0; i < 10; ++i)
    files[std::to_string(i) + ".as"] = padding + "#include \"" + std::to_string(i + 1) +
                                       ".as\"\n#include \"" + std::to_string(i + 1) + ".as\"";
  files["10.as"] = "x = 1;";
  // Only the wording is matched, since the position depends on which include happens to cross the
  // limit.
  EXPECT_NE(ErrorOf(files).find("the program with its includes is larger than 16 MiB"), std::string::npos);
}

TEST(AscErrors, FilesThatCannotBeReadNameOnlyTheFile) {
  EXPECT_EQ(ErrorOf({}), "t.as: cannot read: No such file or directory");
  EXPECT_EQ(ErrorOf({{"t.as", std::string(asc::kMaxProgramBytes + 1, ' ')}}), "t.as: larger than 16 MiB");
}

// A raw zero byte would end the string in the movie (or cut an include path short).
TEST(AscErrors, RawZeroBytes) {
  // The length is given because a std::string built from a bare pointer would stop at the zero
  // byte. That byte stands in column 9, after the six characters of `trace(`, the quote and the a.
  EXPECT_EQ(ErrorOf({{"t.as", std::string("trace(\"a\0b\");", 14)}}),
            "t.as:1:9: a string cannot hold a NUL character");
  EXPECT_EQ(ErrorOf({{"t.as", std::string("x = 1;\0", 7)}}), "t.as:1:7: unexpected character U+0000");
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(AscErrors, DeepNestingIsAnErrorNotACrash) {
  // The parentheses are never closed, so the depth check has to fire on the way down, before a
  // missing one can be noticed. The inputs that follow nest by other means: `new`, blocks and the
  // unary `!`.
  EXPECT_NE(ErrorOf({{"t.as", "x = " + std::string(100000, '(') + "1;"}}).find("nesting too deep"),
            std::string::npos);
  EXPECT_NE(ErrorOf({{"t.as", "x = " + Repeat("new ", 100000) + "X;"}}).find("nesting too deep"),
            std::string::npos);
  EXPECT_NE(ErrorOf({{"t.as", std::string(100000, '{')}}).find("nesting too deep (more than 400 levels)"),
            std::string::npos);
  EXPECT_NE(ErrorOf({{"t.as", "x = " + std::string(100000, '!') + "1;"}}).find("nesting too deep"),
            std::string::npos);
  EXPECT_EQ(ErrorOf({{"t.as", "x = " + std::string(100, '(') + "1" + std::string(100, ')') + ";"}}),
            "(compiled)");
  // Each parenthesis is one level: the statement, the assignment and its value take three of the 400.
  EXPECT_EQ(ErrorOf({{"t.as", "x = " + std::string(397, '(') + "1" + std::string(397, ')') + ";"}}),
            "(compiled)");
  // `x = ` fills 4 columns and the opening parentheses 398 more, so column 403 is the 1 inside
  // them, the first thing at level 401.
  EXPECT_EQ(ErrorOf({{"t.as", "x = " + std::string(398, '(') + "1" + std::string(398, ')') + ";"}}),
            "t.as:1:403: nesting too deep (more than 400 levels)");
}

// Chains are built in a loop but are as deep as they are long for the stages after the parser.
TEST(AscErrors, LongChainsAreAnErrorNotACrash) {
  struct Chain {
    const char* name;
    std::string head, term, tail;
    // One `.f(1)[0]` is a member access, a call and an index, so 3 links. The count converts a
    // number of links into a number of terms.
    int links;  // chain links per term
  };
  const Chain chains[] = {
      {"sum", "x = 1", "+1", ";", 1},         {"calls", "x = f", "()", ";", 1},
      {"members", "x = x", ".a", ";", 1},     {"indexes", "x = x", "[0]", ";", 1},
      {"mixed", "x = o", ".f(1)[0]", ";", 3},
  };
  for (const Chain& c : chains) {
    EXPECT_NE(ErrorOf({{"t.as", c.head + Repeat(c.term, 50000) + c.tail}})
                  .find("expression too long: more than 1000 operators, calls or member accesses in a row"),
              std::string::npos)
        << c.name;
    // Long chains of real programs compile, also inside parentheses and calls.
    EXPECT_EQ(ErrorOf({{"t.as", c.head + Repeat(c.term, 300) + c.tail}}), "(compiled)") << c.name;
    // Both limits are approached together: 390 parentheses against 400 levels and 990 links
    // against 1000. For the mixed chain that is 330 terms of 3 links. substr(4) drops `x = ` from
    // the head so that the parentheses can go between it and the first operand.
    EXPECT_EQ(ErrorOf({{"t.as", "x = " + std::string(390, '(') + c.head.substr(4) +
                                    Repeat(c.term, 990 / c.links) + std::string(390, ')') + c.tail}}),
              "(compiled)")
        << c.name;
  }
}

// A compound assignment reads and writes the same member, so the object its call returned must be
// kept until the right side is done. The assignments nest to the right, so all five objects are
// needed at once. The error points at column 40, the dot after `m()`.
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
  // The bytes 03 03 are a tag header, code 12 with a body of 3 bytes. That body, 96 09 00, is a
  // Push that announces 9 bytes of operands when the tag has none left.
  EXPECT_EQ(fails(movie), "cut short inside an action");
}

TEST(AscDisassembler, ListsSpriteTags) {
  // A sprite (id 2, one frame) holding a DoAction with Stop, then End.
  std::vector<uint8_t> movie = {'F',  'W',  'S',  8,    0,    0,    0,    0,    0x00,
                                0x00, 0x0C, 0x01, 0x00, 0xCA, 0x09, 0x02, 0x00, 0x01,
                                0x00, 0x02, 0x03, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00};
  // CA 09 is tag code 39 with 10 bytes: id, frame count, a DoAction of 2 bytes and the sprite's
  // own End. The first End listed is an action, the next closes the sprite and the last the movie.
  // The length is shown as the header states it, 0, although the movie has 27 bytes.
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
  // The expected FileAttributes line depends on this: WriteSwf emits that tag from version 8 on.
  options.movie.version = 8;
  std::vector<uint8_t> movie = asc::CompileFiles(
      {"t.as"}, options,
      Files(
          {{"t.as", "function f(a) { try { return a; } catch (e) { trace(e); } }\ntrace(\"x\" + \"x\");"}}));
  // The offsets and sizes must agree. The function body starts at 0x16 and has 23 bytes, so it
  // ends at 0x2d; the try block of 6 bytes runs from 0x21 to 0x27 and the catch block of 6 from
  // there to 0x2d. The string "x", used twice, is in the constant pool, while the names f, a and e
  // are not.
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
