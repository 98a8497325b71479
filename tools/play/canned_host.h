// A stand-in for the container of ExternalInterface: canned answers by function name, read from
// a small text file, and a log of every request the movie made.
//
// The file: UTF-8, one answer a line, NAME, one tab, then the return value exactly as the
// container hands it to the player (an XML value such as <string>000000</string>). Blank lines
// and lines that begin with "#" are skipped. A name listed several times answers its calls in
// order, the last answer for every later call; the name "*" answers the calls of names not
// listed. A call nobody answers gets no return value.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace parlo::play {

class CannedHost {
 public:
  // Empty on success, else what is wrong and on which line.
  std::string Parse(std::string_view text);
  // The answer to the next call of `name`, or nullptr for none.
  const std::u16string* Answer(std::u16string_view name);

 private:
  struct Answers {
    std::vector<std::u16string> texts;
    size_t next = 0;
  };
  std::map<std::u16string, Answers, std::less<>> answers_;
};

}  // namespace parlo::play
