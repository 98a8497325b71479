// parlo-play: plays a movie without a window for a number of frames and prints its traces.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/render/png_write.h"
#include "support/file_stream.h"
#include "support/text_conversion.h"
#include "tools/play/headless_player.h"

namespace {

// Main returns these as the process's exit status, and kHelp spells the same numbers out by hand,
// so the two change together.
constexpr int kOk = 0, kBadMovie = 1, kUsage = 2;
// kHelp repeats this number as text. A limit of more than nine digits would also need the length
// check in ParseFrames raised.
constexpr uint64_t kMaxFrames = 10000000;

const char* const kHelp =
    "usage: parlo-play MOVIE.swf [--frames N] [--dump-stage] [--screenshot OUT.png [--scale S]]\n"
    "                            [--host ANSWERS]\n"
    "       parlo-play --help | --version\n"
    "\n"
    "Plays MOVIE.swf without a window on a deterministic clock (its dates begin at 2001-01-01\n"
    "00:00:00 UTC) for N frames (default 1, at most 10000000) and prints every trace line of its\n"
    "scripts to stdout, one per line. Movies it loads are read from files beside it.\n"
    "\n"
    "  --frames N     frames to play; the first is the movie's frame 1\n"
    "  --dump-stage   after the last frame, print the display tree as indented text: per object\n"
    "                 its depth, character id, kind, instance name, matrix (a b c d tx ty, the\n"
    "                 translation in twips), colour transform, clip depth and ratio; for clips\n"
    "                 their frame and play state\n"
    "  --screenshot OUT.png\n"
    "                 after the last frame, write the stage as an RGB PNG at the movie's own\n"
    "                 size, drawn as a player window of that size draws it (background included)\n"
    "  --scale S      with --screenshot: the picture's size over the movie's, S a positive number\n"
    "                 (2 doubles each side); the stage fills it as the movie's scale mode says. A\n"
    "                 picture larger than 8192 pixels on a side is refused and nothing is written\n"
    "  --host ANSWERS a stand-in container for ExternalInterface: the movie's calls are answered\n"
    "                 from the file ANSWERS, and each request is printed on stdout, in order\n"
    "                 with the traces, as a line \"host< \" followed by the request's XML text.\n"
    "                 ANSWERS is UTF-8 text, one answer a line: the function name, one tab,\n"
    "                 then the return value as the container gives it to the player (an XML\n"
    "                 value such as <string>000000</string>). A name listed several times\n"
    "                 answers its calls in that order and then keeps the last; the name * answers\n"
    "                 every name not listed; blank lines and lines that begin with # are\n"
    "                 skipped; a call nobody answers gets no return value (null in the movie).\n"
    "                 Without --host ExternalInterface is not available to the movie.\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Exit status: 0 the movie played; 1 the file is not a movie or is broken (each problem on\n"
    "stderr, saying what and where; a broken movie still plays what it can, and its screenshot\n"
    "is still written); 2 usage, a picture too large, a screenshot that cannot be written, or a\n"
    "file of answers that cannot be read (its bad line named).\n";

// Hands back the status so that a caller can report and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "parlo-play: " << problem << " (parlo-play --help for usage)\n";
  return kUsage;
}

// Reads the whole text as a number whatever the locale; out keeps its old value when the text is
// refused.
bool ParseScale(const std::string& text, double& out) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, v);
  // Comparing stop with end refuses trailing text such as "2x". from_chars also reads "inf" and
  // "nan", hence the isfinite test.
  if (error != std::errc() || stop != end || !std::isfinite(v) || v <= 0) return false;
  out = v;
  return true;
}

bool ParseFrames(const std::string& text, uint64_t& out) {
  // Nine digits reach at most 999999999, so the sum below cannot overflow. Leading zeros count
  // towards the nine.
  if (text.empty() || text.size() > 9) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // "120" builds up as 1, 12, 120.
    v = v * 10 + uint64_t(c - '0');
  }
  if (v < 1 || v > kMaxFrames) return false;
  out = v;
  return true;
}

