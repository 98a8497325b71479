// Writes the benchmark movie (moving_shapes_movie.h) to a file, for the reference player.
#include <cstdio>
#include <cstring>

#include "engine/render/tests/moving_shapes_movie.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
    std::fprintf(argc == 2 ? stdout : stderr, "usage: write_moving_shapes_movie OUT.swf\n");
    return argc == 2 ? 0 : 2;
  }
  std::vector<uint8_t> bytes = parlo::render::testing::MovingShapesMovie();
  std::FILE* f = std::fopen(argv[1], "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered, so a full disk may show up only here. The file is
  // closed even after a short write, and either failure leads to the message and exit code 1.
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) {
    std::fprintf(stderr, "write_moving_shapes_movie: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
