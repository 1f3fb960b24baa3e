/*
 * Follows sounds by arithmetic alone: nothing is heard, but each voice has a position that moves
 * with the unscaled clock. The playback methods change the voice list and note what was asked in a
 * call log that CallsOf filters by kind. Positions are brought up to date only when a method calls
 * Advance, and Update then drops the finished voices. A voice reads pitch and loop through a plain
 * pointer to its source, so the source has to outlive it.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {
double Now(const AudioSource& source) {
  return source.runtime().time().unscaledTimeAsDouble();
}
}  // namespace

void NullAudioBackend::Record(std::string kind, const AudioSource& source, std::string clip, float volume,
                              bool loop, float scale) {
  calls_.push_back(AudioCall{std::move(kind), std::move(clip), volume, loop, source.object().name(), scale});
}

// Pitch 2 over half a second moves the position by one second; a negative pitch moves it forward
// too. The current pitch is applied to the whole time since the last call.
void NullAudioBackend::Advance(Voice& v, double now) {
  if (!v.paused) {
    const double speed = std::abs(static_cast<double>(v.source->pitch()));
    v.position += (now - v.lastTime) * speed;
    // A loop may be switched off while it plays: it then ends at the end of the current round.
    if (!v.oneShot && v.source->loop() && v.length > 0)
      v.position = std::fmod(v.position, static_cast<double>(v.length));
  }
  // Moves on during a pause too, so the paused time is never added later.
  v.lastTime = now;
}

// A voice of length 0 that does not loop is finished at once.
bool NullAudioBackend::Finished(const Voice& v) {
  if (!v.oneShot && v.source->loop()) return false;
  return v.position >= v.length;
}

void NullAudioBackend::Play(const AudioSource& source) {
  const AudioClip* clip = source.clip().get();
  if (!clip) return;
  const double now = Now(source);
  // Only the main clip is replaced; one-shots of the source play on, and paused ones are resumed
  // below.
  std::erase_if(voices_, [&](const Voice& v) { return v.source == &source && !v.oneShot; });
  for (Voice& v : voices_) {
    if (v.source == &source && v.paused) {
      // Must come before the flag is cleared, or the paused time would count as played.
      Advance(v, now);
      v.paused = false;
    }
  }
  voices_.push_back(Voice{&source, clip->length(), 0.0, now, false, false});
  Record("Play", source, clip->name(), source.effectiveVolume(), source.loop());
}

void NullAudioBackend::Stop(const AudioSource& source) {
  std::erase_if(voices_, [&](const Voice& v) { return v.source == &source; });
  Record("Stop", source, {}, source.effectiveVolume(), false);
}

void NullAudioBackend::Pause(const AudioSource& source) {
  const double now = Now(source);
  for (Voice& v : voices_) {
    if (v.source != &source) continue;
    Advance(v, now);
    v.paused = true;
  }
  Record("Pause", source, {}, source.effectiveVolume(), false);
}

void NullAudioBackend::UnPause(const AudioSource& source) {
  const double now = Now(source);
  for (Voice& v : voices_) {
    if (v.source != &source) continue;
    Advance(v, now);
    v.paused = false;
  }
  Record("UnPause", source, {}, source.effectiveVolume(), false);
}

void NullAudioBackend::OneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
  voices_.push_back(Voice{&source, clip.length(), 0.0, Now(source), true, false});
  Record("OneShot", source, clip.name(), source.effectiveVolume() * volumeScale, false, volumeScale);
}

bool NullAudioBackend::IsPlaying(const AudioSource& source) {
  const double now = Now(source);
  for (Voice& v : voices_) {
    // One-shots do not count as the source playing. A finished voice is only reported here and
    // stays listed until Update.
    if (v.source != &source || v.oneShot) continue;
    Advance(v, now);
    return !v.paused && !Finished(v);
  }
  return false;
}

void NullAudioBackend::Update(Runtime& runtime) {
  const double now = runtime.time().unscaledTimeAsDouble();
  for (Voice& v : voices_)
    Advance(v, now);
  std::erase_if(voices_, [](const Voice& v) { return Finished(v); });
}

std::vector<AudioCall> NullAudioBackend::CallsOf(std::string_view kind) const {
  std::vector<AudioCall> out;
  for (const AudioCall& c : calls_) {
    if (c.kind == kind) out.push_back(c);
  }
  return out;
}

}  // namespace engine
