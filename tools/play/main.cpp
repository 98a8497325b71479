// parlo-play: plays a movie without a window for a number of frames and prints its traces.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "support/text_conversion.h"
#include "tools/play/headless_player.h"

namespace {

constexpr int kOk = 0, kBadMovie = 1, kUsage = 2;
constexpr uint64_t kMaxFrames = 10000000;

const char* const kHelp =
    "usage: parlo-play MOVIE.swf [--frames N] [--dump-stage]\n"
    "       parlo-play --help | --version\n"
    "\n"
    "Plays MOVIE.swf without a window on a deterministic clock for N frames (default 1, at most\n"
    "10000000) and prints every trace line of its scripts to stdout, one per line. Movies it loads\n"
    "are read from files beside it.\n"
    "\n"
    "  --frames N     frames to play; the first is the movie's frame 1\n"
    "  --dump-stage   after the last frame, print the display tree as indented text: per object\n"
    "                 its depth, character id, kind, instance name, matrix (a b c d tx ty, the\n"
    "                 translation in twips), colour transform, clip depth and ratio; for clips\n"
    "                 their frame and play state\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 the movie played; 1 the file is not a movie or is broken (each problem on\n"
    "stderr, saying what and where; a broken movie still plays what it can); 2 usage.\n";

int Usage(const std::string& problem) {
  std::cerr << "parlo-play: " << problem << "\n\n" << kHelp;
  return kUsage;
}

bool ParseFrames(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 9) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  if (v < 1 || v > kMaxFrames) return false;
  out = v;
  return true;
}

int Main(const std::vector<std::string>& args) {
  std::string movie;
  parlo::play::PlayOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return kOk;
    }
    if (a == "--version") {
      std::cout << "parlo-play " PARLO_VERSION "\n";
      return kOk;
    }
    if (a == "--dump-stage") {
      options.dumpStage = true;
    } else if (a == "--frames") {
      if (i + 1 >= args.size()) return Usage("--frames needs a number");
      if (!ParseFrames(args[++i], options.frames))
        return Usage("--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) + ", not \"" +
                     args[i] + "\"");
    } else if (a.starts_with("-") && a.size() > 1) {
      return Usage("unknown option " + a);
    } else if (!movie.empty()) {
      return Usage("one movie at a time");
    } else {
      movie = a;
    }
  }
  if (movie.empty()) return Usage("no movie given");
  options.trace = [](const std::string& line) { std::cout << line << "\n"; };
  auto result = parlo::play::PlayMovieFile(movie, options);
  for (const std::string& p : result.problems) std::cerr << "parlo-play: " << movie << ": " << p << "\n";
  if (result.opened && options.dumpStage) std::cout << result.stageDump;
  return result.opened && result.problems.empty() ? kOk : kBadMovie;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(parlo::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return Main(args);
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
