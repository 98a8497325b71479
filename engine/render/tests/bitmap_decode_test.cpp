// The bitmap tags decoded from payloads built here: every lossless format, JPEGs written with
// libjpeg (whole, abbreviated with separate tables, with the erroneous header, with an alpha plane),
// a PNG written with libpng and GIFs written by ImageMagick, and malformed payloads of each kind.
#include "engine/render/bitmap_decode.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/png_write.h"
#include "engine/render/tests/gif_fixtures.h"

namespace parlo::render {
namespace {

using Bytes = std::vector<uint8_t>;

// Compresses into a buffer of compressBound's worst-case size. compress2 then overwrites `size`
// with the length it really used, so the buffer has to shrink to it or the payload would end in
// stray zero bytes.
Bytes Zlib(const Bytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// Parts are joined in the order given. A braced part is a list of byte values, so {2} is the
// single byte 2, whereas Bytes(16) in parentheses is sixteen zero bytes; swapping the two forms
// changes the payload without a compile error.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Le16(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
Bytes Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

// Gives the five bytes that the lossless formats share. Format 3 needs one more byte, its colour
// count less one, which the callers add as a part of its own: {2} announces three colours, so 9
// bytes of RGB table come before the 8 bytes of padded rows.
Bytes LosslessHeader(int format, uint32_t width, uint32_t height) {
  return Concat({{uint8_t(format)}, Le16(width), Le16(height)});
}

std::vector<uint32_t> Pixels(const DecodedBitmap& d) { return d.image.pixels; }

struct LosslessCase {
  const char* name;
  BitmapTag tag;
  Bytes payload;
  std::vector<uint32_t> expected;  // 2 x 2, premultiplied
};

// The 15-bit row also pins how channels widen: 31 must become 0xFF, which a plain shift by three
// would leave at 0xF8, while 1, 2 and 3 become 0x08, 0x10 and 0x18. In the last 32-bit pixel alpha
// is 0x10, so 0x20 and 0x30 are cut to 0x10 and 0x05 stays.
TEST(BitmapDecode, LosslessFormatsGiveExactPixels) {
  // Rows of 2 pixels are padded to 4 bytes: the padding bytes (0xEE) must be skipped.
  const LosslessCase cases[] = {
      {"colour-mapped, opaque",
       BitmapTag::Lossless,
       Concat({LosslessHeader(3, 2, 2),
               {2},
               Zlib({10, 20, 30, 40, 50, 60, 70, 80, 90, 0, 1, 0xEE, 0xEE, 2, 0, 0xEE, 0xEE})}),
       {0xFF0A141E, 0xFF28323C, 0xFF46505A, 0xFF0A141E}},
      {"colour-mapped with alpha (premultiplied table)",
       BitmapTag::Lossless2,
       Concat({LosslessHeader(3, 2, 2),
               {1},
               Zlib({0x40, 0x20, 0x10, 0x80, 0, 0, 0, 0, 1, 0, 0xEE, 0xEE, 0, 5, 0xEE, 0xEE})}),
       // index 5 lies past the two-entry table
       {0x00000000, 0x80402010, 0x80402010, 0x00000000}},
      {"15-bit",
       BitmapTag::Lossless,
       Concat({LosslessHeader(4, 2, 2),
               // 0RRRRRGG GGGBBBBB big-endian: pure red, pure green, pure blue, (1, 2, 3)
               Zlib({0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0x04, 0x43})}),
       {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF081018}},
      {"24-bit, the reserved byte ignored",
       BitmapTag::Lossless,
       Concat({LosslessHeader(5, 2, 2), Zlib({0, 1, 2, 3, 0x55, 4, 5, 6, 9, 7, 8, 9, 0, 10, 11, 12})}),
       {0xFF010203, 0xFF040506, 0xFF070809, 0xFF0A0B0C}},
      {"32-bit premultiplied ARGB, channels above alpha clamped",
       BitmapTag::Lossless2,
       Concat({LosslessHeader(5, 2, 2),
               Zlib({0xFF, 1, 2, 3, 0x80, 0x40, 0x20, 0x10, 0, 0, 0, 0, 0x10, 0x20, 0x05, 0x30})}),
       {0xFF010203, 0x80402010, 0x00000000, 0x10100510}},
  };
  for (const auto& c : cases) {
    DecodedBitmap d = DecodeBitmap(c.tag, c.payload);
    // ASSERT leaves the whole test at the first payload that fails to decode, while the EXPECT
    // checks below let the remaining rows run.
    ASSERT_TRUE(d) << c.name << ": " << d.error;
    EXPECT_EQ(d.image.width, 2) << c.name;
    EXPECT_EQ(d.image.height, 2) << c.name;
    EXPECT_EQ(Pixels(d), c.expected) << c.name;
  }
}

// A JPEG of a 16 x 16 image (left half dark red, right half light blue) written by libjpeg.
// TablesOnly and Abbreviated give a JPEGTables stream and an image stream without tables.
enum class JpegPart { Whole, TablesOnly, Abbreviated, Progressive };
// Builds one picture in each layout from the same settings, so the quantised coefficients agree
// and decoded results can be compared exactly. The returned bytes are a copy; libjpeg's own output
// buffer is released here.
Bytes MakeJpeg(JpegPart part) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error manager has to be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error, so no return codes are checked
  // below.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 16;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Reads in_color_space, so that must be set first, and resets the compression parameters, so
  // quality and progression must be chosen afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (part == JpegPart::Progressive) jpeg_simple_progression(&cinfo);
  if (part == JpegPart::TablesOnly) {
    jpeg_write_tables(&cinfo);
  } else {
    if (part == JpegPart::Abbreviated) {
      jpeg_write_tables(&cinfo);  // marks the tables as written, so the image stream omits them
      // Starts the output afresh, so that the returned stream holds the image alone and not the
      // tables just written.
      jpeg_mem_dest(&cinfo, &buffer, &size);
    }
    // TRUE marks every table as unsent and so writes them all again; FALSE leaves out those
    // already marked as written, which is what makes the stream abbreviated.
    jpeg_start_compress(&cinfo, part == JpegPart::Abbreviated ? FALSE : TRUE);
    Bytes row(16 * 3);
    // A single row is prepared and passed for all 16 scanlines, since the picture changes only
    // from left to right.
    for (int x = 0; x < 16; ++x) {
      const uint8_t* rgb = x < 8 ? (const uint8_t*)"\x90\x10\x10" : (const uint8_t*)"\x80\xC0\xF0";
      std::memcpy(&row[3 * x], rgb, 3);
    }
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
    while (cinfo.next_scanline < 16) {
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
  }
  // `buffer` and `size` are final only once jpeg_finish_compress or jpeg_write_tables has closed
  // the destination, so the copy cannot be taken earlier. Destroying the compressor does not free
  // this buffer; the caller has to.
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  free(buffer);
  return out;
}

// Compares the four channels one by one, from blue in the low byte up to alpha. A difference of
// the whole words would not do: one step of red alone changes the word by 65536.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* what) {
  for (int shift = 0; shift < 32; shift += 8)
    EXPECT_NEAR(int(actual >> shift & 255), int(expected >> shift & 255), tolerance)
        << what << std::hex << ": " << actual << " vs " << expected;
}

// The plain JPEG2 decode is first checked against the source colours, within 3 because JPEG is
// lossy. It then serves as the reference that every other layout must match bit for bit.
TEST(BitmapDecode, JpegInEveryLayoutDecodesToTheSamePixels) {
  const Bytes whole = MakeJpeg(JpegPart::Whole), tables = MakeJpeg(JpegPart::TablesOnly),
              image = MakeJpeg(JpegPart::Abbreviated);
  ASSERT_LT(image.size(), whole.size());  // the abbreviated stream really lacks the tables
  DecodedBitmap reference = DecodeBitmap(BitmapTag::BitsJpeg2, whole);
  ASSERT_TRUE(reference) << reference.error;
  ASSERT_EQ(reference.image.width, 16);
  ASSERT_EQ(reference.image.height, 16);
  // Both sample points lie well away from the colour edge at x = 8, around which compression may
  // mix the two halves.
  ExpectNear(reference.image.At(2, 5), 0xFF901010, 3, "left");
  ExpectNear(reference.image.At(13, 9), 0xFF80C0F0, 3, "right");

  // An end-of-image marker followed by a start-of-image marker, placed before a stream that has
  // its own start marker.
  const Bytes erroneous = {0xFF, 0xD9, 0xFF, 0xD8};
  const struct {
    const char* name;
    BitmapTag tag;
    Bytes payload, jpegTables;
  } cases[] = {
      {"DefineBits with JPEGTables", BitmapTag::Bits, image, tables},
      {"DefineBits with JPEGTables behind the erroneous header", BitmapTag::Bits, Concat({erroneous, image}),
       Concat({erroneous, tables})},
      {"DefineBits holding its own tables", BitmapTag::Bits, whole, {}},
      // the same coefficients in several scans
      {"JPEG2 progressive", BitmapTag::BitsJpeg2, MakeJpeg(JpegPart::Progressive), {}},
      {"JPEG2 with the erroneous header", BitmapTag::BitsJpeg2, Concat({erroneous, whole}), {}},
      {"JPEG2 with a tables stream before the image stream",
       BitmapTag::BitsJpeg2,
       Concat({tables, image}),
       {}},
      {"JPEG3 without an alpha plane",
       BitmapTag::BitsJpeg3,
       Concat({Le32(uint32_t(whole.size())), whole}),
       {}},
      {"JPEG4 without an alpha plane",
       BitmapTag::BitsJpeg4,
       Concat({Le32(uint32_t(whole.size())), Le16(0), whole}),
       {}},
  };
  for (const auto& c : cases) {
    // Only the first two rows pass separate tables. In the others the payload carries everything
    // itself, even where the tables form a stream of their own in front of the image.
    DecodedBitmap d = DecodeBitmap(c.tag, c.payload, c.jpegTables);
    ASSERT_TRUE(d) << c.name << ": " << d.error;
    EXPECT_EQ(Pixels(d), Pixels(reference)) << c.name;
  }
}

TEST(BitmapDecode, Jpeg3AlphaPlanePremultipliesTheColours) {
  const Bytes whole = MakeJpeg(JpegPart::Whole);
  DecodedBitmap opaque = DecodeBitmap(BitmapTag::BitsJpeg2, whole);
  ASSERT_TRUE(opaque) << opaque.error;
  // One alpha byte for each of the 16 x 16 pixels, so the ramp tries every alpha from 0 to 255
  // exactly once, in row order.
  Bytes alpha(256);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = uint8_t(i);
  // The leading size tells the decoder where the JPEG ends and the compressed alpha plane begins.
  DecodedBitmap d =
      DecodeBitmap(BitmapTag::BitsJpeg3, Concat({Le32(uint32_t(whole.size())), whole, Zlib(alpha)}));
  ASSERT_TRUE(d) << d.error;
  for (size_t i = 0; i < alpha.size(); ++i)
    ASSERT_EQ(d.image.pixels[i], Premultiply((opaque.image.pixels[i] & 0xFFFFFF) | uint32_t(i) << 24)) << i;
}

// Straight RGBA pixels written as a PNG by libpng.
Bytes MakePng(uint32_t width, uint32_t height, const Bytes& rgba) {
  // libpng's simplified API expects the structure zeroed and its version set before any call.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first pass only measures: it is a macro that takes the address of `image` and `size`
  // itself, hence no ampersands. The second pass writes and stores the true length in `size`. A
  // row stride of 0 means tightly packed rows.
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

TEST(BitmapDecode, PngAndGifInsideJpegTags) {
  const Bytes png = MakePng(2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 64});
  const std::vector<uint32_t> pngPixels = {0xFFFF0000, Premultiply(0x8000FF00), 0, Premultiply(0x400A141E)};
  DecodedBitmap d = DecodeBitmap(BitmapTag::BitsJpeg2, png);
  ASSERT_TRUE(d) << d.error;
  EXPECT_EQ(Pixels(d), pngPixels);
  // A PNG brings its own alpha: JPEG3's alpha plane does not apply to it.
  d = DecodeBitmap(BitmapTag::BitsJpeg3, Concat({Le32(uint32_t(png.size())), png, Zlib(Bytes(4, 0))}));
  ASSERT_TRUE(d) << d.error;
  // The plane passed above is all zeros, so applying it by mistake would clear every pixel and
  // fail here.
  EXPECT_EQ(Pixels(d), pngPixels);

  // The fixtures' pattern picks colour (x * y + x / 3) % 5 with integer division: at x = 7, y = 2
  // that is (14 + 2) % 5 = 1, green. Both GIFs must give the same picture, so interlaced rows put
  // back in the wrong order show up.
  const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF000000};
  for (auto [gif, size] : {std::pair{pattern_gif, sizeof pattern_gif},
                           std::pair{pattern_interlaced_gif, sizeof pattern_interlaced_gif}}) {
    d = DecodeBitmap(BitmapTag::BitsJpeg2, Bytes(gif, gif + size));
    ASSERT_TRUE(d) << d.error;
    ASSERT_EQ(d.image.width, 40);
    ASSERT_EQ(d.image.height, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(d.image.At(x, y), colours[(x * y + x / 3) % 5]) << x << "," << y;
  }
  // The smallest transparent GIF: one pixel of the transparent index.
  const Bytes transparent = {'G', 'I',  'F',  '8',  '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0, 0,
                             0,   0xFF, 0xFF, 0xFF, 0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0, 0,
                             0,   0,    1,    0,    1,    0,    0, 2, 2, 0x44, 0x01, 0, 0x3B};
  d = DecodeBitmap(BitmapTag::BitsJpeg2, transparent);
  ASSERT_TRUE(d) << d.error;
  EXPECT_EQ(Pixels(d), std::vector<uint32_t>{0});
}

// Each row names a fragment of the expected message, so a payload refused for some other reason
// than the intended one still fails the test.
TEST(BitmapDecode, MalformedPayloadsAreRefusedWithAReason) {
  const Bytes jpeg = MakeJpeg(JpegPart::Whole);
  Bytes hugeJpeg = jpeg;  // the frame header's height and width raised to 30000
  // The marker 0xFF 0xC0 is followed by two bytes of length and one of precision, then height at i
  // + 5 and width at i + 7, both big-endian; 0x7530 is 30000. The loop bound keeps i + 8 inside
  // the data.
  for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i)
    if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
      hugeJpeg[i + 5] = hugeJpeg[i + 7] = 0x75;
      hugeJpeg[i + 6] = hugeJpeg[i + 8] = 0x30;
      break;
    }
  const Bytes png = MakePng(2, 2, Bytes(16, 200));
  Bytes hugePng = png;  // IHDR's width raised to 20000, its CRC mended
  // IHDR's type starts at byte 12 and its width at 16, big-endian, so these two low bytes make
  // 0x4E20 = 20000. The CRC covers the 4 type bytes and 13 data bytes, 17 in all, and is stored at
  // byte 29, highest byte first. A stale CRC could get the file refused before its size is looked
  // at.
  hugePng[18] = 0x4E;
  hugePng[19] = 0x20;
  const uint32_t crc = uint32_t(crc32(0, hugePng.data() + 12, 17));
  for (int i = 0; i < 4; ++i) hugePng[29 + i] = uint8_t(crc >> (24 - 8 * i));
  const Bytes gifCut(pattern_gif, pattern_gif + 0x50);  // into the first block of image data
  // The byte counts in the reasons follow from the headers: 2 x 2 pixels of 4 bytes need 16; a
  // colour count byte of 255 means 256 entries of 4 bytes plus two padded rows of 4, 1032; the
  // alpha plane of a 16 x 16 JPEG needs 256.
  const struct {
    const char* name;
    BitmapTag tag;
    Bytes payload;
    const char* reason;
  } cases[] = {
      {"lossless header cut short", BitmapTag::Lossless, {3, 2, 0}, "cut short"},
      {"lossless without colour table size", BitmapTag::Lossless, LosslessHeader(3, 2, 2),
       "colour table size"},
      {"unknown lossless format", BitmapTag::Lossless2, Concat({LosslessHeader(7, 2, 2), Zlib(Bytes(16))}),
       "unknown bitmap format 7"},
      {"lossless too large", BitmapTag::Lossless2, Concat({LosslessHeader(5, 65535, 65535), Zlib(Bytes(16))}),
       "65535 x 65535 pixels is too large"},
      {"lossless bad zlib", BitmapTag::Lossless,
       Concat({LosslessHeader(5, 2, 2), Bytes{0x78, 0x9C, 0xFF, 0xFF, 0xFF}}), "zlib data is corrupt"},
      {"lossless zlib data cut short", BitmapTag::Lossless,
       Concat({LosslessHeader(5, 2, 2), Zlib(Bytes(15))}), "holds 15 bytes, 16 are needed"},
      {"palette larger than the data", BitmapTag::Lossless2,
       Concat({LosslessHeader(3, 2, 2), {255}, Zlib(Bytes(4 * 2 + 8))}), "holds 16 bytes, 1032 are needed"},
      {"JPEG3 image size past the end", BitmapTag::BitsJpeg3, Concat({Le32(100000), jpeg}),
       "runs past the end"},
      {"JPEG3 header cut short", BitmapTag::BitsJpeg3, {1, 2}, "cut short"},
      {"JPEG3 bad alpha plane", BitmapTag::BitsJpeg3, Concat({Le32(uint32_t(jpeg.size())), jpeg, {1, 2, 3}}),
       "alpha plane: zlib data is corrupt"},
      {"JPEG3 alpha plane too short", BitmapTag::BitsJpeg3,
       Concat({Le32(uint32_t(jpeg.size())), jpeg, Zlib(Bytes(100))}), "holds 100 bytes, 256 are needed"},
      {"not an image", BitmapTag::BitsJpeg2, {1, 2, 3, 4, 5}, "JPEG: "},
      {"JPEG cut inside its header", BitmapTag::BitsJpeg2, Bytes(jpeg.begin(), jpeg.begin() + 100), "JPEG: "},
      {"JPEG too large", BitmapTag::BitsJpeg2, hugeJpeg, "30000 x 30000 pixels is too large"},
      {"DefineBits missing its tables", BitmapTag::Bits, MakeJpeg(JpegPart::Abbreviated), "JPEG: "},
      {"PNG cut short", BitmapTag::BitsJpeg2, Bytes(png.begin(), png.begin() + 40), "PNG: "},
      {"PNG too large", BitmapTag::BitsJpeg2, hugePng, "20000 x 2 pixels is too large"},
      // A chunk that claims 1.5 GB in a few bytes: refused before anything is allocated for it.
      {"PNG chunk longer than the data", BitmapTag::BitsJpeg2,
       Concat({Bytes(png.begin(), png.begin() + 33), {0x60, 0, 0, 0, 'z', 'T', 'X', 't', 1, 2, 3}}),
       "runs past the end"},
      {"GIF cut inside its image data", BitmapTag::BitsJpeg2, gifCut, "GIF: image data"},
      {"GIF without an image", BitmapTag::BitsJpeg2, Bytes(pattern_gif, pattern_gif + 0x26), "GIF: "},
      {"GIF with an LZW code out of range",
       BitmapTag::BitsJpeg2,
       {'G',  'I',  'F',  '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0,    0, 0xFF,
        0xFF, 0xFF, 0x2C, 0,   0,   0,   0, 1, 0, 1, 0,    0, 2, 1, 0x3C, 0, 0x3B},
       "LZW code out of range"},
      {"GIF too large",
       BitmapTag::BitsJpeg2,
       {'G',  'I', 'F', '8', '7', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
        0x2C, 0,   0,   0,   0,   1,   0,    1,    0,    0,    2, 0, 0x3B},
       "too large"},
  };
  for (const auto& c : cases) {
    DecodedBitmap d = DecodeBitmap(c.tag, c.payload, {});
    EXPECT_FALSE(d) << c.name;
    EXPECT_NE(d.error.find(c.reason), std::string::npos) << c.name << ": " << d.error;
    // A refusal must leave no partial picture behind, even when the JPEG itself is good and only
    // its alpha plane is bad.
    EXPECT_TRUE(d.image.pixels.empty()) << c.name;
  }
}