// Reads the arguments from left to right and stops at the first bad one, or at --help or
// --version, then plays the movie and turns the result into an exit status. Checks that involve
// two options wait until the loop is over, so the options may come in any order.
int Main(const std::vector<std::string>& args) {
  std::string movie, screenshot, scaleText;
  parlo::play::PlayOptions options;
  // options.host points here, so the host has to live until PlayMovieFile returns.
  parlo::play::CannedHost host;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return kOk;
    }
    if (a == "--version") {
      // PARLO_VERSION has to be a string literal, since it is joined to its neighbours at compile
      // time.
      std::cout << "parlo-play " PARLO_VERSION "\n";
      return kOk;
    }
    if (a == "--dump-stage") {
      options.dumpStage = true;
    } else if (a == "--frames") {
      if (i + 1 >= args.size()) return Usage("--frames needs a number");
      // The increment steps over the value, so args[i] in the message below is the refused text
      // and not the option.
      if (!ParseFrames(args[++i], options.frames))
        return Usage("--frames takes a whole number from 1 to " + std::to_string(kMaxFrames) + ", not \"" +
                     args[i] + "\"");
    } else if (a == "--host") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage("--host needs a file of answers");
      const std::string& file = args[++i];
      auto text =
          parlo::ReadWholeFile(std::filesystem::path(std::u8string(file.begin(), file.end())).u16string());
      if (!text) {
        std::cerr << "parlo-play: " << file << ": cannot read the answers\n";
        return kUsage;
      }
      // A second --host adds its answers to the same host: a name listed in both files gives those
      // of the first file, then those of the second.
      std::string problem = host.Parse(std::string(text->begin(), text->end()));
      if (!problem.empty()) {
        std::cerr << "parlo-play: " << file << ": " << problem << "\n";
        return kUsage;
      }
      options.host = &host;
      // Writes to the same stream as the trace function set below, which keeps requests and traces
      // in the order they happen.
      options.request = [](const std::string& request) { std::cout << "host< " << request << "\n"; };
    } else if (a == "--screenshot") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return Usage("--screenshot needs a file name");
      screenshot = args[++i];
      // Without this PlayMovieFile leaves result.frame unpainted, and there would be no picture to
      // write.
      options.drawFrame = true;
    } else if (a == "--scale") {
      if (i + 1 >= args.size()) return Usage("--scale needs a number");
      // Kept as text so that the check after the loop can tell whether --scale was given:
      // ParseScale refuses an empty string, so a scale that was accepted is never empty here.
      scaleText = args[++i];
      if (!ParseScale(scaleText, options.frameScale))
        return Usage("--scale takes a positive number such as 2 or 0.5, not \"" + scaleText + "\"");
    } else if (a.starts_with("-") && a.size() > 1) {
      // A lone "-" does not come here; it is taken as the movie's name.
      return Usage("unknown option " + a);
    } else if (!movie.empty()) {
      return Usage("one movie at a time");
    } else {
      movie = a;
    }
  }
  if (movie.empty()) return Usage("no movie given");
  if (!scaleText.empty() && screenshot.empty()) return Usage("--scale is for --screenshot");
  options.trace = [](const std::string& line) { std::cout << line << "\n"; };
  auto result = parlo::play::PlayMovieFile(movie, options);
  // Comes before the test of opened because a file that did not open has its reason in this same
  // list.
  for (const std::string& p : result.problems) std::cerr << "parlo-play: " << movie << ": " << p << "\n";
  if (result.opened && options.dumpStage) std::cout << result.stageDump;
  if (!result.opened) return kBadMovie;
  // Can be set only when drawFrame was, so screenshot names a file here. This return comes before
  // the problems are weighed, so a broken movie with too large a picture ends with kUsage, not
  // kBadMovie.
  if (result.frameTooLarge) {
    std::cerr << "parlo-play: " << screenshot << ": the picture would be larger than "
              << parlo::play::kMaxFrameSide
              << " pixels on a side; nothing written (a smaller --scale fits)\n";
    return kUsage;
  }
  if (!screenshot.empty()) {
    // Players draw opaque here, so the alpha channel would only repeat 255.
    const std::string problem = parlo::render::WritePng(
        result.frame, std::filesystem::path(std::u8string(screenshot.begin(), screenshot.end())),
        parlo::render::PngChannels::Rgb);
    if (!problem.empty()) {
      std::cerr << "parlo-play: " << problem << "\n";
      return kUsage;
    }
  }
  // Reached only after the screenshot is written, so a movie that opened with problems leaves its
  // picture and still reports kBadMovie.
  return result.problems.empty() ? kOk : kBadMovie;
}

}  // namespace

#ifdef _WIN32
// Windows hands over UTF-16 here, and its wchar_t is 16 bits wide, so each argument can be read as
// char16_t and converted to the UTF-8 that Main expects.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i)
    args.push_back(parlo::Utf16ToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
  return Main(args);
}
#else
// Skips the program's name, as the loop from 1 does in wmain; the bytes pass on unconverted.
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
