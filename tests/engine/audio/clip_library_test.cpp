/*
 * Builds small sounds folders on disk, loads them into a clip library, and checks which source
 * each clip ended up with and what was logged. A test writes its files and list first, then starts
 * a log capture where messages matter, then calls Load, since Load is what reads the folder. The
 * cases separate three outcomes: a clip falls back to its next source, a sound that cannot be had
 * gives a warning while Load still succeeds, and a malformed list or entry gives an error and
 * makes Load return false. The last test loads the game's own list from a folder named by an
 * environment variable.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "tests/engine/io/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // library reads it. Binary mode writes the text byte for byte.
  std::ofstream(path, std::ios::binary) << text;
}

// A WAV file of `seconds` of quiet noise at 8 kHz.
void WriteWav(const fs::path& path, double seconds) {
  AudioSamples s;
  s.sampleRate = 8000;
  // The clip length checked later comes from this count: 0.25 s x 8000 = 2000 samples.
  s.data.resize(static_cast<std::size_t>(seconds * 8000));
  // The noise is the same on every run and stays within -100 to 99: sample 1 is 7919 % 200 - 100 =
  // 19.
  for (std::size_t i = 0; i < s.data.size(); ++i)
    s.data[i] = static_cast<std::int16_t>((i * 7919) % 200 - 100);
  const auto bytes = EncodeWav(s);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::string> Messages(const LogCapture& capture, LogType type) {
  std::vector<std::string> out;
  // Records keep their log order, and the other types are skipped, so a test can count warnings
  // and errors apart.
  for (const LogRecord& r : capture.records()) {
    if (r.type == type) out.push_back(r.message);
  }
  return out;
}

class ClipLibraryTest : public ::testing::Test {
 protected:
  // Opening a file for writing does not create its folder, so the theme's has to exist before a
  // test writes into it.
  ClipLibraryTest() { fs::create_directories(theme.path()); }
  // A list whose theme is our own folder.
  void WriteList(const std::string& clips) {
    // The clips text goes between the braces as it stands, so a caller passes bare members,
    // including malformed values when those are what it tests.
    WriteText(sounds / "sounds.json",
              R"({"theme": ")" + theme.path().string() + R"(", "clips": {)" + clips + "}}");
  }

  testing::TempFolder sounds;
  testing::TempFolder theme;
  AudioClipLibrary library;
};

TEST_F(ClipLibraryTest, ClipsComeFromTheSynthTheThemeOrTheFolderAndFallBackInOrder) {
  WriteWav(theme / "bell.oga.wav", 0.25);
  WriteWav(sounds / "tracks-one.wav.data", 0.5);  // not a sound file name: not picked up by itself
  fs::create_directories(sounds / "tracks");
  WriteWav(sounds / "tracks" / "one.wav", 0.5);
  // Sources are tried from left to right. The bell's theme file exists, so its synth entry goes
  // unused; the chime's does not, so it falls through to the coin. The tune names a file in a
  // subfolder, by a path relative to the sounds folder.
  WriteList(R"("coin": "synth:coin",
               "bell": ["theme:bell.oga.wav", "synth:coin"],
               "chime": ["theme:not-installed.oga", "synth:coin"],
               "tune": "tracks/one.wav")");
  LogCapture capture;
  EXPECT_TRUE(library.Load(sounds.path()));
  EXPECT_TRUE(Messages(capture, LogType::Error).empty());

  // The names come back sorted. There is no clip called "one": a file in a subfolder needs an
  // entry in the list.
  EXPECT_EQ(library.names(), (std::vector<std::string>{"bell", "chime", "coin", "tune"}));
  const auto coin = library.Require("coin");
  ASSERT_TRUE(coin->samples());
  EXPECT_FLOAT_EQ(coin->length(), coin->samples()->seconds());
  const auto bell = library.Require("bell");
  EXPECT_EQ(bell->path(), (theme / "bell.oga.wav").string());
  // A clip from a file carries its path and length but no samples, while a synthesised one has
  // samples.
  EXPECT_FALSE(bell->samples());
  EXPECT_FLOAT_EQ(bell->length(), 0.25f);
  // The fallback shares the synthesised samples rather than making them again.
  EXPECT_EQ(library.Require("chime")->samples(), coin->samples());
  EXPECT_EQ(library.Require("tune")->path(), (sounds / "tracks" / "one.wav").string());
  EXPECT_FLOAT_EQ(library.Require("tune")->length(), 0.5f);
}

// Start-up makes no sound in code: one that cannot play (the null backend) is never made, and one
// that plays is made at its first play, once, however many clips fall back on it.
TEST_F(ClipLibraryTest, SoundsMadeInCodeAreMadeAtTheirFirstPlayOnly) {
  // With the loop below adding one clip per synthesised sound, both "chime" and "coin" end up on
  // the coin sound, which lets the test check that they share it.
  std::string clips = R"("chime": ["theme:not-installed.oga", "synth:coin"])";
  for (std::string_view name : AudioSynth::Names())
    clips += R"(, ")" + std::string(name) + R"(": "synth:)" + std::string(name) + '"';
  WriteList(clips);
  ASSERT_TRUE(library.Load(sounds.path()));
  for (std::string_view name : AudioSynth::Names()) {
    SCOPED_TRACE(name);
    const auto clip = library.Require(name);
    // hasSamples and samplesMade only ask; calling samples() is what makes the sound. The length
    // is known beforehand, so nothing has to be made to time a clip.
    EXPECT_TRUE(clip->hasSamples());
    EXPECT_FALSE(clip->samplesMade());
    EXPECT_EQ(clip->length(), AudioSynth::Seconds(name));
  }

  Runtime rt;
  // Both kinds of playback are covered: a looping clip started on waking and a one-shot. The null
  // backend needs just their lengths, so neither makes samples.
  auto& speaker = rt.CreateObject("speaker").AddComponent<AudioSource>(library.Require("lute"), true);
  speaker.PlayOneShot(library.Require("chime"));
  rt.Frame(0.5);
  EXPECT_EQ(static_cast<NullAudioBackend&>(rt.audio()).CallsOf("OneShot").size(), 1u);
  EXPECT_TRUE(speaker.isPlaying());
  for (std::string_view name : AudioSynth::Names())
    EXPECT_FALSE(library.Require(name)->samplesMade()) << name;

  // This first call to samples() makes the coin sound through the chime. The coin clip then
  // reports it as made and returns the same pointer, while the lute, which nobody asked for, stays
  // unmade.
  const auto& made = library.Require("chime")->samples();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->seconds(), library.Require("chime")->length());
  EXPECT_TRUE(library.Require("coin")->samplesMade());
  EXPECT_EQ(library.Require("coin")->samples(), made);
  EXPECT_FALSE(library.Require("lute")->samplesMade());

  library.MakeAllNow();
  for (std::string_view name : AudioSynth::Names())
    EXPECT_TRUE(library.Require(name)->samplesMade()) << name;
}

TEST_F(ClipLibraryTest, AFileDroppedIntoTheFolderReplacesTheListedClip) {
  // Both clips start out listed as synthesised. Only the music has a file of the same name in the
  // folder, so the door shows that an entry without one is kept.
  WriteList(R"("music": "synth:lute", "door": "synth:door")");
  WriteWav(sounds / "music.wav", 2.0);
  // A dropped file's clip takes the file name without its extension. The name keeps its capitals,
  // and an extension in capitals is accepted too.
  WriteWav(sounds / "Fanfare.WAV", 1.0);
  WriteText(sounds / "notes.txt", "not a sound");
  WriteText(sounds / "broken.ogg", "not an ogg file");
  LogCapture capture;
  EXPECT_TRUE(library.Load(sounds.path()));
  EXPECT_EQ(library.Require("music")->path(), (sounds / "music.wav").string());
  EXPECT_FLOAT_EQ(library.Require("music")->length(), 2.0f);
  EXPECT_TRUE(library.Require("door")->samples());
  EXPECT_TRUE(library.Get("Fanfare"));
  EXPECT_FALSE(library.Get("notes"));
  EXPECT_FALSE(library.Get("broken"));
  const auto warnings = Messages(capture, LogType::Warning);
  // The text file is passed over without a word because its extension is no sound's. The broken
  // ogg looks like a sound but cannot be read, so it gives the one warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("broken.ogg"), std::string::npos) << warnings[0];
}

// However big a file a player drops into the folder, the probe reads no more than the engine's cap.
TEST_F(ClipLibraryTest, AFileBeyondTheReadCapIsLeftOutWithAWarning) {
  WriteList(R"("coin": "synth:coin")");
  WriteWav(sounds / "huge.wav", 0.5);
  WriteWav(sounds / "small.wav", 0.5);
  // A sparse file: its header is a sound's, its size one byte past the cap.
  fs::resize_file(sounds / "huge.wav", Files::kMaxReadSize + 1);
  LogCapture capture;
  EXPECT_TRUE(library.Load(sounds.path()));
  // The refusal concerns one file alone: a neighbour written with the same contents and the listed
  // clip both load, and Load still returns true.
  EXPECT_FALSE(library.Get("huge"));
  EXPECT_TRUE(library.Get("small"));
  EXPECT_TRUE(library.Get("coin"));
  const auto warnings = Messages(capture, LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("huge.wav"), std::string::npos) << warnings[0];
}

TEST_F(ClipLibraryTest, ASoundThatCannotBeHadIsAWarningNotAnError) {
  // The bell has no second source to fall back on, and the theme folder is empty, so the clip is
  // left out.
  WriteList(R"("bell": "theme:bell.oga", "coin": "synth:coin")");
  LogCapture capture;
  EXPECT_TRUE(library.Load(sounds.path()));
  EXPECT_FALSE(library.Get("bell"));
  EXPECT_TRUE(library.Get("coin"));
  const auto warnings = Messages(capture, LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("clip 'bell'"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("not installed"), std::string::npos) << warnings[0];
}

TEST_F(ClipLibraryTest, BrokenEntriesAreErrorsNamingTheFileAndTheClipAndTheRestLoads) {
  struct Case {
    const char* clips;
    const char* says;
  };
  // Each text is a part of the message to look for. In the third row one wrong element rejects the
  // whole list, although its first source is valid. The path rows are refused for where they
  // point, whether or not such a file exists.
  const Case cases[] = {
      {R"("x": 5)", "clip 'x': expected a source text or a list of them"},
      {R"("x": [])", "clip 'x': expected a source text or a list of them"},
      {R"("x": ["synth:coin", 3])", "clip 'x': expected a source text or a list of them"},
      {R"("x": "synth:trumpet")", "clip 'x': no synthesised sound 'trumpet' (there are coin, pour"},
      {R"("x": "../outside.wav")", "clip 'x': file '../outside.wav' must be a path inside the sounds folder"},
      {R"("x": "/etc/hostname")", "clip 'x': file '/etc/hostname' must be a path inside the sounds folder"},
      {R"("x": "theme:../../bell.oga")", "clip 'x': theme file '../../bell.oga' must be a name inside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clips);
    // A new library for each case keeps a coin loaded earlier from hiding one that failed to load
    // now.
    AudioClipLibrary fresh;
    WriteList(std::string(c.clips) + R"(, "coin": "synth:coin")");
    LogCapture capture;
    EXPECT_FALSE(fresh.Load(sounds.path()));
    const auto errors = Messages(capture, LogType::Error);
    // The test must stop here if there is no error, because the checks below index the first one.
    // It also rules out a second message for the same bad entry.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find((sounds / "sounds.json").string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_FALSE(fresh.Get("x"));
    EXPECT_TRUE(fresh.Get("coin")) << "one bad entry spoils nothing else";
  }
}

TEST_F(ClipLibraryTest, ABrokenOrMissingListIsAnError) {
  struct Case {
    const char* text;  // null: no list at all
    const char* says;
  };
  const Case cases[] = {
      {"{not json", "is not a JSON object"},
      {"[1, 2]", "is not a JSON object"},
      {R"({"theme": 3, "clips": {}})", "\"theme\" must be a folder name"},
      {R"({"clips": ["coin"]})", "\"clips\" must be an object of clip names"},
      {R"({"theme": "/x"})", "has no \"clips\""},
      {nullptr, "is missing; using the synthesised sounds only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // The list from the previous case has to go, or the last case would find it and not be a
    // missing list. Removing a file that is not there is no error, so the first pass is fine.
    fs::remove(sounds / "sounds.json");
    if (c.text) WriteText(sounds / "sounds.json", c.text);
    // This file is not in any of the lists, so it can only come from the scan of the folder, which
    // must run even when the list cannot be used.
    WriteWav(sounds / "music.wav", 0.5);
    AudioClipLibrary fresh;
    LogCapture capture;
    EXPECT_FALSE(fresh.Load(sounds.path()));
    const auto errors = Messages(capture, LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_TRUE(fresh.Get("music")) << "files in the folder still come";
    // With no list at all, every synthesised sound is offered under its own name. For a broken
    // list the test checks just the folder's files.
    if (!c.text) {
      for (std::string_view name : AudioSynth::Names())
        EXPECT_TRUE(fresh.Get(name)) << name;
    }
  }
}

TEST_F(ClipLibraryTest, RequireNamesTheMissingClip) {
  library.Add(std::make_shared<AudioClip>("coin", 0.5f));
  // Adding under a name already taken replaces the clip, so the size stays 1 and the length
  // becomes 0.7.
  library.Add(std::make_shared<AudioClip>("coin", 0.7f));  // replaces
  EXPECT_EQ(library.size(), 1u);
  EXPECT_FLOAT_EQ(library.Require("coin")->length(), 0.7f);
  // The exception is caught by hand because its text is checked as well as its type.
  try {
    library.Require("harp");
    FAIL() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "No sound clip named 'harp'");
  }
}

// The game's own list: every clip there, the theme's where it is installed.
TEST(ClipLibrary, TheShippedListLoadsCleanly) {
  // getenv returns null for an unset variable, and the assertion ends the test before a path is
  // built from it.
  const char* data = std::getenv("BRIMWOLD_TEST_DATA");
  ASSERT_TRUE(data) << "BRIMWOLD_TEST_DATA is not set";
  AudioClipLibrary library;
  LogCapture capture;
  EXPECT_TRUE(library.Load(fs::path(data) / "sounds"));
  // Only errors count here; a warning does not fail the test.
  EXPECT_TRUE(Messages(capture, LogType::Error).empty());
  for (const char* name :
       {"coin", "pour", "door", "sizzle", "murmur", "music", "bell", "complete", "message"}) {
    const auto clip = library.Get(name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length(), 0.1f) << name;
  }
  // What is expected of the bell depends on the machine: where the theme's file is installed it
  // must be the one chosen, and elsewhere the length check above is enough.
  if (fs::exists("/usr/share/sounds/freedesktop/stereo/bell.oga")) {
    EXPECT_EQ(library.Require("bell")->path(), "/usr/share/sounds/freedesktop/stereo/bell.oga");
  }
}

}  // namespace
}  // namespace engine
