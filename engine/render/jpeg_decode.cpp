// JPEG through libjpeg: its errors leave by longjmp, so the calls stay in a function whose frame
// holds nothing that needs destroying, and the reason is kept in the error manager.
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/render/image_decoders.h"

namespace parlo::render {
namespace {

static_assert(std::endian::native == std::endian::little, "JCS_EXT_BGRA matches 0xAARRGGBB words");

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, errors->message);
  std::longjmp(errors->jump, 1);
}
// Warnings (corrupt entropy data, a missing end) still give the picture libjpeg recovered.
void OnMessage(j_common_ptr) {}

// Bounds for hostile streams: libjpeg's own buffers (a progressive image keeps all its
// coefficients) and the number of scans, each of which redoes work on the whole image.
constexpr long kMaxLibraryMemory = 256l << 20;
constexpr int kMaxScans = 500;

void OnProgress(j_common_ptr cinfo) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number <= kMaxScans) return;
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::snprintf(errors->message, sizeof errors->message, "more than %d scans", kMaxScans);
  std::longjmp(errors->jump, 1);
}

// Several streams may precede the image (the movie's tables, a stream of tables inside the tag);
// every one consumes input, and a bound keeps a chain of empty ones short.
constexpr int kMaxTableStreams = 8;

// The leading end-of-image, start-of-image pair some encoders wrote before the real stream.
std::span<const uint8_t> WithoutErroneousHeader(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kErroneous[] = {0xFF, 0xD9, 0xFF, 0xD8};
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kErroneous, 4) == 0) return bytes.subspan(4);
  return bytes;
}

bool Run(jpeg_decompress_struct& cinfo, ErrorManager& errors, jpeg_progress_mgr& progress,
         std::span<const uint8_t> tables, std::span<const uint8_t> data, PixelBuffer& out) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
  cinfo.progress = &progress;
  if (!tables.empty()) {
    jpeg_mem_src(&cinfo, tables.data(), static_cast<unsigned long>(tables.size()));
    jpeg_read_header(&cinfo, FALSE);
  }
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  int streams = 0;
  while (jpeg_read_header(&cinfo, FALSE) == JPEG_HEADER_TABLES_ONLY) {
    if (++streams > kMaxTableStreams) {
      std::snprintf(errors.message, sizeof errors.message, "more than %d streams without an image",
                    kMaxTableStreams);
      return false;
    }
  }
  {  // scoped: nothing with a destructor may be alive when libjpeg jumps
    std::string size = CheckBitmapSize(cinfo.image_width, cinfo.image_height);
    if (!size.empty()) {
      std::snprintf(errors.message, sizeof errors.message, "%s", size.c_str());
      return false;
    }
  }
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  out.Resize(int32_t(cinfo.output_width), int32_t(cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out.Row(int32_t(cinfo.output_scanline)));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

DecodedBitmap DecodeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> data) {
  DecodedBitmap result;
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  errors.message[0] = 0;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  bool ok = Run(cinfo, errors, progress, WithoutErroneousHeader(tables), WithoutErroneousHeader(data),
                result.image);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    result.image = {};
    result.error = std::string("JPEG: ") + errors.message;
  }
  return result;
}

}  // namespace parlo::render
