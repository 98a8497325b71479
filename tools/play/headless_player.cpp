#include "tools/play/headless_player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/stage/stage_dump.h"
#include "engine/swf/movie.h"
#include "player/file_url.h"
#include "player/player.h"
#include "support/file_stream.h"
#include "support/text_conversion.h"

namespace parlo::play {
namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// Loads asked for by the movie come from files beside it; ExternalInterface goes to the
// options' host, if any.
class FolderContainer : public player::PlayerContainer {
 public:
  FolderContainer(fs::path folder, const PlayOptions& options)
      : folder_(std::move(folder)), options_(options) {}
  void SetPlayer(player::Player* p) { player_ = p; }
  bool ExternalAvailable() const override { return options_.host != nullptr; }
  bool DeliverExternalCall(std::u16string_view request) override {
    if (!options_.host || !player_) return false;
    if (options_.request) options_.request(Utf16ToUtf8(request));
    auto call = player::ParseInvoke(request);
    const std::u16string* answer = call ? options_.host->Answer(call->name) : nullptr;
    if (answer) player_->SetReturnValue(*answer);
    return true;
  }
  // Dates too are deterministic: the clock starts at 2001-01-01 00:00:00 UTC.
  double ClockEpochMs() override { return 978307200000.0; }
  std::optional<std::vector<uint8_t>> FetchResource(std::u16string_view url) override {
    fs::path p = fs::path(player::IsFileUrl(url) ? player::PathOfFileUrl(url) : std::u16string(url));
    if (p.is_relative()) p = folder_ / p;
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec || size > kMaxMovieFileBytes) return std::nullopt;
    return ReadWholeFile(p.u16string());
  }

 private:
  fs::path folder_;
  const PlayOptions& options_;
  player::Player* player_ = nullptr;
};

}  // namespace

PlayResult PlayMovieFile(const std::string& utf8Path, const PlayOptions& options) {
  PlayResult result;
  const fs::path path = PathOf(utf8Path);
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  if (ec) {
    result.problems.push_back("cannot read the file: " + ec.message());
    return result;
  }
  if (size > kMaxMovieFileBytes) {
    result.problems.push_back("the file is larger than " + std::to_string(kMaxMovieFileBytes >> 20) + " MB");
    return result;
  }
  auto bytes = ReadWholeFile(path.u16string());
  if (!bytes) {
    result.problems.push_back("cannot read the file");
    return result;
  }
  std::u16string error;
  auto movie = swf::ParseMovie(*bytes, error);
  if (!movie) {
    result.problems.push_back(Utf16ToUtf8(error));
    return result;
  }
  result.opened = true;
  result.problems = movie->problems;
  if (movie->truncated) result.problems.push_back("the tag stream is cut short (no End tag)");

  FolderContainer container(path.parent_path(), options);
  player::Player player(container);
  container.SetPlayer(&player);
  if (options.trace)
    player.SetTraceOutput([&](std::u16string_view text) { options.trace(Utf16ToUtf8(text)); });
  // The movie's address is its whole path, so that _url names the file as a player's does.
  player.PutParsedMovie(0, movie, fs::absolute(path, ec).u16string());
  // The clock: the first tick enters frame 1, each later one is exactly one frame interval on.
  const double interval = player.FrameIntervalMs();
  for (uint64_t i = 0; i < options.frames; ++i) player.Tick(double(i) * interval);
  for (const std::string& p : player.Stage().Problems()) result.problems.push_back("while playing: " + p);
  if (options.dumpStage) result.stageDump = stage::DumpStage(player.Stage());
  if (options.drawFrame) {
    // Movies may declare any size; nothing larger than the biggest screens is drawn. The size is
    // bounded as a double first, so that no scale overflows it.
    auto side = [&](int64_t twips) {
      const double pixels = std::max(1.0, std::round(double(twips) / 20.0 * options.frameScale));
      return int64_t(std::min(pixels, double(kMaxFrameSide + 1)));
    };
    const int64_t width = side(movie->frameRect.WidthTwips()), height = side(movie->frameRect.HeightTwips());
    result.frameTooLarge = width > kMaxFrameSide || height > kMaxFrameSide;
    if (!result.frameTooLarge) {
      result.frame.Resize(int32_t(width), int32_t(height));
      player.Paint(result.frame);
    }
  }
  return result;
}

}  // namespace parlo::play
