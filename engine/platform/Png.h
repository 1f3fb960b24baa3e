#pragma once

#include <filesystem>
#include <optional>

namespace engine {

struct Image2D;

// Writes the picture (rows bottom to top, as the renderer reads them) as a PNG, replacing any file
// there. Folders are not created. False when the file cannot be written.
bool WritePng(const std::filesystem::path& path, const Image2D& image);
// Reads a PNG into a picture with rows bottom to top; none when the file is missing or not a PNG.
std::optional<Image2D> ReadPng(const std::filesystem::path& path);

}  // namespace engine
