// A movie that records what is done to it, one line per call.
#pragma once
#include <string>
#include <vector>

#include "forms/movie_sink.h"

namespace parlo::test {

// All calls go into one list, so a test can check the order across different methods as well as
// the arguments.
class RecordingSink : public MovieSink {
 public:
  void SendEvent(std::u16string_view f, std::u16string_view a, std::u16string_view s) override {
    // The views are copied into an owned string, so the line stays valid after the caller's text
    // is gone.
    calls.push_back(u"event " + std::u16string(f) + u" (" + std::u16string(a) + u") sep " +
                    std::u16string(s));
  }
  void CallMovieFunction(std::u16string_view f, std::u16string_view a, std::u16string_view s) override {
    calls.push_back(u"call " + std::u16string(f) + u" (" + std::u16string(a) + u") sep " + std::u16string(s));
  }
  void SetVariable(std::u16string_view n, std::u16string_view v) override {
    calls.push_back(u"variable " + std::u16string(n) + u" = " + std::u16string(v));
  }
  void GotoLabel(std::u16string_view label) override { calls.push_back(u"label " + std::u16string(label)); }

  // Grows until the test clears it, which tests do between phases.
  std::vector<std::u16string> calls;
};

}  // namespace parlo::test
