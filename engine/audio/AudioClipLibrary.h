#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The game's sounds by name. `Load` reads the sounds folder's list "sounds.json":
//
//   {"theme": "/usr/share/sounds/freedesktop/stereo",
//    "clips": {"coin": "synth:coin", "bell": ["theme:bell.oga", "synth:coin"], "fanfare": "fanfare.ogg"}}
//
// A clip's source is "synth:NAME" (made in code, AudioSynth, when first played), "theme:FILE" (a file of the
// desktop sound theme) or a file inside the sounds folder; a list gives fallbacks, the first that loads wins.
// Then every sound file in the folder itself (.wav, .ogg, .oga, .opus) is a clip named after the file
// and replaces a listed clip of that name: "music.ogg" replaces the synthesised music.
class AudioClipLibrary {
 public:
  static constexpr std::string_view kListName = "sounds.json";

  // Problems are logged and the rest still loads: a broken list or entry is an error naming the
  // file and the clip, a sound that cannot be had (theme not installed, unreadable file) a warning.
  // Without a list, the synthesised sounds come under their own names. False when an error was logged.
  bool Load(const std::filesystem::path& folder);

  // Replaces a clip of the same name.
  void Add(std::shared_ptr<AudioClip> clip);
  // Null for an unknown name.
  std::shared_ptr<AudioClip> Get(std::string_view name) const;
  // Throws std::out_of_range naming the clip.
  std::shared_ptr<AudioClip> Require(std::string_view name) const;
  std::vector<std::string> names() const;  // sorted
  std::size_t size() const { return clips_.size(); }

  // Makes every sound made in code now rather than at its first play, as start-up once did: a
  // measure of what leaving them to their first play saves.
  void MakeAllNow() const;

 private:
  std::shared_ptr<const LazySamples> Synthesised(std::string_view name);

  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  // Each synthesised sound is made once, however many clips fall back on it.
  std::map<std::string, std::shared_ptr<const LazySamples>, std::less<>> synthesised_;
};

}  // namespace engine
