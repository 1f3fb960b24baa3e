/*
 * Keeps a render texture's size and sample count at 1 or more, raising version_ only on a real
 * change.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace engine {

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(std::max(1, width)), height_(std::max(1, height)), depth_(depth) {}

void RenderTexture::set_antiAliasing(int samples) {
  samples = std::max(1, samples);
  if (samples == antiAliasing_) return;
  antiAliasing_ = samples;
  ++version_;
}

void RenderTexture::SetSize(int width, int height) {
  // Clamped before comparing, so asking a 1 by 1 texture for 0 by 0 changes nothing.
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ++version_;
}

}  // namespace engine
