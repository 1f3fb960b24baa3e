/*
 * Converts between the bottom-up RGBA rows of Image2D and the top-down rows of PNG, leaving the
 * encoding and decoding to stb. Both readers pass stb's pixel buffer to FromTopDown, which flips
 * it into an Image2D and releases it.
 */
#include "engine/platform/Png.h"

#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/UiDrawList.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

bool WritePng(const std::filesystem::path& path, const Image2D& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  // The sign checks come first, so the product is only compared for positive sizes. A longer
  // buffer is accepted and its tail ignored.
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() < row * image.height) return false;
  // PNG rows run from the top.
  std::vector<unsigned char> flipped(row * image.height);
  // With height 3, output row 0 is copied from source row 2, and row 2 from row 0.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(flipped.data() + static_cast<std::size_t>(y) * row,
                image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row);
  return stbi_write_png(path.c_str(), image.width, image.height, 4, flipped.data(), static_cast<int>(row)) !=
         0;
}

namespace {

// Takes stb's top-down pixels (and frees them).
std::optional<Image2D> FromTopDown(unsigned char* pixels, int w, int h) {
  // stb returns null when decoding fails, and there is then nothing to free.
  if (!pixels) return std::nullopt;
  Image2D image;
  image.width = w;
  image.height = h;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  image.rgba.resize(row * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(image.rgba.data() + static_cast<std::size_t>(h - 1 - y) * row,
                pixels + static_cast<std::size_t>(y) * row, row);
  stbi_image_free(pixels);
  image.version = 1;
  return image;
}

}  // namespace

std::optional<Image2D> ReadPng(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the file holds, which the row size in
  // FromTopDown relies on.
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  return FromTopDown(pixels, w, h);
}

std::optional<Image2D> DecodePng(std::string_view bytes) {
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return std::nullopt;
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  return FromTopDown(pixels, w, h);
}

}  // namespace engine
