#pragma once

// The built-in application keys, placement ids and addresses of the publisher layer. They are
// account settings, so they live in the delivered file "publisher_keys.json" of the read-only data
// folder, one object per group, never in code; nothing logs them.

#include <string>
#include <string_view>

namespace PublisherKeys {

inline constexpr const char* kFileName = "/publisher_keys.json";

// The text under group and name; an empty text when the file, the group or the name is missing
// (the file's absence or a broken file is logged once per run, without values).
std::string Get(std::string_view group, std::string_view name);

}  // namespace PublisherKeys
