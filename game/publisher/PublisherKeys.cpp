/*
 * Looks up publisher texts in a two-level JSON object that is read from disk on the first Get and
 * kept in a function-local static. Get goes through Loaded, which fills Document once; the reset
 * registered with SingleInstances empties it, so the next Get reads the file again.
 */
#include "game/publisher/PublisherKeys.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"

namespace {

std::unique_ptr<engine::ordered_json>& Document() {
  static std::unique_ptr<engine::ordered_json> document;
  return document;
}

const engine::ordered_json& Loaded() {
  auto& document = Document();
  if (!document) {
    SingleInstances::Register(&document, [] { Document().reset(); });
    // The empty object is stored before anything can fail, so later calls find a document and
    // neither read the file nor warn again.
    document = std::make_unique<engine::ordered_json>(engine::ordered_json::object());
    if (!GameServices::Installed()) return *document;
    const std::string path = GameServices::StreamingAssetsPath() + PublisherKeys::kFileName;
    std::optional<std::string> text = engine::Files::ReadAllText(path);
    std::string error;
    std::optional<engine::ordered_json> parsed = text ? engine::ParseJson(*text, &error) : std::nullopt;
    if (parsed && parsed->is_object()) {
      *document = std::move(*parsed);
    } else {
      engine::Log::Warning("Publisher keys " + path + " cannot be used; the ad networks get empty ids");
    }
  }
  return *document;
}

}  // namespace

namespace PublisherKeys {

std::string Get(std::string_view group, std::string_view name) {
  const engine::ordered_json& document = Loaded();
  auto g = document.find(std::string(group));
  if (g == document.end() || !g->is_object()) return {};
  auto v = g->find(std::string(name));
  // A number or an object under the name counts as missing, because get<std::string> would throw a
  // type error on it.
  if (v == g->end() || !v->is_string()) return {};
  return v->get<std::string>();
}

}  // namespace PublisherKeys
