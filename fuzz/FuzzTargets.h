#pragma once

// The fuzz targets: one function per reader of outside data. Each takes any bytes, runs them through
// the game's own code and checks what must hold for every input (a document that loads saves and
// loads again, a record read once writes back to text that reads the same, ...). A broken property
// throws fuzz::Finding; a crash, undefined behaviour or a leak is found by the sanitizers. Refused
// input is no finding.
//
// The libFuzzer programs (fuzz/FuzzMain.cpp, built with BRIMWOLD_FUZZ) and the test that replays the
// seed and regression corpora in tests/ call the same functions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace fuzz {

struct Finding : std::logic_error {
  using std::logic_error::logic_error;
};

// The autosave, and the earlier edition's autosave and its conversion.
void SaveLoad(const std::uint8_t* data, std::size_t size);
// The preference file and the settings stored in it.
void Prefs(const std::uint8_t* data, std::size_t size);
// Any JSON document, and a record with every kind of field the record reader knows.
void JsonRecords(const std::uint8_t* data, std::size_t size);
// The composite formatter: a format text with numbers, a flag and a text taken from the input.
void Format(const std::uint8_t* data, std::size_t size);
// A research-tree file and the research model on the tree it gives.
void TechTree(const std::uint8_t* data, std::size_t size);
// The catalogue file and its queries.
void Catalogue(const std::uint8_t* data, std::size_t size);
// A model file (data/models) and the meshes built from it; the same text as a palette file.
void Models(const std::uint8_t* data, std::size_t size);
// A sprite file (data/sprites.json) over the game's fonts, and the sprites it names.
void Sprites(const std::uint8_t* data, std::size_t size);
// A font list (data/fonts.json) and the fonts it makes.
void Fonts(const std::uint8_t* data, std::size_t size);
// A sound list (data/sounds/sounds.json) and the clips it gives; the same bytes as a sound file.
void Sounds(const std::uint8_t* data, std::size_t size);
// The remote configuration document, put in force, and the placement points that draw from it.
void RemoteConfiguration(const std::uint8_t* data, std::size_t size);
// Rich text laid out in the game's fonts and sprites: the first bytes give the settings.
void RichText(const std::uint8_t* data, std::size_t size);
// A sequence of edits of an input field, as keys, typed text and the setters make them.
void InputFieldEditing(const std::uint8_t* data, std::size_t size);

struct Target {
  const char* name;  // also the folder of its corpora under tests/fuzz-corpus and tests/fuzz-regressions
  void (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, in a fixed order.
std::span<const Target> Targets();

}  // namespace fuzz
