// PNG files of pictures drawn on memory (platform/memory_canvas.h), encoded by stb's
// header-only writer (Debian's libstb-dev), so that a build without Qt (the Windows
// runner) writes pictures without any library to ship. Texts (a run's seed and
// choices) go into tEXt chunks right after the header, where readers look first;
// keys are 1 .. 79 Latin-1 characters, values Latin-1 (this program's are ASCII).
#pragma once

#include "platform/raster.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

// The file's bytes: 8-bit RGB of the pixels (0xFFRRGGBB values), with the texts; none
// when encoding failed or a key is not one PNG allows.
std::optional<std::string> EncodePng(const raster::Pixels& pixels, const PngTexts& texts);

// The CRC-32 that PNG chunks carry (ISO 3309, as in zlib).
std::uint32_t Crc32(const unsigned char* bytes, std::size_t length, std::uint32_t crc = 0);

}  // namespace platform
