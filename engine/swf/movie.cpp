/*
 * Builds a Movie from the bytes of a file. ParseMovie lets OpenSwf check and unpack them, moves
 * the body into the movie and has ReadTimeline walk its tags, each going to ReadDefinitionTag or
 * ReadMovieTag. Sprites run through the same ReadTimeline with a timeline of their own. Tag
 * records hold offsets into the body, so it must be in place before the walk and unchanged after
 * it. A malformed definition is noted in `problems` and the walk goes on.
 */
#include "engine/swf/movie.h"

#include <cstdio>

#include "engine/swf/place_object.h"
#include "support/byte_reader.h"

namespace parlo::swf {
namespace {

void Problem(Movie& m, const TagRecord& t, const std::string& what) {
  char where[64];
  // At most 45 characters, with a five-digit code and sixteen hex digits, so the buffer holds it.
  std::snprintf(where, sizeof where, "tag %u at body offset 0x%zx: ", unsigned(t.code), t.offset);
  m.problems.push_back(where + what);
}

// Repeated tags differ in which one wins: the first background colour, file attributes and JPEG
// tables stay, while later script limits replace earlier ones.
void ReadMovieTag(Movie& m, const TagRecord& t) {
  ByteReader r(m.TagBody(t));
  switch (t.code) {
    case tag::kSetBackgroundColor:
      // Braces evaluate their parts from left to right, which keeps the three reads in stream
      // order.
      if (!m.backgroundColor && r.Remaining() >= 3) m.backgroundColor = Rgb{r.U8(), r.U8(), r.U8()};
      break;
    case tag::kFileAttributes:
      if (!m.fileAttributes && r.Remaining() >= 4) m.fileAttributes = r.U32();
      break;
    case tag::kScriptLimits:
      if (r.Remaining() >= 4) m.scriptLimits = ScriptLimits{r.U16(), r.U16()};
      break;
    case tag::kDoInitAction:
      // The stored tag still begins with the two-byte sprite id read here; its actions come after
      // it.
      if (r.Remaining() >= 2) m.initActions[r.U16()].push_back(t);
      break;
    case tag::kJpegTables:
      if (!m.jpegTables) m.jpegTables = t;
      break;
    case tag::kExportAssets: {
      uint16_t count = r.U16();
      // A count of 3 with only two complete entries keeps those two and reports the tag.
      for (uint16_t i = 0; i < count && r.Ok(); ++i) {
        uint16_t id = r.U16();
        std::u16string name = MovieText(r.CString(), m.version);
        if (r.Ok()) m.exports[std::move(name)] = id;  // a name exported again names the later symbol
      }
      if (!r.Ok()) Problem(m, t, "ExportAssets cut short");
      break;
    }
    default:
      break;
  }
}

// Cuts a tag stream into frames; `each` sees every tag but End and ShowFrame with its frame.
template <class Each>
void ReadTimeline(TimelineData& timeline, std::span<const uint8_t> tags, size_t base, uint8_t version,
                  Each each) {
  // `base` is where `tags` starts in the movie body, so that the offsets of the records count from
  // the body's start, as TagBody expects.
  TagWalker walker(tags, base);
  Frame current{0, 0};
  bool ended = false;
  TagRecord t;
  while (walker.Next(t)) {
    // Frames count as well because a ShowFrame adds no tag; a stream of nothing else would
    // otherwise have no bound.
    if (timeline.tags.size() + timeline.frames.size() >= kMaxTimelineTags) break;  // left truncated
    if (t.code == tag::kEnd) {
      ended = true;
      break;
    }
    if (t.code == tag::kShowFrame) {
      timeline.frames.push_back(current);
      // The next frame starts at the next tag to be stored: A, B, ShowFrame, C, ShowFrame gives
      // the frames {0, 2} and {2, 1}.
      current = Frame{timeline.tags.size(), 0};
      continue;
    }
    size_t frame = timeline.frames.size();
    if (t.code == tag::kFrameLabel) {
      // The offset counts from the body's start, `tags` from `base`: with base 20, offset 26 is
      // position 6.
      auto text = tags.subspan(t.offset - base, t.length);
      timeline.labels.emplace(
          MovieText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), version),
          frame);
    }
    each(t, frame);
    timeline.tags.push_back(t);
    ++current.tagCount;
  }
  timeline.truncated = !ended;
  // Tags after the last ShowFrame still belong to a frame; a timeline always has frame 1.
  if (current.tagCount > 0 || timeline.frames.empty()) timeline.frames.push_back(current);
}

