/*
 * Checks that packed content and movies come back byte for byte from their stored form, and that
 * unusable fields give no value. The helpers build stored fields by running the unscramble over
 * plain bytes, which works because the XOR is its own inverse.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "package/embedded_content.h"
#include "package/movie_protection.h"
#include "package/tests/package_bytes.h"
#include "support/file_stream.h"

namespace parlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// `size` goes in as the capacity and comes back as the compressed length, hence the trim. Empty
// input still yields a few bytes of zlib stream, which the zero-length cases below depend on.
Bytes Deflate(const Bytes& plain) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  compress(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()));
  out.resize(size);
  return out;
}

// Takes its bytes by value, so one deflated buffer can serve many cases under different kinds.
PackedBytes Packed(Bytes stored, std::int32_t unpacked, ScrambleKind kind) {
  UnscrambleBytes(stored, kind);
  return PackedBytes{std::move(stored), unpacked};
}

TEST(UnpackContent, InflatesWithinTheUnpackedLengthOnly) {
  Bytes image(5000);
  // A slowly rising pattern, for example 100 * 7 / 13 = 53 at offset 100, which compresses but
  // still shows misplaced bytes.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 / 13);
  const Bytes deflated = Deflate(image);
  Bytes truncated(deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(deflated.size() / 2));
  struct Case {
    const char* name;
    PackedBytes field;
    ScrambleKind kind;
    std::optional<Bytes> expected;
  };
  // The unpacked length acts as an upper limit: a larger one still gives the image, while one byte
  // too few gives no value. An absent field and an empty stream differ too, the first giving no
  // value and the second an empty one.
  const Case cases[] = {
      {"exact", Packed(deflated, 5000, ScrambleKind::kSplash), ScrambleKind::kSplash, image},
      {"longer_length_gives_what_inflated", Packed(deflated, 9000, ScrambleKind::kIcon), ScrambleKind::kIcon,
       image},
      {"one_byte_short", Packed(deflated, 4999, ScrambleKind::kSplash), ScrambleKind::kSplash, std::nullopt},
      {"wrong_scramble_kind", Packed(deflated, 5000, ScrambleKind::kSplash), ScrambleKind::kIcon,
       std::nullopt},
      {"not_zlib", Packed(Bytes(64, 0x42), 5000, ScrambleKind::kMovie), ScrambleKind::kMovie, std::nullopt},
      {"truncated_stream", Packed(truncated, 5000, ScrambleKind::kMovie), ScrambleKind::kMovie, std::nullopt},
      {"absent", PackedBytes{{}, 5000}, ScrambleKind::kMovie, std::nullopt},
      {"empty_stream_into_zero_bytes", Packed(Deflate({}), 0, ScrambleKind::kIcon), ScrambleKind::kIcon,
       Bytes{}},
      {"content_into_zero_bytes", Packed(deflated, 0, ScrambleKind::kIcon), ScrambleKind::kIcon,
       std::nullopt},
      {"negative_length", Packed(Deflate({}), -1, ScrambleKind::kIcon), ScrambleKind::kIcon, std::nullopt},
      {"huge_length_is_not_allocated", Packed(deflated, 0x7FFFFFFF, ScrambleKind::kSplash),
       ScrambleKind::kSplash, image},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnpackContent(c.field, c.kind), c.expected) << c.name;
  }
  FormDefinition shaped;
  shaped.maskBitmap = Packed(deflated, 5000, ScrambleKind::kMovie);  // masks use the movie scramble
  EXPECT_EQ(MaskBitmapBytes(shaped), image);
}

// Leaves movieKey empty, so the form takes the scramble-only path until a test sets a key.
FormDefinition WithMovie(Bytes plain) {
  FormDefinition form;
  UnscrambleBytes(plain, ScrambleKind::kMovie);
  form.movie = std::move(plain);
  return form;
}

TEST(MovieVersion, ReadsAndChangesTheScrambledVersionByte) {
  const Bytes movie = {'F', 'W', 'S', 7, 30, 0, 0, 0, 1, 2, 3};
  FormDefinition form = WithMovie(movie);
  EXPECT_EQ(MovieVersion(form), 7);
  SetMovieVersion(form, 8);
  EXPECT_EQ(MovieVersion(form), 8);
  Bytes expected = movie;
  expected[3] = 8;
  // Comparing the whole movie shows that the change reached byte 3 and nothing else.
  EXPECT_EQ(MovieBytes(form), expected);

  // Three bytes have no version byte, so reading gives 0 and setting leaves the movie alone.
  FormDefinition tiny = WithMovie({'F', 'W', 'S'});
  EXPECT_EQ(MovieVersion(tiny), 0);
  SetMovieVersion(tiny, 9);
  EXPECT_EQ(MovieBytes(tiny), (Bytes{'F', 'W', 'S'}));

  FormDefinition keyed = WithMovie(movie);
  // The version is read without opening the key, so an unreadable key matters only to MovieBytes.
  keyed.movieKey = {1, 2, 3};
  keyed.movieVersion = 11;
  SetMovieVersion(keyed, 4);  // with a key the version is the field's, and stays
  EXPECT_EQ(MovieVersion(keyed), 11);
  EXPECT_FALSE(MovieBytes(keyed).has_value());  // a key that is no PEM cannot decrypt
}

TEST(MovieFiles, LoadScramblesAndWriteRestoresThePlainMovie) {
  const Bytes movie = {'F', 'W', 'S', 6, 9, 0, 0, 0, 0x44};
  FormDefinition preview = WithMovie({});
  preview.previewMovie = movie;
  preview.configurationMovie = movie;
  UnscrambleBytes(preview.previewMovie, ScrambleKind::kMovie);
  UnscrambleBytes(preview.configurationMovie, ScrambleKind::kMovie);
  EXPECT_EQ(PreviewMovieBytes(preview), movie);
  EXPECT_EQ(ConfigurationMovieBytes(preview), movie);

  testing::TempFile source(movie);
  FormDefinition form;
  // A leftover key makes the load prove that it drops it; otherwise the version would come from
  // movieVersion and the write would try to decrypt.
  form.movieKey = {9};
  ASSERT_TRUE(LoadMovieFile(form, source.widePath()));
  EXPECT_NE(form.movie, movie);  // held scrambled, like a stored movie
  EXPECT_TRUE(form.movieKey.empty());
  EXPECT_EQ(MovieVersion(form), 6);
  // The target starts at 50 bytes, longer than the 9-byte movie, so old content left behind would
  // show in the comparison.
  testing::TempFile target(Bytes(50, 'x'));
  ASSERT_TRUE(WriteMovieFile(form, target.widePath()));
  EXPECT_EQ(ReadWholeFile(target.widePath()), movie);
  // The form still holds the movie loaded above, so this shows that a failed load empties it.
  EXPECT_FALSE(LoadMovieFile(form, source.widePath() + u".missing"));
  EXPECT_TRUE(form.movie.empty());
}

}  // namespace
}  // namespace parlo
