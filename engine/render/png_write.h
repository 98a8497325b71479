// Pixel buffers to PNG files (screenshots of the stage).
#pragma once
#include <filesystem>
#include <string>

#include "engine/render/pixel_buffer.h"

namespace parlo::render {

enum class PngChannels : uint8_t { Rgba, Rgb };

// Writes `image` un-premultiplied; Rgb drops the alpha channel (each pixel as if over black).
// Returns an empty text on success, otherwise the reason (nothing usable is left at `path`).
std::string WritePng(const PixelBuffer& image, const std::filesystem::path& path,
                     PngChannels channels = PngChannels::Rgba);

}  // namespace parlo::render
