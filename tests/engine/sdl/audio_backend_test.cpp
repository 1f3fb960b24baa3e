/*
 * Plays real sounds through the SDL_mixer backend and checks which voices are active, how loud
 * they are and when they end. Sources belong to a Runtime, which also owns the backend, and volume
 * changes reach the mixer when a frame runs. The mixer works in real time, so tests about length
 * sleep and run frames by turns, with waits well above the clip lengths. The last test lets SDL
 * write the mixed sound to a file and measures its peak. SDL picks its driver from the
 * environment, which has to be set before a backend is opened.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/io/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A clip of a steady tone in memory.
std::shared_ptr<AudioClip> Tone(const char* name, double seconds, float level = 0.5f) {
  auto s = std::make_shared<AudioSamples>();
  s->sampleRate = 44100;
  // One channel: 0.1 seconds make 4410 samples.
  s->data.resize(static_cast<std::size_t>(seconds * 44100));
  // A sine at 440 Hz whose peak is level times the largest 16-bit value, about 16383 at the
  // default 0.5.
  for (std::size_t i = 0; i < s->data.size(); ++i)
    s->data[i] = static_cast<std::int16_t>(level * 32767 * std::sin(2 * 3.14159265 * 440 * i / 44100.0));
  return std::make_shared<AudioClip>(name, std::shared_ptr<const AudioSamples>(s));
}

// SDL's dummy driver: it takes the mixed sound at the pace of a real device and throws it away.
class SdlAudioTest : public ::testing::Test {
 protected:
  // Runs before the first fixture is built, so the constructor below already opens the dummy
  // driver. The last argument overwrites what the environment had.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  // ASSERT cannot be used in a constructor. A failed opening leaves backend null instead, and each
  // test begins by checking it.
  SdlAudioTest() {
    std::string error;
    auto opened = SdlMixerAudioBackend::Open(&error);
    if (!opened) {
      ADD_FAILURE() << error;
      return;
    }
    // The plain pointer is taken before the runtime becomes the owner.
    backend = opened.get();
    rt.SetAudioBackend(std::move(opened));
  }
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip = nullptr, bool loop = false) {
    auto& s = rt.CreateObject("speaker").AddComponent<AudioSource>();
    s.set_clip(std::move(clip));
    s.set_loop(loop);
    return s;
  }
  // Real time passes as frames go by.
  void Wait(std::chrono::milliseconds span) {
    // Measured on the clock and not by counting frames, since a sleep may last longer than asked.
    // The frames in between let the runtime notice sounds that have ended.
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(10ms);
      rt.Frame(0.01);
    }
  }

  // Each test gets its own runtime, and its end closes the backend. Without that the next test
  // could not open one, as just one may be open at a time.
  Runtime rt;
  SdlMixerAudioBackend* backend = nullptr;  // owned by rt
};

TEST_F(SdlAudioTest, OnlyOneBackendAtATime) {
  ASSERT_TRUE(backend);
  std::string error;
  EXPECT_FALSE(SdlMixerAudioBackend::Open(&error));
  EXPECT_EQ(error, "an SDL_mixer audio backend is already open");
  EXPECT_EQ(backend->frequency(), 44100);
}

TEST_F(SdlAudioTest, AClipPlaysItsLengthAndEnds) {
  ASSERT_TRUE(backend);
  auto& s = MakeSource(Tone("beep", 0.1));
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  ASSERT_EQ(backend->voices().size(), 1u);
  EXPECT_FALSE(backend->voices()[0].looping);
  // Four times the clip's length, to leave room for the device's buffering and a busy machine.
  Wait(400ms);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(backend->voices().empty()) << "the channel is free again";
}

TEST_F(SdlAudioTest, ALoopGoesOnUntilSwitchedOffThenEndsItsRound) {
  ASSERT_TRUE(backend);
  auto& s = MakeSource(Tone("hum", 0.1), true);
  s.Play();
  Wait(300ms);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_TRUE(backend->voices()[0].looping);
  // Switched off in the middle of a round: the clip plays to its end and then stops, at most 0.1
  // seconds later plus buffering.
  s.set_loop(false);
  Wait(300ms);
  EXPECT_FALSE(s.isPlaying());
  // And the other way: a clip played once keeps going round when its loop is switched on.
  s.Play();
  s.set_loop(true);
  Wait(300ms);
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(SdlAudioTest, VolumesFollowTheSourceTheFadeAndTheGroupEveryFrame) {
  ASSERT_TRUE(backend);
  auto group = std::make_shared<AudioMixerGroup>("Music", 0.5f);
  auto& s = MakeSource(Tone("tune", 5.0), true);
  s.set_outputAudioMixerGroup(group);
  s.Play();
  ASSERT_EQ(backend->voices().size(), 1u);
  // Full volume is 128 in SDL_mixer, and the group halves it: 128 * 0.5 = 64. Play sets this at
  // once, while the changes below need a frame to arrive.
  EXPECT_EQ(backend->voices()[0].volume, 64);
  s.set_volume(0.5f);
  rt.Frame(0.01);
  EXPECT_EQ(backend->voices()[0].volume, 32);
  group->set_volume(1.0f);
  // A fade without duration is at its target straight away. It multiplies the source's volume and
  // does not replace it: 128 * 0.5 * 0.25 * 1.0 = 16.
  s.FadeTo(0.25f, 0.0f);
  rt.Frame(0.01);
  EXPECT_EQ(backend->voices()[0].volume, 16);
  s.set_mute(true);
  rt.Frame(0.01);
  EXPECT_EQ(backend->voices()[0].volume, 0);
}

TEST_F(SdlAudioTest, OneShotsOverlapAtTheirScaleUpToFullVolume) {
  ASSERT_TRUE(backend);
  auto& s = MakeSource();
  s.set_volume(0.75f);
  auto click = Tone("click", 1.0);
  // The scale multiplies the source's volume: 0.75 * 0.5 * 128 = 48 for this one, and 0.75 * 2 =
  // 1.5 for the next, which is capped at 128.
  s.PlayOneShot(click, 0.5f);
  s.PlayOneShot(click, 2.0f);
  const auto voices = backend->voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_TRUE(voices[0].oneShot);
  EXPECT_EQ(voices[0].volume, 48);
  EXPECT_EQ(voices[1].volume, 128) << "1.5 is heard as full volume";
  EXPECT_NE(voices[0].channel, voices[1].channel);
  EXPECT_FALSE(s.isPlaying()) << "one-shots leave isPlaying alone";
  // Stop also ends one-shots, although isPlaying does not count them.
  s.Stop();
  EXPECT_TRUE(backend->voices().empty());
}

TEST_F(SdlAudioTest, PauseHoldsEverythingOfTheSource) {
  ASSERT_TRUE(backend);
  auto& s = MakeSource(Tone("tune", 0.2));
  s.Play();
  s.PlayOneShot(Tone("click", 0.2));
  s.Pause();
  for (const auto& v : backend->voices())
    EXPECT_TRUE(v.paused);
  EXPECT_FALSE(s.isPlaying());
  // Twice the length of both clips, so they would be over by now if paused time counted.
  Wait(400ms);
  EXPECT_EQ(backend->voices().size(), 2u) << "paused time does not count";
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  Wait(500ms);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(backend->voices().empty());
}

TEST_F(SdlAudioTest, MoreSoundsThanChannelsGetMoreChannels) {
  ASSERT_TRUE(backend);
  const int before = backend->channelCount();
  auto& s = MakeSource();
  auto click = Tone("click", 2.0);
  // Each click lasts 2 seconds and outlives the loop, so no channel becomes free again and the
  // backend has to add more.
  for (int i = 0; i < before + 8; ++i)
    s.PlayOneShot(click);
  EXPECT_EQ(backend->voices().size(), static_cast<std::size_t>(before + 8));
  EXPECT_GE(backend->channelCount(), before + 8);
}

TEST_F(SdlAudioTest, FilesPlayAndWhatCannotBePlayedIsSaidOnce) {
  ASSERT_TRUE(backend);
  // The game's own sounds, the desktop theme's among them, all decode.
  if (const char* data = std::getenv("BRIMWOLD_TEST_DATA")) {
    AudioClipLibrary library;
    ASSERT_TRUE(library.Load(fs::path(data) / "sounds"));
    EXPECT_TRUE(backend->Preload(library));
    auto& bells = MakeSource(library.Require("bell"));
    bells.Play();
    EXPECT_TRUE(bells.isPlaying());
    bells.Stop();
  }
  testing::TempFolder folder;
  std::ofstream(folder / "broken.wav") << "RIFF but not really";
  auto broken = std::make_shared<AudioClip>("broken", 1.0f, (folder / "broken.wav").string());
  auto missing = std::make_shared<AudioClip>("missing", 1.0f, (folder / "missing.ogg").string());
  auto nothing = std::make_shared<AudioClip>("nothing", 1.0f);
  // Set up after the sounds above, so that it holds just the messages of the clips that fail.
  LogCapture capture;
  auto& s = MakeSource();
  // Nine attempts but three warnings, one per clip and in the order of the first round. The
  // warning is remembered for each clip, so a sound asked for again and again does not flood the
  // log.
  for (int i = 0; i < 3; ++i) {
    for (const auto& clip : {broken, missing, nothing})
      s.PlayOneShot(clip);
  }
  EXPECT_TRUE(backend->voices().empty());
  std::vector<std::string> warnings;
  for (const LogRecord& r : capture.records()) {
    if (r.type == LogType::Warning) warnings.push_back(r.message);
  }
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find("broken.wav"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[1].find("missing.ogg"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("'nothing' has neither samples nor a file"), std::string::npos) << warnings[2];
}

// SDL's disk driver writes what the mixer sends to the device: the sound really comes out, at the
// source's volume.
TEST(SdlAudioOutput, TheMixedSoundReachesTheDeviceAtTheSourcesVolume) {
  testing::TempFolder folder;
  auto loudest = [&](float volume) {
    // The volume is part of the name, so each run writes a file of its own.
    const fs::path out = folder / ("out" + std::to_string(volume) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    double peak = 0;
    {
      // The runtime lives in its own block: leaving it closes the device, so the output is
      // complete before it is read below.
      Runtime rt;
      std::string error;
      auto opened = SdlMixerAudioBackend::Open(&error);
      if (!opened) {
        ADD_FAILURE() << error;
        // The lambda returns a number, so ASSERT, which returns nothing, cannot be used here.
        return 0.0;
      }
      rt.SetAudioBackend(std::move(opened));
      auto& s = rt.CreateObject("speaker").AddComponent<AudioSource>();
      s.set_clip(Tone("tone", 0.3, 0.8f));
      s.set_volume(volume);
      s.Play();
      // 40 frames of at least 10 ms make 0.4 seconds or more, enough for the 0.3 second tone.
      for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(10ms);
        rt.Frame(0.01);
      }
    }
    // The environment outlasts this test, so the driver is put back for whatever opens a backend
    // next.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two bytes make one sample, low byte first; an odd byte at the end is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      // Going through an unsigned byte keeps a low byte of 0x80 or more from filling the upper
      // bits with ones.
      const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                               static_cast<std::uint8_t>(bytes[i + 1]) << 8);
      peak = std::max(peak, std::abs(v / 32768.0));
    }
    return peak;
  };
  const double full = loudest(1.0f), quarter = loudest(0.25f);
  // The tone's own peak of 0.8 comes out unchanged at volume 1 and as 0.8 * 0.25 = 0.2 at a
  // quarter. The tolerance takes in rounding and the mixer's whole-number volume steps.
  EXPECT_NEAR(full, 0.8, 0.02);
  EXPECT_NEAR(quarter, 0.2, 0.02);
}

}  // namespace
}  // namespace engine
