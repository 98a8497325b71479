// Source positions and the one error type the compiler stages throw.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace asc {

struct SourcePos {
  std::shared_ptr<const std::string> file;  // shared by every token of one file
  int line = 0;                             // 0: the file as a whole
  int column = 0;
  std::string Describe() const {
    std::string name = file ? *file : std::string("<input>");
    if (line == 0) return name;
    return name + ":" + std::to_string(line) + ":" + std::to_string(column);
  }
};

// A compile error: "file:line:column: message", or "file: message" for the file as a whole.
class CompileError : public std::runtime_error {
 public:
  CompileError(const SourcePos& pos, const std::string& message)
      : std::runtime_error(pos.Describe() + ": " + message), pos_(pos), message_(message) {}
  const SourcePos& pos() const { return pos_; }
  const std::string& message() const { return message_; }

 private:
  SourcePos pos_;
  std::string message_;
};

}  // namespace asc
