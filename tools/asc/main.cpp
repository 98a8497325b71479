// parlo-asc: compiles ActionScript into an AVM1 movie, or lists a movie's tags and actions.
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "compiler.h"
#include "disassembler.h"
#include "source_files.h"

namespace {

// The version range here is repeated in main's check of the option, and the two must agree. The
// defaults are not set in main, which only overwrites fields of CompileOptions for the options
// given.
const char kUsage[] =
    "usage: parlo-asc [options] SOURCE.as... -o MOVIE.swf\n"
    "       parlo-asc --disasm MOVIE.swf\n"
    "\n"
    "Compiles ActionScript (see docs/actionscript.md) into a SWF movie whose frames run the\n"
    "program; '#frame \"label\"' lines start further frames.\n"
    "\n"
    "  -o, --output FILE          the movie to write (required when compiling)\n"
    "  --swf-version N            SWF version, 6 to 32 (default 8); from 7 on functions use registers\n"
    "  --compress                 write a zlib-compressed movie (\"CWS\") instead of \"FWS\"\n"
    "  --size WxH                 stage size in pixels (default 550x400)\n"
    "  --rate FPS                 frame rate (default 12)\n"
    "  --background RRGGBB        background colour (default FFFFFF)\n"
    "  --script-limits DEPTH,SECONDS  add a ScriptLimits tag (recursion depth, time-out)\n"
    "  --shape                    put one small square on the stage\n"
    "  -I DIR                     another folder to look in for #include files\n"
    "  --disasm FILE              list the tags and actions of a movie\n"
    "  -h, --help                 this text\n"
    "  --version                  the version of parlo-asc\n"
    "\n"
    "Exit codes: 0 done, 1 bad input (errors are printed as file:line:column: message), 2 usage.\n";

// Movies are read whole for listing; this is far above any script movie.
constexpr size_t kMaxMovieBytes = size_t(256) << 20;

// Prints the complaint and hands back exit code 2, so main can report and leave in one return
// statement.
int Usage(const std::string& message) {
  std::cerr << "parlo-asc: " << message << "; see parlo-asc --help\n";
  return 2;
}

int CannotWrite(const std::string& path, const std::string& reason) {
  std::cerr << "parlo-asc: cannot write " << path << ": " << reason << "\n";
  return 1;
}

// The whole string must be a number: "12x" leaves end at the x and fails, and an empty string
// needs its own test because end then already points at the terminator. A number too big for long
// is clamped by strtol and so fails the range check. out is written even when the answer is false.
bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == 0 && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  asc::CompileOptions options;
  std::vector<std::string> sources;
  std::string output, disasm;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it again as an option. The value is accepted whatever it looks like, even with a leading
    // dash.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long n = 0;
    // Help and version end the run at once; arguments behind them are not looked at.
    if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--version") {
      std::cout << "parlo-asc " PARLO_VERSION "\n";
      return 0;
    } else if (a == "-o" || a == "--output") {
      if (!value(output)) return Usage(a + " needs a file name");
    } else if (a == "--disasm") {
      if (!value(disasm)) return Usage("--disasm needs a movie");
    } else if (a == "--swf-version") {
      if (!value(v) || !ParseInt(v, 6, 32, n)) return Usage("--swf-version needs a number from 6 to 32");
      options.movie.version = static_cast<int>(n);
    } else if (a == "--compress") {
      options.movie.compress = true;
    } else if (a == "--shape") {
      options.movie.shape = true;
    } else if (a == "--size") {
      size_t x = std::string::npos;
      long w = 0, h = 0;
      // The order of the tests matters, because x must be found before it is used to cut.
      // "640x480" gives x = 3 and the parts "640" and "480"; a second x would stay in the height
      // and make ParseInt fail.
      if (!value(v) || (x = v.find('x')) == std::string::npos || !ParseInt(v.substr(0, x), 1, 8191, w) ||
          !ParseInt(v.substr(x + 1), 1, 8191, h))
        return Usage("--size needs WIDTHxHEIGHT in pixels, each 1 to 8191");
      options.movie.width = static_cast<int>(w);
      options.movie.height = static_cast<int>(h);
    } else if (a == "--rate") {
      char* end = nullptr;
      // Without a value v stays empty and end stays null, so v.empty() has to be tested before
      // *end.
      double rate = value(v) ? std::strtod(v.c_str(), &end) : 0;
      // Written as a negated range so that "nan", which strtod accepts, is refused too: every
      // comparison with it is false.
      if (v.empty() || *end != 0 || !(rate > 0 && rate < 256))
        return Usage("--rate needs a number above 0 and below 256");
      options.movie.frameRate = rate;
    } else if (a == "--background") {
      char* end = nullptr;
      // The first strtoul only serves to set end, which must reach the end of the six characters;
      // the value is read again below. "FF8000" becomes 0xFF8000, red in the highest byte.
      if (!value(v) || v.size() != 6 || (std::strtoul(v.c_str(), &end, 16), *end != 0))
        return Usage("--background needs six hexadecimal digits, RRGGBB");
      options.movie.background = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 16));
    } else if (a == "--script-limits") {
      size_t comma = std::string::npos;
      long depth = 0, seconds = 0;
      // Works like --size, with a comma between the parts: "256,15" gives depth 256 and 15
      // seconds.
      if (!value(v) || (comma = v.find(',')) == std::string::npos ||
          !ParseInt(v.substr(0, comma), 1, 65535, depth) || !ParseInt(v.substr(comma + 1), 1, 65535, seconds))
        return Usage("--script-limits needs DEPTH,SECONDS, each 1 to 65535");
      options.movie.scriptLimits = true;
      options.movie.maxRecursion = static_cast<int>(depth);
      options.movie.scriptTimeout = static_cast<int>(seconds);
    } else if (a == "-I") {
      if (!value(v)) return Usage("-I needs a folder");
      options.includeDirs.push_back(v);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("unknown option " + a);
    } else {
      sources.push_back(a);
    }
  }

  // Decided after all arguments are read, so --disasm may stand before or after the arguments it
  // conflicts with.
  if (!disasm.empty()) {
    if (!sources.empty() || !output.empty()) return Usage("--disasm takes one movie and nothing else");
    asc::FileText file = asc::ReadRegularFile(disasm, kMaxMovieBytes);
    if (!file.text) {
      std::cerr << disasm << ": cannot read: " << file.reason << "\n";
      return 1;
    }
    try {
      // The listing is finished before any of it is printed, so a broken movie leaves only the
      // error message.
      std::cout << asc::DisassembleSwf(std::vector<uint8_t>(file.text->begin(), file.text->end()));
    } catch (const std::exception& e) {
      std::cerr << disasm << ": " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  if (sources.empty()) return Usage("no source file given");
  if (output.empty()) return Usage("no output file given (-o MOVIE.swf)");
  // Asked before any source is read, so an unusable output path is reported ahead of errors in the
  // program. An empty reason means there is no objection.
  if (std::string reason = asc::WhyNotReplaceable(output); !reason.empty())
    return CannotWrite(output, reason);
  std::set<std::string> inputs;  // every file read, includes too
  asc::FileReader disk = asc::DiskReader();
  // Wraps the disk reader to note each path that was really read. Places where an include was
  // looked for and not found are left out, and the set keeps a repeated path once.
  asc::FileReader recording = [&](const std::string& path) {
    asc::FileText file = disk(path);
    if (file.text) inputs.insert(path);
    return file;
  };
  std::vector<uint8_t> movie;
  try {
    movie = asc::CompileFiles(sources, options, recording);
  } catch (const asc::CompileError& e) {
    // A CompileError is printed as it is, while other exceptions get the name of the first source
    // in front.
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << sources.front() << ": " << e.what() << "\n";
    return 1;
  }
  // Includes are known only after compiling, so this check cannot come earlier, and it must come
  // before ReplaceFile, which would overwrite the source.
  for (const std::string& input : inputs)
    if (asc::SameFile(output, input)) return CannotWrite(output, "it is also an input (" + input + ")");
  // Writing is the last step, so a failed compile leaves an existing movie at that path as it was.
  if (std::string reason = asc::ReplaceFile(output, movie); !reason.empty())
    return CannotWrite(output, reason);
  return 0;
}
