#include "lexer.h"

#include <cmath>
#include <cstdlib>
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
const char* const kPunctuators[] = {
    ">>>=", "===", "!==", ">>>", "<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=", "-=",
    "*=",   "/=",  "%=",  "&=",  "|=",  "^=",  "<<", ">>", "{",  "}",  "(",  ")",  "[",  "]",  ";",  ",",
    "<",    ">",   "+",   "-",   "*",   "/",   "%",  "&",  "|",  "^",  "!",  "~",  "?",  ":",  "=",  "."};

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

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '$' || c >= 0x80; }
bool IsIdentPart(unsigned char c) { return IsIdentStart(c) || std::isdigit(c); }

class Lexer {
 public:
  Lexer(const std::string& src, std::shared_ptr<const std::string> file)
      : src_(src), file_(std::move(file)) {}

  std::vector<Token> Run() {
    std::vector<Token> out;
    bool newline = true;
    for (;;) {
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
        for (const char* p : kPunctuators) {
          size_t n = std::char_traits<char>::length(p);
          if (src_.compare(i_, n, p) == 0) {
            t.text = p;
            for (size_t k = 0; k < n; ++k) Advance();
            break;
          }
        }
        if (t.text.empty()) throw CompileError(t.pos, std::string("unexpected character '") + char(c) + "'");
      }
      out.push_back(std::move(t));
    }
  }

 private:
  SourcePos Here() const { return SourcePos{file_, line_, column_}; }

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
        i_ += 3;
      } else if (src_.compare(i_, 2, "//") == 0) {
        while (i_ < src_.size() && src_[i_] != '\n') Advance();
      } else if (src_.compare(i_, 2, "/*") == 0) {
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

  double ReadNumber(const SourcePos& pos) {
    size_t start = i_;
    if (src_[i_] == '0' && i_ + 1 < src_.size() && (src_[i_ + 1] == 'x' || src_[i_ + 1] == 'X')) {
      Advance();
      Advance();
      double v = 0;
      size_t digits = 0;
      while (i_ < src_.size() && HexValue(src_[i_]) >= 0) {
        v = v * 16 + HexValue(src_[Advance()]);
        ++digits;
      }
      if (digits == 0) throw CompileError(pos, "hexadecimal number without digits");
      if (i_ < src_.size() && IsIdentPart(src_[i_])) throw CompileError(pos, "invalid number");
      return v;
    }
    while (i_ < src_.size() && std::isdigit((unsigned char)src_[i_])) Advance();
    if (i_ < src_.size() && src_[i_] == '.') {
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
    if (i_ < src_.size() && IsIdentPart(src_[i_])) throw CompileError(pos, "invalid number");
    return std::strtod(src_.substr(start, i_ - start).c_str(), nullptr);
  }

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
      if (c != '\\') {
        out += src_[Advance()];
        continue;
      }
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
          if (i_ < src_.size() && src_[i_] == '\n') Advance();
          break;
        case 'x':
        case 'u': {
          int n = e == 'x' ? 2 : 4;
          uint32_t cp = 0;
          for (int k = 0; k < n; ++k) {
            int h = i_ < src_.size() ? HexValue(src_[i_]) : -1;
            if (h < 0)
              throw CompileError(
                  escPos, std::string("\\") + e + " needs " + std::to_string(n) + " hexadecimal digits");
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
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void LexInto(const std::string& path, const SourcePos* from, const std::vector<std::string>& includeDirs,
             const FileReader& reader, std::vector<std::string>& stack, std::vector<Token>& out) {
  for (const std::string& open : stack) {
    if (open == path) throw CompileError(*from, "\"" + path + "\" includes itself");
  }
  std::optional<std::string> text = reader(path);
  if (!text) {
    if (from) throw CompileError(*from, "cannot read included file \"" + path + "\"");
    throw CompileError(SourcePos{std::make_shared<std::string>(path), 0, 0}, "cannot read file");
  }
  stack.push_back(path);
  std::vector<Token> tokens = Lex(*text, std::make_shared<std::string>(path));
  for (size_t k = 0; k < tokens.size(); ++k) {
    Token& t = tokens[k];
    if (t.kind == Tok::End) break;
    if (t.kind != Tok::Directive || t.text != "include") {
      out.push_back(std::move(t));
      continue;
    }
    if (k + 1 >= tokens.size() || tokens[k + 1].kind != Tok::String)
      throw CompileError(t.pos, "#include needs a file name in quotes");
    const std::string& name = tokens[k + 1].text;
    std::string resolved = DirectoryOf(path) + name;
    if (!name.empty() && name[0] == '/') resolved = name;
    if (!reader(resolved)) {
      for (const std::string& dir : includeDirs) {
        std::string candidate = dir + "/" + name;
        if (reader(candidate)) {
          resolved = candidate;
          break;
        }
      }
    }
    LexInto(resolved, &tokens[k + 1].pos, includeDirs, reader, stack, out);
    ++k;
    if (k + 1 < tokens.size() && tokens[k + 1].IsPunct(";")) ++k;
  }
  stack.pop_back();
}

}  // namespace

bool IsReservedWord(const std::string& word) { return Keywords().count(word) != 0; }

std::vector<Token> Lex(const std::string& source, std::shared_ptr<const std::string> fileName) {
  return Lexer(source, std::move(fileName)).Run();
}

std::vector<Token> LexWithIncludes(const std::string& path, const std::vector<std::string>& includeDirs,
                                   const FileReader& reader) {
  std::vector<Token> out;
  std::vector<std::string> stack;
  LexInto(path, nullptr, includeDirs, reader, stack, out);
  Token end;
  end.kind = Tok::End;
  end.newlineBefore = true;
  end.pos = out.empty() ? SourcePos{std::make_shared<std::string>(path), 1, 1} : out.back().pos;
  out.push_back(end);
  return out;
}

}  // namespace asc
