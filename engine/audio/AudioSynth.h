#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

// Sounds made in code, for the places where no recorded sound is at hand. Every sound is
// the same on every run (fixed seeds, no clock), mono, 44.1 kHz. Loops ("sizzle", "murmur", "lute")
// join their end to their start without a click.
namespace engine::AudioSynth {

inline constexpr int kSampleRate = 44100;

AudioSamples Coin();    // two small metal discs striking, then a third, softer bounce
AudioSamples Pour();    // liquid running into a mug that fills up
AudioSamples Door();    // a wooden door creaking open and knocking against its stop
AudioSamples Sizzle();  // fat spitting in a pan; loops
AudioSamples Murmur();  // a room of people talking; loops
AudioSamples Lute();    // a plucked-string tune of four bars; loops

// The names above in lower case ("coin" ... "lute").
const std::vector<std::string_view>& Names();
// Null for a name not in Names().
std::shared_ptr<const AudioSamples> Make(std::string_view name);
// The length Make's samples have, without making them; 0 for a name not in Names().
float Seconds(std::string_view name);

}  // namespace engine::AudioSynth
