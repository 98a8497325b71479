// Plays and draws every case of a corpus folder (CASE/test.swf for CASE/frames frames) and fails when a
// movie does not load; built with the sanitizers, so any memory or undefined-behaviour fault in
// reading or playing ends the run with its report.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "tools/play/headless_player.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: play_corpus_check CORPUS_DIR\n";
    return 2;
  }
  std::error_code ec;
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(argv[1], ec))
    if (fs::exists(entry.path() / "test.swf")) cases.push_back(entry.path());
  if (ec || cases.empty()) {
    std::cerr << "play_corpus_check: no cases in " << argv[1] << "\n";
    return 1;
  }
  std::sort(cases.begin(), cases.end());
  int failed = 0, withProblems = 0;
  for (const fs::path& c : cases) {
    uint64_t frames = 1;
    std::ifstream(c / "frames") >> frames;
    parlo::play::PlayOptions options;
    options.frames = std::clamp<uint64_t>(frames, 1, 100000);
    options.dumpStage = true;
    options.drawFrame = true;
    auto result = parlo::play::PlayMovieFile((c / "test.swf").string(), options);
    if (!result.opened) {
      ++failed;
      std::cerr << c.filename().string() << ": does not load: " << result.problems.front() << "\n";
    } else if (!result.problems.empty()) {
      ++withProblems;
      std::cout << c.filename().string() << ": " << result.problems.front() << "\n";
    }
  }
  std::cout << cases.size() << " movies played, " << withProblems << " with problems reported, " << failed
            << " not loaded\n";
  return failed == 0 ? 0 : 1;
}
