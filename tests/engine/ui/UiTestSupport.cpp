/*
 * Gives interface tests their data folder, a ready runtime with a canvas, and a way to turn draw
 * lists into pixels. The fixture's Draw refreshes the canvas and returns its list;
 * UiRasterizer::Draw blends such a list into an RGB buffer, which At, CountDifferent and WritePng
 * then read. Interface coordinates have y going up while the buffer's rows run from the top, so
 * each access by x and y flips the row.
 */
#include "tests/engine/ui/UiTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/io/DataFolders.h"
#include "engine/render/RenderScene.h"

namespace uitest {

std::filesystem::path DataFolder() {
  // An empty variable counts as unset. A set one is taken as it is, without looking for fonts.json
  // in it.
  if (const char* env = std::getenv("BRIMWOLD_TEST_DATA"); env && *env) return env;
  // Run by hand: the copy beside the binary, or the source tree's above the current folder.
  const auto besideBinary = engine::DataFolders::ExecutableDir() / "data";
  if (std::filesystem::exists(besideBinary / "fonts.json")) return besideBinary;
  for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / "data" / "fonts.json")) return dir / "data";
    // The parent of a root folder is the root itself, so without this check the search would never
    // end.
    if (dir == dir.parent_path()) break;
  }
  return "data";
}

engine::UiContext& SharedContext() {
  // Built at the first call and kept to the end of the program, so a setting changed by one test
  // is still there in the next.
  static engine::UiContext context(DataFolder());
  return context;
}

// The rows must be tightly packed: rgba holds width * height * 4 bytes, and its size is not
// checked here.
bool WriteRgbaPng(const std::filesystem::path& path, int width, int height,
                  const std::vector<std::uint8_t>& rgba) {
  return stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

UiFixture::UiFixture() : ctx(SharedContext()) {
  auto input = std::make_unique<engine::ScriptedInput>(runtime.time());
  // The plain pointer is taken before ownership moves to the runtime; tests use it to script
  // input.
  script = input.get();
  runtime.SetInputBackend(std::move(input));
  engine::Object& c = runtime.CreateObject("Canvas");
  canvas = &c.AddComponent<engine::Canvas>(ctx);
  canvas->Refresh();  // the root takes the screen's size
  engine::Object& e = runtime.CreateObject("EventSystem");
  events = &e.AddComponent<engine::EventSystem>(ctx);
}

void UiFixture::Frame() {
  runtime.Frame(1.0 / 60.0);
}

// Refreshes first, so changes made since the last frame are in the list. The reference is to the
// canvas's own list, which a later refresh rebuilds.
const engine::UiDrawList& UiFixture::Draw() {
  canvas->Refresh();
  return canvas->drawList();
}

engine::Object& UiFixture::Child(engine::Object& parent, const std::string& name) {
  engine::Object& o = runtime.CreateObject(name, &parent);
  o.AddComponent<engine::RectTransform>();
  return o;
}

// The colour is read as 0xRRGGBB and higher bits are dropped: 0xFF8000 gives 255, 128, 0.
UiRasterizer::UiRasterizer(int width, int height, std::uint32_t bg)
    : width_(width),
      height_(height),
      background_{static_cast<std::uint8_t>(bg >> 16), static_cast<std::uint8_t>(bg >> 8),
                  static_cast<std::uint8_t>(bg)},
      rgb_(static_cast<std::size_t>(width) * height * 3) {
  for (std::size_t i = 0; i < rgb_.size(); i += 3) {
    rgb_[i] = background_[0];
    rgb_[i + 1] = background_[1];
    rgb_[i + 2] = background_[2];
  }
}

namespace {

// Bilinear RGBA sample; rows bottom to top.
void Sample(const engine::Image2D& img, float u, float v, float out[4]) {
  // Texel centres lie at halves, hence the 0.5: with a width of 4, u = 0.5 gives x = 1.5, an even
  // mix of texels 1 and 2.
  const float x = u * img.width - 0.5f, y = v * img.height - 0.5f;
  // At u = 0, x is -0.5. Floor gives texel -1 and a weight of 0.5, where truncation would give
  // texel 0 and a negative weight.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  auto texel = [&](int tx, int ty, int c) {
    // Neighbours past the border repeat the edge texel.
    tx = std::clamp(tx, 0, img.width - 1);
    ty = std::clamp(ty, 0, img.height - 1);
    return img.rgba[(static_cast<std::size_t>(ty) * img.width + tx) * 4 + c] / 255.0f;
  };
  for (int c = 0; c < 4; ++c) {
    const float a = texel(x0, y0, c) * (1 - fx) + texel(x0 + 1, y0, c) * fx;
    const float b = texel(x0, y0 + 1, c) * (1 - fx) + texel(x0 + 1, y0 + 1, c) * fx;
    out[c] = a * (1 - fy) + b * fy;
  }
}

}  // namespace

