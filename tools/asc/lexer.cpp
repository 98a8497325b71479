/*
 * Turns source text into one stream of tokens, in two layers. Lexer scans a single text and knows
 * nothing of includes; LexInto copies its tokens to the output and, at an #include, calls Include,
 * which finds the file and calls LexInto again, so the tokens land in reading order. One
 * IncludeState is shared by the whole recursion and carries the stack of open files and the bytes
 * still allowed. The End token of each separate file is dropped, and LexWithIncludes adds a single
 * one at the very end. An error throws CompileError and ends the whole run.
 */
#include "lexer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace asc {
namespace {

const std::set<std::string>& Keywords() {
  static const std::set<std::string> words = {
      "break",      "case",    "catch",   "class",   "continue",  "default",   "delete",     "do",
      "else",       "extends", "false",   "finally", "for",       "function",  "if",         "in",
      "instanceof", "new",     "null",    "return",  "static",    "super",     "switch",     "this",
      "throw",      "true",    "try",     "typeof",  "var",       "void",      "while",      "with",
      "undefined",  "public",  "private", "dynamic", "intrinsic", "interface", "implements", "import"};
  return words;
}

// Longest first, so that ">>>=" wins over ">>".
// "=>", "...", "**", "??" and "?." belong to other dialects; they are tokens only so that the
// parser can name them.
const char* const kPunctuators[] = {">>>=", "===", "!==", ">>>", "<<=", ">>=", "...", "=>", "**", "??", "?.",
                                    "==",   "!=",  "<=",  ">=",  "&&",  "||",  "++",  "--", "+=", "-=", "*=",
                                    "/=",   "%=",  "&=",  "|=",  "^=",  "<<",  ">>",  "{",  "}",  "(",  ")",
                                    "[",    "]",   ";",   ",",   "<",   ">",   "+",   "-",  "*",  "/",  "%",
                                    "&",    "|",   "^",   "!",   "~",   "?",   ":",   "=",  "."};

// Each byte after the first carries six bits. U+00E9 takes the two-byte branch: 0xE9 >> 6 is 3,
// giving C3, and 0xE9 & 0x3F is 0x29, giving A9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Gives -1 for anything but a hexadecimal digit, so callers test the sign before they use the
// value.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character for a message: quoted, or as U+XXXX when it is a control character.
std::string Shown(unsigned char c) {
  if (c >= 0x20 && c != 0x7F) return std::string("'") + char(c) + "'";
  char code[8];
  std::snprintf(code, sizeof code, "U+%04X", c);
  return code;
}

// The parameter is unsigned because isalpha is undefined for negative values. Bytes from 0x80 up
// count as letters, which keeps the UTF-8 sequences in a name together.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
bool IsIdentPart(unsigned char c) { return IsIdentStart(c) || std::isdigit(c); }

// Scans one text from front to back, once. It keeps only a reference to the text, which must
// outlive it, and i_, line_ and column_ have to move together, which is the work of Advance.
class Lexer {
 public:
  Lexer(const std::string& src, std::shared_ptr<const std::string> file)
      : src_(src), file_(std::move(file)) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    // The start of the text counts as a new line, so a directive may be the very first token.
    bool newline = true;
    for (;;) {
      // SkipSpace stands on the left of || so that it runs even when newline is already true.
      newline = SkipSpace() || newline;
      Token t;
      t.pos = Here();
      t.newlineBefore = newline;
      newline = false;
      if (i_ >= src_.size()) {
        t.kind = Tok::End;
        out.push_back(t);
        return out;
      }
      unsigned char c = src_[i_];
      // Elsewhere in a line '#' falls through to the punctuators, matches none of them and is
      // reported as an unexpected character.
      if (c == '#' && t.newlineBefore) {
        Advance();
        std::string name;
        while (i_ < src_.size() && IsIdentPart(src_[i_])) name += src_[Advance()];
        if (name.empty()) throw CompileError(t.pos, "expected a directive name after '#'");
        t.kind = Tok::Directive;
        t.text = name;
      } else if (IsIdentStart(c)) {
        while (i_ < src_.size() && IsIdentPart(src_[i_])) t.text += src_[Advance()];
        t.kind = Keywords().count(t.text) ? Tok::Keyword : Tok::Identifier;
      } else if (std::isdigit(c) ||
                 (c == '.' && i_ + 1 < src_.size() && std::isdigit((unsigned char)src_[i_ + 1]))) {
        t.kind = Tok::Number;
        t.number = ReadNumber(t.pos);
      } else if (c == '"' || c == '\'') {
        t.kind = Tok::String;
        t.text = ReadString(t.pos);
      } else {
        t.kind = Tok::Punct;
        // The first match wins, so the order of the table is what makes the longest punctuator
        // win.
        for (const char* p : kPunctuators) {
          size_t n = std::char_traits<char>::length(p);
          // In "a?.5:b" this refuses "?.", so the later entry "?" matches and ".5" is read as a
          // number in the next round.
          bool conditionalThenNumber =  // "a?.5:b" is a conditional
              p[0] == '?' && p[1] == '.' && i_ + 2 < src_.size() && std::isdigit((unsigned char)src_[i_ + 2]);
          if (src_.compare(i_, n, p) == 0 && !conditionalThenNumber) {
            t.text = p;
            for (size_t k = 0; k < n; ++k) Advance();
            break;
          }
        }
        // No punctuator starts with a backquote, so this must come before the general error to
        // give the more helpful message.
        if (c == '`') throw CompileError(t.pos, "template strings are not supported; use quotes and '+'");
        if (t.text.empty()) throw CompileError(t.pos, "unexpected character " + Shown(c));
      }
      out.push_back(std::move(t));
    }
  }

