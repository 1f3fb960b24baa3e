/*
 * Samples a colour gradient whose rgb and alpha live on independent key lists. SetKeys sorts both
 * lists, and that order is what lets Evaluate find the neighbouring keys by binary search.
 * Evaluate runs the same rule once per list under the shared mode and joins the results, so the
 * alpha inside a colour key never reaches the output.
 */
#include "engine/math/Gradient.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// One evaluation rule for both key lists; `get` reads the blended quantity from a key.
template <typename Key, typename Value, typename Get, typename Blend>
Value EvaluateKeys(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Get get,
                   Blend blend) {
  if (keys.empty()) return fallback;
  // Written as a negation so that a NaN time also yields the first key instead of reaching the
  // search.
  if (!(time > keys.front().time)) return get(keys.front());
  if (time >= keys.back().time) return get(keys.back());
  // First key at or after time; time lies strictly inside, so it has a predecessor.
  auto right =
      std::lower_bound(keys.begin(), keys.end(), time, [](const Key& key, float t) { return key.time < t; });
  if (mode == GradientMode::Fixed || right->time == time) return get(*right);
  const Key& k0 = *(right - 1);
  // The divisor is positive because k0 lies before time and right after it. Keys at 0.2 and 0.6
  // sampled at 0.3 give t = 0.25.
  float t = (time - k0.time) / (right->time - k0.time);
  return blend(get(k0), get(*right), t);
}

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
  // Keys that share a time keep the caller's order and form a hard step: blending up to that time
  // ends on the first of them, blending after it starts from the last.
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

}  // namespace

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
  SortByTime(colorKeys);
  SortByTime(alphaKeys);
  colorKeys_ = std::move(colorKeys);
  alphaKeys_ = std::move(alphaKeys);
}

Color Gradient::Evaluate(float time) const {
  Color rgb = EvaluateKeys(
      colorKeys_, time, mode_, Color::white, [](const GradientColorKey& k) { return k.color; },
      [](const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); });
  float alpha = EvaluateKeys(
      alphaKeys_, time, mode_, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
      [](float a, float b, float t) { return a + (b - a) * t; });
  return Color(rgb.r, rgb.g, rgb.b, alpha);
}

}  // namespace engine