void ReadSprite(Movie& m, const TagRecord& t) {
  ByteReader r(m.TagBody(t));
  uint16_t id = r.U16();
  SpriteDefinition sprite;
  sprite.declaredFrameCount = r.U16();
  if (!r.Ok()) return Problem(m, t, "DefineSprite cut short");
  // The id and frame count take four bytes, so the inner tags start at t.offset + 4. A definition
  // found there is reported and stays in the sprite's tag list, but makes no character.
  ReadTimeline(sprite, r.Rest(), t.offset + 4, m.version, [&](const TagRecord& inner, size_t) {
    // Definitions do not nest; a sprite that holds one has it ignored.
    if (IsDefinitionTag(inner.code)) Problem(m, inner, "a definition inside a sprite is ignored");
  });
  Character c;
  c.id = id;
  c.tagCode = t.code;
  c.definition = std::move(sprite);
  m.characters.insert_or_assign(id, std::move(c));  // a later definition of an id wins
}

// Measures a definition for the movie-wide bound. Each glyph and text record adds 1 of its own, so
// empty ones count too: two glyphs with 10 and 0 edges make 12.
size_t ElementCount(const Character& c) {
  size_t n = 0;
  if (auto* s = c.As<ShapeDefinition>()) n += s->edges.size();
  if (auto* m = c.As<MorphShapeDefinition>()) n += m->startEdges.size() + m->endEdges.size();
  if (auto* f = c.As<FontDefinition>())
    for (const auto& g : f->glyphs) n += 1 + g.edges.size();
  if (auto* t = c.As<StaticTextDefinition>())
    for (const auto& r : t->records) n += 1 + r.glyphs.size();
  return n;
}

void ReadDefinitionTag(Movie& m, const TagRecord& t, size_t& edges) {
  if (t.code == tag::kDefineSprite) return ReadSprite(m, t);
  // The total covers the definitions read so far, so the one that passes the bound is kept and
  // later ones are skipped. Sprites have branched off above and are neither counted nor skipped.
  if (edges > kMaxElementsPerMovie)
    return Problem(m, t, "skipped: the movie's definitions passed their bound");
  std::string error;
  auto c = ReadDefinition(t, m.body, m.version, error);
  if (!c) return Problem(m, t, error);
  // Counted before the move below, which would leave the vectors empty.
  edges += ElementCount(*c);
  m.characters.insert_or_assign(c->id, std::move(*c));
}

}  // namespace

std::shared_ptr<const Movie> ParseMovie(std::span<const uint8_t> bytes, std::u16string& error) {
  auto opened = OpenSwf(bytes, BodyRule::KeepWhatInflates);
  if (!opened.file) {
    error.assign(opened.reason.begin(), opened.reason.end());  // the reasons are ASCII
    return nullptr;
  }
  SwfFile& f = *opened.file;
  auto m = std::make_shared<Movie>();
  m->compressed = f.compression == Compression::Zlib;
  m->version = f.version;
  m->declaredLength = f.declaredLength;
  m->frameRect = f.frameRect;
  m->frameRate = f.frameRate;
  m->declaredFrameCount = f.frameCount;
  size_t tagsOffset = f.tagsOffset;
  // Moved before any tag is read, because button actions keep spans into this body.
  m->body = std::move(f.body);
  Movie& movie = *m;
  size_t edges = 0;
  ReadTimeline(movie, std::span(movie.body).subspan(tagsOffset), tagsOffset, movie.version,
               [&](const TagRecord& t, size_t) {
                 if (IsDefinitionTag(t.code))
                   ReadDefinitionTag(movie, t, edges);
                 else
                   ReadMovieTag(movie, t);
               });
  // A body cut short while inflating marks the movie truncated even if an End tag was found.
  movie.truncated = movie.truncated || f.inflateCutShort;
  return m;
}

}  // namespace parlo::swf