 private:
  SourcePos Here() const { return SourcePos{file_, line_, column_}; }

  // Returns the index it has just left, so src_[Advance()] yields the character passed over.
  // Callers make sure that i_ is still inside the text.
  size_t Advance() {
    if (src_[i_] == '\n') {
      ++line_;
      column_ = 1;
    } else if ((static_cast<unsigned char>(src_[i_]) & 0xC0) != 0x80) {
      ++column_;  // count characters, not UTF-8 continuation bytes
    }
    return i_++;
  }

  // Skips blanks and comments; answers whether a line break was crossed.
  bool SkipSpace() {
    bool newline = false;
    while (i_ < src_.size()) {
      char c = src_[i_];
      if (c == '\n') {
        newline = true;
        Advance();
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        Advance();
      } else if (src_.compare(i_, 3, "\xEF\xBB\xBF") == 0 && i_ == 0) {
        // A byte order mark is skipped without Advance, so the first token after it still stands
        // at column 1.
        i_ += 3;
      } else if (src_.compare(i_, 2, "//") == 0) {
        while (i_ < src_.size() && src_[i_] != '\n') Advance();
      } else if (src_.compare(i_, 2, "/*") == 0) {
        // Kept so that an unterminated comment is reported where it opens, not at the end of the
        // file.
        SourcePos start = Here();
        Advance();
        Advance();
        while (i_ < src_.size() && src_.compare(i_, 2, "*/") != 0) {
          if (src_[i_] == '\n') newline = true;
          Advance();
        }
        if (i_ >= src_.size()) throw CompileError(start, "unterminated comment");
        Advance();
        Advance();
      } else {
        break;
      }
    }
    return newline;
  }

  // Run calls this only at a digit, or at a dot with a digit after it. A sign is never part of the
  // number; it is a token of its own.
  double ReadNumber(const SourcePos& pos) {
    size_t start = i_;
    if (src_[i_] == '0' && i_ + 1 < src_.size() && (src_[i_ + 1] == 'x' || src_[i_ + 1] == 'X')) {
      Advance();
      Advance();
      double v = 0;
      size_t digits = 0;
      while (i_ < src_.size() && HexValue(src_[i_]) >= 0) {
        // For 0x1F, v goes from 0 to 1 and then to 1 * 16 + 15 = 31. Adding up in a double lets
        // long numbers lose precision instead of wrapping round.
        v = v * 16 + HexValue(src_[Advance()]);
        ++digits;
      }
      if (digits == 0) throw CompileError(pos, "hexadecimal number without digits");
      if (i_ < src_.size() && IsIdentPart(src_[i_])) throw CompileError(pos, "invalid number");
      return v;
    }
    while (i_ < src_.size() && std::isdigit((unsigned char)src_[i_])) Advance();
    if (i_ < src_.size() && src_[i_] == '.') {
      // The dot is taken even when no digit follows: "1." is a number, while "1.x" fails the check
      // for a trailing name below.
      Advance();
      while (i_ < src_.size() && std::isdigit((unsigned char)src_[i_])) Advance();
    }
    if (i_ < src_.size() && (src_[i_] == 'e' || src_[i_] == 'E')) {
      Advance();
      if (i_ < src_.size() && (src_[i_] == '+' || src_[i_] == '-')) Advance();
      if (i_ >= src_.size() || !std::isdigit((unsigned char)src_[i_]))
        throw CompileError(pos, "exponent without digits");
      while (i_ < src_.size() && std::isdigit((unsigned char)src_[i_])) Advance();
    }
    // Letters directly behind a number, as in "3px", are an error rather than the start of a
    // second token.
    if (i_ < src_.size() && IsIdentPart(src_[i_])) throw CompileError(pos, "invalid number");
    // A leading zero does not mean octal: "010" is 10.
    return std::strtod(src_.substr(start, i_ - start).c_str(), nullptr);
  }

