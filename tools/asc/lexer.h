// Turns ActionScript source text into tokens; #include splices another file's tokens in.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace asc {

enum class Tok { Identifier, Keyword, Number, String, Punct, Directive, End };

struct Token {
  Tok kind = Tok::End;
  std::string text;   // identifier, keyword, punctuator, directive name, or the decoded string (UTF-8)
  double number = 0;  // for Tok::Number
  bool newlineBefore = false;
  SourcePos pos;
  bool Is(Tok k, const char* t) const { return kind == k && text == t; }
  bool IsPunct(const char* t) const { return Is(Tok::Punct, t); }
  bool IsKeyword(const char* t) const { return Is(Tok::Keyword, t); }
};

bool IsReservedWord(const std::string& word);

// Lexes one whole file. Errors throw CompileError with the position.
std::vector<Token> Lex(const std::string& source, std::shared_ptr<const std::string> fileName);

// A file's text, or none and the system's reason ("No such file or directory").
struct FileText {
  std::optional<std::string> text;
  std::string reason;
};
using FileReader = std::function<FileText(const std::string& path)>;

// What one program may read, its includes counted each time they are spliced in.
constexpr size_t kMaxProgramBytes = size_t(16) << 20;
// Includes nest at most this deep, which also ends a loop the path comparison cannot see
// (through links).
constexpr int kMaxIncludeDepth = 64;

// Lexes a file and splices in every `#include "path"` (relative to the including file, then to
// each include folder). A file that includes itself, by whatever spelling of its path, is an
// error. Other directives (#frame) stay in the stream as Tok::Directive.
std::vector<Token> LexWithIncludes(const std::string& path, const std::vector<std::string>& includeDirs,
                                   const FileReader& reader);

}  // namespace asc
