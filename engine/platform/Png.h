#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

struct Image2D;

// Writes the picture (rows bottom to top, as the renderer reads them) as a PNG, replacing any file
// there. Folders are not created. False when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image2D& image);
// Reads a PNG into a picture with rows bottom to top; none when the file is missing or not a PNG.
std::optional<Image2D> ReadPng(const std::filesystem::path& path);
// The same from the bytes of a PNG file in memory.
std::optional<Image2D> DecodePng(std::string_view bytes);

}  // namespace engine