  // Returns the decoded text without its quotes. Bytes outside escapes are copied unchanged, so
  // UTF-8 text stays as it is, and the other kind of quote needs no backslash.
  std::string ReadString(const SourcePos& pos) {
    char quote = src_[Advance()];
    std::string out;
    for (;;) {
      if (i_ >= src_.size() || src_[i_] == '\n') throw CompileError(pos, "unterminated string");
      char c = src_[i_];
      if (c == quote) {
        Advance();
        return out;
      }
      if (c == 0) throw CompileError(Here(), "a string cannot hold a NUL character");
      if (c != '\\') {
        out += src_[Advance()];
        continue;
      }
      // Errors inside an escape point at its backslash, not at the opening quote.
      SourcePos escPos = Here();
      Advance();
      if (i_ >= src_.size()) throw CompileError(pos, "unterminated string");
      char e = src_[Advance()];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'v':
          out += '\v';
          break;
        case '0':
          throw CompileError(escPos, "a string cannot hold a NUL character");
        case '\n':
          break;  // line continuation
        case '\r':
          // A backslash before CR LF swallows both characters; otherwise the line feed left over
          // would count as an unterminated string.
          if (i_ < src_.size() && src_[i_] == '\n') Advance();
          break;
        case 'x':
        case 'u': {
          int n = e == 'x' ? 2 : 4;
          uint32_t cp = 0;
          for (int k = 0; k < n; ++k) {
            // The end of the text counts as a missing digit and takes the same error path.
            int h = i_ < src_.size() ? HexValue(src_[i_]) : -1;
            if (h < 0)
              throw CompileError(
                  escPos, std::string("\\") + e + " needs " + std::to_string(n) + " hexadecimal digits");
            // For \x41, cp goes from 0 to 4 and then to 4 * 16 + 1 = 65, the letter A.
            cp = cp * 16 + h;
            Advance();
          }
          if (cp == 0) throw CompileError(escPos, "a string cannot hold a NUL character");
          AppendUtf8(out, cp);
          break;
        }
        default:
          out += e;
          break;  // \\, \', \" and any other character stand for themselves
      }
    }
  }

  const std::string& src_;
  std::shared_ptr<const std::string> file_;
  size_t i_ = 0;
  int line_ = 1;
  int column_ = 1;
};

std::string DirectoryOf(const std::string& path) {
  // The slash is kept so that a file name can be appended directly. A path without one gives an
  // empty string, and the included name is then used as written.
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// One spelling for every path of a file that does not go through a link: "./a.as", "sub/../a.as"
// and the absolute path all become the same.
std::string SameFileKey(const std::string& path) {
  std::error_code error;
  // Neither absolute nor lexically_normal resolves links, so two links to one file keep different
  // keys. If the absolute path cannot be had, the path as given is normalized instead.
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) full = path;
  return full.lexically_normal().generic_string();
}

struct IncludeState {
  const std::vector<std::string>& includeDirs;
  const FileReader& reader;
  std::vector<std::string> open;  // SameFileKey of every file being lexed, outermost first
  // Bytes still allowed. LexInto takes off the size of each file and nothing gives it back, so a
  // file included twice is paid for twice.
  size_t budget = kMaxProgramBytes;
};

void LexInto(const std::string& path, std::string text, IncludeState& state, std::vector<Token>& out);