TEST(PngWrite, WritesStraightRgbaOrOpaqueRgb) {
  PixelBuffer image;
  image.Resize(3, 1);
  // One opaque, one half-transparent and one clear pixel, stored premultiplied as PixelBuffer
  // holds them.
  image.pixels = {0xFF102030, Premultiply(0x80FF8040), 0};
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "parlo_png_write_test";
  // Accepts a directory that already exists, such as one left by a run that stopped at an ASSERT
  // before the cleanup at the end.
  std::filesystem::create_directories(dir);
  // Binary mode keeps the bytes unchanged, and the empty braces stand for the end-of-stream
  // iterator. A file that cannot be opened reads as no bytes, which the decode check then reports.
  auto read = [](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  };

  ASSERT_EQ(WritePng(image, dir / "rgba.png"), "");
  DecodedBitmap back = DecodeBitmap(BitmapTag::BitsJpeg2, read(dir / "rgba.png"));
  ASSERT_TRUE(back) << back.error;
  EXPECT_EQ(Pixels(back), image.pixels);  // un-premultiplying and premultiplying again round-trips

  ASSERT_EQ(WritePng(image, dir / "rgb.png", PngChannels::Rgb), "");
  back = DecodeBitmap(BitmapTag::BitsJpeg2, read(dir / "rgb.png"));
  ASSERT_TRUE(back) << back.error;
  // Rgb drops alpha but keeps the premultiplied colours, as if the image lay on black: the
  // half-transparent pixel stays darkened and the clear one turns opaque black.
  EXPECT_EQ(Pixels(back), (std::vector<uint32_t>{0xFF102030, image.pixels[1] | 0xFF000000, 0xFF000000}));

  // The `missing` directory is never created, so opening the file fails and the system's own error
  // text must appear in the message.
  EXPECT_NE(WritePng(image, dir / "missing" / "x.png").find(": No such file or directory"),
            std::string::npos);
  EXPECT_NE(WritePng(PixelBuffer{}, dir / "empty.png").find("empty"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace parlo::render
