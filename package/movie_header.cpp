/*
 * Fills a MovieHeader from a Flash file in memory by opening the container, copying its fixed
 * fields and then walking its tags for a background colour. The result is built in a local and
 * assigned last, so a failed open leaves the caller's header as it was.
 */
#include "package/movie_header.h"

#include "engine/swf/swf_file.h"

namespace parlo {

MovieHeaderReader& MovieHeaderReader::Instance() {
  static MovieHeaderReader reader;
  return reader;
}

bool MovieHeaderReader::ReadHeader(const std::uint8_t* data, std::size_t length, MovieHeader& out) const {
  if (!data) return false;
  auto opened = swf::OpenSwf({data, length}, swf::BodyRule::WholeWithinDeclaredLength);
  if (!opened.file) return false;
  const swf::SwfFile& f = *opened.file;

  MovieHeader header;
  // Each edge is divided before the subtraction: xMin 10 and xMax 20 give 1 - 0 = 1, where (20 -
  // 10) / 20 would give 0.
  header.width = f.frameRect.xMax / 20 - f.frameRect.xMin / 20;
  header.height = f.frameRect.yMax / 20 - f.frameRect.yMin / 20;
  header.version = f.version;
  header.frameRate = f.frameRate >> 8;
  header.frameCount = f.frameCount;

  // The first SetBackgroundColor tag; a walk that runs out first leaves the colour white.
  swf::TagWalker walker(f.Tags(), f.tagsOffset);
  swf::TagRecord tag;
  while (walker.Next(tag)) {
    if (tag.code != swf::tag::kSetBackgroundColor) continue;
    if (tag.length < 3) break;
    header.red = f.body[tag.offset];
    header.green = f.body[tag.offset + 1];
    header.blue = f.body[tag.offset + 2];
    header.backgroundFound = true;
    break;
  }
  out = header;
  return true;
}

}  // namespace parlo