// Reads an included file: beside the including one (or at its absolute path), then in each
// include folder. The reason given is that of the first place looked at.
void Include(const std::string& including, const Token& name, IncludeState& state, std::vector<Token>& out) {
  // An include of "b.as" in "sub/a.as" is looked for as "sub/b.as" first and then as "b.as" in
  // each include folder. The first one that can be read is used.
  std::vector<std::string> candidates = {
      !name.text.empty() && name.text[0] == '/' ? name.text : DirectoryOf(including) + name.text};
  for (const std::string& dir : state.includeDirs) candidates.push_back(dir + "/" + name.text);
  std::string reason;
  for (const std::string& candidate : candidates) {
    FileText file = state.reader(candidate);
    if (!file.text) {
      if (reason.empty()) reason = file.reason;
      continue;
    }
    // Only files still open are compared, so including one file twice in a row is allowed, while a
    // chain that leads back to itself is not.
    std::string key = SameFileKey(candidate);
    for (const std::string& open : state.open)
      if (open == key) throw CompileError(name.pos, "\"" + candidate + "\" includes itself");
    if (static_cast<int>(state.open.size()) >= kMaxIncludeDepth)
      throw CompileError(name.pos, "includes nested more than " + std::to_string(kMaxIncludeDepth) + " deep");
    // Must be checked before LexInto subtracts the size, because the unsigned budget would wrap to
    // a huge value.
    if (file.text->size() > state.budget)
      throw CompileError(name.pos, "the program with its includes is larger than " +
                                       std::to_string(kMaxProgramBytes >> 20) + " MiB");
    LexInto(candidate, std::move(*file.text), state, out);
    return;
  }
  throw CompileError(name.pos, "cannot read included file \"" + name.text + "\": " + reason);
}

void LexInto(const std::string& path, std::string text, IncludeState& state, std::vector<Token>& out) {
  // Callers have already checked that the text fits into the budget, the main file in
  // LexWithIncludes and the others in Include.
  state.budget -= text.size();
  state.open.push_back(SameFileKey(path));
  // The tokens of one file share a single copy of its path. They own their text, so they outlive
  // the source string.
  std::vector<Token> tokens = Lex(text, std::make_shared<std::string>(path));
  for (size_t k = 0; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    // An End token in the middle of the output would look like the end of the whole program.
    if (t.kind == Tok::End) break;
    if (t.kind != Tok::Directive || t.text != "include") {
      out.push_back(std::move(t));
      continue;
    }
    if (k + 1 >= tokens.size() || tokens[k + 1].kind != Tok::String)
      throw CompileError(t.pos, "#include needs a file name in quotes");
    Include(path, tokens[k + 1], state, out);
    // Steps over the file name, and below over an optional semicolon, so that neither reaches the
    // parser.
    ++k;
    if (k + 1 < tokens.size() && tokens[k + 1].IsPunct(";")) ++k;
  }
  state.open.pop_back();
}

}  // namespace

bool IsReservedWord(const std::string& word) { return Keywords().count(word) != 0; }

std::vector<Token> Lex(const std::string& source, std::shared_ptr<const std::string> fileName) {
  return Lexer(source, std::move(fileName)).Run();
}

std::vector<Token> LexWithIncludes(const std::string& path, const std::vector<std::string>& includeDirs,
                                   const FileReader& reader) {
  // Line and column 0 stand for the file as a whole, since these errors concern no single place in
  // it.
  SourcePos whole{std::make_shared<std::string>(path), 0, 0};
  FileText file = reader(path);
  if (!file.text) throw CompileError(whole, "cannot read: " + file.reason);
  if (file.text->size() > kMaxProgramBytes)
    throw CompileError(whole, "larger than " + std::to_string(kMaxProgramBytes >> 20) + " MiB");
  std::vector<Token> out;
  IncludeState state{includeDirs, reader, {}};
  LexInto(path, std::move(*file.text), state, out);
  Token end;
  end.kind = Tok::End;
  end.newlineBefore = true;
  // The end takes the position of the last token, so an error about a missing rest points at real
  // text, possibly in an included file.
  end.pos = out.empty() ? SourcePos{std::make_shared<std::string>(path), 1, 1} : out.back().pos;
  out.push_back(end);
  return out;
}

}  // namespace asc
