#pragma once

#include <cstdint>
#include <string>

#include "engine/render/ResourceToken.h"

namespace engine {

// A picture a camera draws into (staff portraits, shop icons) that an interface image can show. The
// backend makes its buffers on first use and again when the size changes; the colours it holds are
// encoded as displayed (sRGB), with alpha where the camera cleared to a transparent colour.
class RenderTexture {
 public:
  // depth: bits of the depth buffer (0 for none, else 16 or 24).
  RenderTexture(int width, int height, int depth = 24);

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }
  // MSAA samples, at least 1.
  int antiAliasing() const { return antiAliasing_; }
  void set_antiAliasing(int samples);
  // A size below 1 is taken as 1.
  void SetSize(int width, int height);

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  std::uint64_t version() const { return version_; }
  const ResourceToken& token() const { return token_; }

 private:
  int width_;
  int height_;
  int depth_;
  int antiAliasing_ = 1;
  std::string name_;
  std::uint64_t version_ = 1;
  ResourceToken token_;
};

}  // namespace engine
