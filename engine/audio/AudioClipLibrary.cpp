/*
 * Fills a name-to-clip map from a sounds folder and hands the clips out by name. Load first turns
 * the entries of the JSON list into clips, trying an entry's sources in order, then sweeps the
 * folder for sound files; both steps end in Add, so a later clip takes the place of an earlier one
 * with the same name. File clips are probed for their length at load time, while synthesised ones
 * come from a cache that lets several clips share one LazySamples.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kDefaultTheme = "/usr/share/sounds/freedesktop/stereo";
constexpr std::array<std::string_view, 4> kSoundExtensions = {".wav", ".ogg", ".oga", ".opus"};

// Compares the extension in lower case, so "Music.OGG" counts too. The unsigned char parameter
// matters because std::tolower is undefined for most negative values.
bool IsSoundFile(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(kSoundExtensions.begin(), kSoundExtensions.end(), ext) != kSoundExtensions.end();
}

// A relative path that stays inside its folder.
bool StaysInside(const fs::path& relative) {
  // An absolute right-hand side would replace the folder in `folder / file`, so it is refused, as
  // is an empty path. A ".." part is refused even in "a/../b.ogg", which would resolve inside.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const fs::path& part : relative) {
    if (part == "..") return false;
  }
  return true;
}

// Probes the headers now, so the clip knows its length without being decoded. On failure it
// returns null and writes the reason to *why, which must not be null.
std::shared_ptr<AudioClip> FileClip(std::string name, const fs::path& path, std::string* why) {
  const AudioFileInfo info = ProbeAudioFile(path);
  if (!info.ok) {
    *why = info.error;
    return nullptr;
  }
  return std::make_shared<AudioClip>(std::move(name), static_cast<float>(info.seconds), path.string());
}

std::string SynthNames() {
  std::string out;
  for (std::string_view n : AudioSynth::Names())
    out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

}  // namespace

std::shared_ptr<const LazySamples> AudioClipLibrary::Synthesised(std::string_view name) {
  if (auto it = synthesised_.find(name); it != synthesised_.end()) return it->second;
  const auto& names = AudioSynth::Names();
  // An unknown name returns null and adds nothing to the cache; Load relies on that null to report
  // a bad "synth:" source.
  if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
  // The lambda keeps its own string, since it runs at the first Get, when the caller's string_view
  // may no longer be valid.
  auto samples = std::make_shared<const LazySamples>(AudioSynth::Seconds(name),
                                                     [n = std::string(name)] { return AudioSynth::Make(n); });
  synthesised_.emplace(std::string(name), samples);
  return samples;
}

void AudioClipLibrary::MakeAllNow() const {
  for (const auto& [name, samples] : synthesised_)
    samples->Get();
}

bool AudioClipLibrary::Load(const fs::path& folder) {
  bool ok = true;
  const fs::path listPath = folder / kListName;
  const std::string where = listPath.string();
  auto error = [&](const std::string& message) {
    Log::Error(message);
    ok = false;
  };

  nlohmann::json list;
  if (!Files::Exists(listPath)) {
    error("Sounds: '" + where + "' is missing; using the synthesised sounds only");
    for (std::string_view n : AudioSynth::Names())
      Add(std::make_shared<AudioClip>(std::string(n), Synthesised(n)));
  } else if (auto text = Files::ReadAllText(listPath); !text) {
    ok = false;  // Files has said why
  } else {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw. Once
    // list is null, the contains and is_object tests below are false, so Load goes on to the
    // folder sweep.
    list = nlohmann::json::parse(*text, nullptr, false);
    if (list.is_discarded() || !list.is_object()) {
      error("Sounds: '" + where + "' is not a JSON object");
      list = nlohmann::json();
    }
  }

  fs::path theme{kDefaultTheme};
  if (list.contains("theme")) {
    if (list["theme"].is_string()) {
      theme = list["theme"].get<std::string>();
    } else {
      error("Sounds: '" + where + "': \"theme\" must be a folder name");
    }
  }
  if (list.is_object() && !list.contains("clips")) error("Sounds: '" + where + "' has no \"clips\"");
  if (list.contains("clips") && !list["clips"].is_object()) {
    error("Sounds: '" + where + "': \"clips\" must be an object of clip names");
  } else if (list.contains("clips")) {
    for (const auto& [name, value] : list["clips"].items()) {
      const std::string entry = "Sounds: '" + where + "', clip '" + name + "': ";
      std::vector<std::string> sources;
      // One text and a list of texts both end up in sources. The empty array needs its own test
      // because all_of is true for it.
      if (value.is_string()) {
        sources.push_back(value.get<std::string>());
      } else if (value.is_array() && !value.empty() &&
                 std::all_of(value.begin(), value.end(), [](const auto& v) { return v.is_string(); })) {
        for (const auto& v : value)
          sources.push_back(v.get<std::string>());
      } else {
        error(entry + "expected a source text or a list of them");
        continue;
      }

      std::shared_ptr<AudioClip> clip;
      // Gathers why each file failed. It is logged only if the entry ends without a clip, so a
      // missing theme file with a working fallback stays quiet.
      std::string tried;
      for (const std::string& source : sources) {
        std::string why;
        // rfind at position 0 can match only at the start, which makes this a prefix test;
        // "synth:coin" leaves "coin" after six characters.
        if (source.rfind("synth:", 0) == 0) {
          const std::string synth = source.substr(6);
          if (auto samples = Synthesised(synth)) {
            clip = std::make_shared<AudioClip>(name, samples);
          } else {
            // A malformed source ends the search: the fallbacks after it are not tried, and Load
            // will return false.
            error(entry + "no synthesised sound '" + synth + "' (there are " + SynthNames() + ")");
            break;
          }
        } else if (source.rfind("theme:", 0) == 0) {
          const fs::path file = source.substr(6);
          if (!StaysInside(file)) {
            error(entry + "theme file '" + file.string() + "' must be a name inside the theme folder");
            break;
          }
          const fs::path path = theme / file;
          if (!Files::Exists(path)) {
            why = "not installed";
          } else {
            clip = FileClip(name, path, &why);
          }
          if (!clip) tried += (tried.empty() ? "" : "; ") + path.string() + ": " + why;
        } else {
          const fs::path file = source;
          if (!StaysInside(file)) {
            error(entry + "file '" + source + "' must be a path inside the sounds folder");
            break;
          }
          const fs::path path = folder / file;
          if (!Files::Exists(path)) {
            why = "missing";
          } else {
            clip = FileClip(name, path, &why);
          }
          if (!clip) tried += (tried.empty() ? "" : "; ") + path.string() + ": " + why;
        }
        if (clip) break;
      }
      if (clip) {
        Add(std::move(clip));
      } else if (!tried.empty()) {
        // Only a warning, so ok keeps its value. When tried is empty, an error for this entry has
        // already been logged.
        Log::Warning(entry + "none of its sounds could be loaded (" + tried + ")");
      }
    }
  }

  // Sounds dropped into the folder.
  std::error_code ec;
  // The error_code overload gives false for a missing folder instead of throwing.
  if (fs::is_directory(folder, ec)) {
    for (const fs::path& path : Files::ListFiles(folder)) {
      if (!IsSoundFile(path)) continue;
      std::string why;
      if (auto clip = FileClip(Files::FileNameWithoutExtension(path), path, &why)) {
        Add(std::move(clip));
      } else {
        Log::Warning("Sounds: '" + path.string() + "' cannot be used: " + why);
      }
    }
  }
  return ok;
}

void AudioClipLibrary::Add(std::shared_ptr<AudioClip> clip) {
  if (!clip) return;
  std::string name = clip->name();
  // Whoever already holds a replaced clip keeps it alive through the shared_ptr; only later
  // lookups see the new one.
  clips_.insert_or_assign(std::move(name), std::move(clip));
}

std::shared_ptr<AudioClip> AudioClipLibrary::Get(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<AudioClip> AudioClipLibrary::Require(std::string_view name) const {
  if (auto clip = Get(name)) return clip;
  throw std::out_of_range("No sound clip named '" + std::string(name) + "'");
}

std::vector<std::string> AudioClipLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_)
    out.push_back(name);
  return out;
}

}  // namespace engine
