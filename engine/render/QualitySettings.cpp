/*
 * Keeps the quality levels and the index of the current one, and invokes changed_ when the index
 * moves or the list is replaced. Both setters clamp the index, so current() can look into levels_
 * without a check.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Values follow the order of Level's fields; those left out for Medium and High keep the defaults
// in Level, so their software rasteriser options stay off.
QualitySettings::QualitySettings()
    : levels_{{"Low", 0, 0, false, 8, 8, true, true, true, true, true, 10000},
              {"Medium", 2, 1024, false, 16, 0},
              {"High", 4, 2048, true, 32, 0}} {}

std::vector<std::string> QualitySettings::names() const {
  std::vector<std::string> out;
  for (const Level& l : levels_)
    out.push_back(l.name);
  return out;
}

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  const int last = static_cast<int>(levels_.size()) - 1;
  if (index < 0 || index > last) {
    Log::Warning("QualitySettings.SetQualityLevel: no level " + std::to_string(index) + ", using " +
                 std::to_string(std::clamp(index, 0, last)));
    index = std::clamp(index, 0, last);
  }
  // Picking the current level again raises no event.
  if (index == current_) return;
  current_ = index;
  changed_.Invoke();
}

void QualitySettings::SetLevels(std::vector<Level> levels) {
  if (levels.empty()) return;
  for (Level& l : levels) {
    l.pixelLightCount = std::clamp(l.pixelLightCount, 0, kMaxPointLights);
    // A tile in CameraView has room for 8 light indices.
    l.tileLightCount = std::clamp(l.tileLightCount, 0, 8);
  }
  levels_ = std::move(levels);
  // With index 2 and two new levels, 1 becomes current. The event follows even when the index
  // stays, as the values behind it may differ.
  current_ = std::clamp(current_, 0, static_cast<int>(levels_.size()) - 1);
  changed_.Invoke();
}

bool QualitySettings::IsSoftwareRenderer(std::string_view glRenderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "Software Rasterizer"})
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

}  // namespace engine
