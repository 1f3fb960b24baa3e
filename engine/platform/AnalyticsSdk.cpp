/*
 * Stores numbered profile properties in a vector, property n at index n - 1.
 */
#include "engine/platform/AnalyticsSdk.h"

namespace engine {

AnalyticsProfile& AnalyticsProfile::SetProperty(int n, Property value) {
  if (n < 1) return *this;
  // Skipped slots hold empty strings, the variant's first alternative.
  if (properties.size() < static_cast<std::size_t>(n)) properties.resize(static_cast<std::size_t>(n));
  properties[static_cast<std::size_t>(n - 1)] = std::move(value);
  return *this;
}

}  // namespace engine