// Commands blend in list order over what the buffer already holds. Nothing is cleared, so several
// lists can be drawn on top of each other.
void UiRasterizer::Draw(const engine::UiDrawList& list) {
  for (const engine::UiDrawCommand& cmd : list.commands) {
    int cx0 = 0, cy0 = 0, cx1 = width_, cy1 = height_;
    // A negative clip width means no clipping. A width of zero leaves an empty range, and nothing
    // is drawn.
    if (cmd.clip.z >= 0) {
      cx0 = std::max(cx0, cmd.clip.x);
      cy0 = std::max(cy0, cmd.clip.y);
      cx1 = std::min(cx1, cmd.clip.x + cmd.clip.z);
      cy1 = std::min(cy1, cmd.clip.y + cmd.clip.w);
    }
    for (std::uint32_t k = 0; k + 3 <= cmd.indexCount; k += 3) {
      const engine::UiVertex& a = list.vertices[list.indices[cmd.firstIndex + k]];
      const engine::UiVertex& b = list.vertices[list.indices[cmd.firstIndex + k + 1]];
      const engine::UiVertex& c = list.vertices[list.indices[cmd.firstIndex + k + 2]];
      const float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                         (c.position.x - a.position.x) * (b.position.y - a.position.y);
      // The area is a divisor below, so flat triangles are skipped. Its sign stays in: dividing by
      // it makes the weights positive inside for either winding.
      if (std::abs(area) < 1e-8f) continue;
      const int x0 =
          std::max(cx0, static_cast<int>(std::floor(std::min({a.position.x, b.position.x, c.position.x}))));
      const int x1 =
          std::min(cx1, static_cast<int>(std::ceil(std::max({a.position.x, b.position.x, c.position.x}))));
      const int y0 =
          std::max(cy0, static_cast<int>(std::floor(std::min({a.position.y, b.position.y, c.position.y}))));
      const int y1 =
          std::min(cy1, static_cast<int>(std::ceil(std::max({a.position.y, b.position.y, c.position.y}))));
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          // A pixel is covered when its centre is inside the triangle.
          const float px = x + 0.5f, py = y + 0.5f;
          const float w0 =
              ((b.position.x - px) * (c.position.y - py) - (c.position.x - px) * (b.position.y - py)) / area;
          const float w1 =
              ((c.position.x - px) * (a.position.y - py) - (a.position.x - px) * (c.position.y - py)) / area;
          const float w2 = 1 - w0 - w1;
          // The small tolerance keeps a centre on the edge shared by two triangles from failing in
          // both through rounding.
          if (w0 < -1e-6f || w1 < -1e-6f || w2 < -1e-6f) continue;
          float col[4];
          for (int ch = 0; ch < 4; ++ch)
            col[ch] = (a.color[ch] * w0 + b.color[ch] * w1 + c.color[ch] * w2) / 255.0f;
          float tex[4] = {1, 1, 1, 1};
          if (cmd.image)
            Sample(*cmd.image, a.uv.x * w0 + b.uv.x * w1 + c.uv.x * w2,
                   a.uv.y * w0 + b.uv.y * w1 + c.uv.y * w2, tex);
          const float alpha = col[3] * tex[3];
          if (alpha <= 0) continue;
          std::uint8_t* d = &rgb_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 3];
          for (int ch = 0; ch < 3; ++ch) {
            // Brightness is applied before the cap at white and before blending: 0.6 at brightness
            // 2 becomes 1.2 and is stored as 255 when opaque.
            const float src = std::min(col[ch] * tex[ch] * cmd.brightness, 1.0f) * 255.0f;
            d[ch] = static_cast<std::uint8_t>(std::clamp(src * alpha + d[ch] * (1 - alpha), 0.0f, 255.0f));
          }
        }
      }
    }
  }
}

// The caller keeps x and y inside the picture; there is no check.
std::array<std::uint8_t, 3> UiRasterizer::At(int x, int y) const {
  const std::uint8_t* p = &rgb_[(static_cast<std::size_t>(height_ - 1 - y) * width_ + x) * 3];
  return {p[0], p[1], p[2]};
}

// The rectangle is cut to the picture and its far edges are left out. A reference is read at the
// same coordinates, so it must cover them too.
int UiRasterizer::CountDifferent(const engine::Rect& r, int threshold, const UiRasterizer* reference) const {
  int n = 0;
  for (int y = std::max(0, static_cast<int>(r.yMin())); y < std::min(height_, static_cast<int>(r.yMax()));
       ++y) {
    for (int x = std::max(0, static_cast<int>(r.xMin())); x < std::min(width_, static_cast<int>(r.xMax()));
         ++x) {
      const auto p = At(x, y);
      const auto q = reference ? reference->At(x, y) : background_;
      for (int c = 0; c < 3; ++c) {
        // A difference equal to the threshold does not count, and the break counts a pixel once
        // however many channels differ.
        if (std::abs(p[c] - q[c]) > threshold) {
          ++n;
          break;
        }
      }
    }
  }
  return n;
}

bool UiRasterizer::WritePng(const std::filesystem::path& path) const {
  std::filesystem::create_directories(path.parent_path());
  return stbi_write_png(path.string().c_str(), width_, height_, 3, rgb_.data(), width_ * 3) != 0;
}

}  // namespace uitest
