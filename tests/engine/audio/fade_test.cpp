/*
 * Checks volume fades on a source and the mixer that groups volumes, using the null backend's call
 * log. A fade is a level that multiplies the source's own volume and moves with real time once per
 * frame, so tests start a fade, run frames, and compare the level and the volume heard. A fade out
 * that reaches zero stops the source and puts the level back to 1. The final test needs no frames,
 * because mixer volumes take effect as soon as they are set.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

class FadeTest : public ::testing::Test {
 protected:
  NullAudioBackend& audio() { return static_cast<NullAudioBackend&>(rt.audio()); }
  AudioSource& MakeSource(bool loop = true) {
    auto& s = rt.CreateObject("music").AddComponent<AudioSource>();
    // The clip comes after the source has woken, so nothing plays yet; a test calls Play or FadeIn
    // itself.
    s.set_clip(tune);
    s.set_loop(loop);
    return s;
  }
  // Frames of 0.25 s of real time.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.25)
      rt.Frame(0.25);
  }
  std::vector<std::string> Kinds() {
    std::vector<std::string> out;
    // Clip names are left out here, so calls compare as plain kinds such as "Stop".
    for (const AudioCall& c : audio().calls())
      out.push_back(c.kind);
    return out;
  }

  Runtime rt;
  // Both clips outlast every run in these tests, so a voice that ends was stopped and did not run
  // out.
  std::shared_ptr<AudioClip> tune = std::make_shared<AudioClip>("tune", 30.0f);
  std::shared_ptr<AudioClip> click = std::make_shared<AudioClip>("click", 10.0f);
};

TEST_F(FadeTest, FadeInRisesInRealTimeWhateverTheTimeScale) {
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    Runtime runtime;
    runtime.time().set_timeScale(timeScale);
    auto& s = runtime.CreateObject("music").AddComponent<AudioSource>();
    s.set_clip(tune);
    s.set_loop(true);
    s.set_volume(0.8f);
    s.FadeIn(1.0f);
    auto& null = static_cast<NullAudioBackend&>(runtime.audio());
    // FadeIn starts the clip itself, with a single Play already at volume 0, so no loud moment
    // comes before the first frame.
    ASSERT_EQ(null.calls().size(), 1u);
    EXPECT_EQ(null.calls()[0].kind, "Play");
    EXPECT_FLOAT_EQ(null.calls()[0].volume, 0.0f) << "starts from silence";
    std::vector<float> heard;
    for (int i = 0; i < 6; ++i) {
      runtime.Frame(0.25);
      heard.push_back(s.effectiveVolume());
    }
    // Each 0.25 s frame adds a quarter of the 1 s fade: 0.25 x 0.8 = 0.2, and so on up to 0.8 at
    // the fourth frame, where it holds. The values are the same with the time scale at 0.
    const std::vector<float> expected = {0.2f, 0.4f, 0.6f, 0.8f, 0.8f, 0.8f};
    for (std::size_t i = 0; i < heard.size(); ++i)
      EXPECT_NEAR(heard[i], expected[i], 1e-5f) << "frame " << i;
    EXPECT_FLOAT_EQ(s.volume(), 0.8f) << "the fade leaves the source's own volume alone";
    EXPECT_TRUE(s.isPlaying());
  }
}

TEST_F(FadeTest, FadeOutFallsThenStopsEverythingTheSourcePlays) {
  auto& s = MakeSource();
  s.Play();
  s.PlayOneShot(click);
  Run(0.5);
  audio().ClearCalls();
  s.FadeOut(1.0f);
  rt.Frame(0.25);
  EXPECT_NEAR(s.fadeLevel(), 0.75f, 1e-5f);
  EXPECT_TRUE(s.isPlaying());
  // Three of the four frames have now run, so the level is 1 - 0.75 = 0.25. The steps so far
  // recorded no calls; the fourth frame brings the level to zero and records the "Stop".
  Run(0.5);
  EXPECT_NEAR(s.effectiveVolume(), 0.25f, 1e-5f);
  EXPECT_TRUE(Kinds().empty());
  rt.Frame(0.25);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Stop"}));
  EXPECT_EQ(audio().voiceCount(), 0u) << "the one-shot went too";
  EXPECT_FLOAT_EQ(s.fadeLevel(), 1.0f) << "the next Play is heard at full volume";
}

TEST_F(FadeTest, EdgeCases) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*act)(AudioSource&);
    std::vector<std::string> calls;  // after the Play
    bool playing;
    float level;
  };
  const Case cases[] = {
      {"fade out over no time stops at once", [](AudioSource& s) { s.FadeOut(0.0f); }, {"Stop"}, false, 1.0f},
      {"a NaN duration counts as none",
       [](AudioSource& s) { s.FadeOut(std::nanf("")); },
       {"Stop"},
       false,
       1.0f},
      {"Play cancels a fade out",
       [](AudioSource& s) {
         // Had the fade outlived the Play, the frames run afterwards would have carried it to zero
         // and added a "Stop".
         s.FadeOut(1.0f);
         s.Play();
       },
       {"Play"},
       true,
       1.0f},
      {"Stop ends a fade",
       [](AudioSource& s) {
         // Over no time the level is 0.5 at once, so the 1.0 expected at the end shows that Stop
         // resets it.
         s.FadeTo(0.5f, 0.0f);
         s.Stop();
       },
       {"Stop"},
       false,
       1.0f},
      {"fading to a level holds it", [](AudioSource& s) { s.FadeTo(0.5f, 0.0f); }, {}, true, 0.5f},
      {"a level above 1 is full", [](AudioSource& s) { s.FadeTo(3.0f, 0.0f); }, {}, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime runtime;
    auto& s = runtime.CreateObject("music").AddComponent<AudioSource>();
    s.set_clip(tune);
    s.set_loop(true);
    s.Play();
    auto& null = static_cast<NullAudioBackend&>(runtime.audio());
    // This drops the Play from the set-up, so the log holds just what the case itself causes.
    null.ClearCalls();
    c.act(s);
    runtime.Frame(0.25);
    // Together the two frames cover 5.25 s, well past the longest fade of 1 s, so a fade still
    // alive would have finished and shown its effect.
    runtime.Frame(5.0);
    std::vector<std::string> kinds;
    for (const AudioCall& call : null.calls())
      kinds.push_back(call.kind);
    EXPECT_EQ(kinds, c.calls);
    EXPECT_EQ(s.isPlaying(), c.playing);
    EXPECT_FLOAT_EQ(s.fadeLevel(), c.level);
  }
  // A source that plays nothing has nothing to fade out.
  auto& idle = MakeSource();
  idle.FadeOut(1.0f);
  // This runs past the 1 s fade, so a "Stop" sent at its end would have been recorded.
  Run(2.0);
  EXPECT_TRUE(audio().calls().empty());
}

TEST(AudioMixer, MusicAndEffectsFollowMasterAndTheirOwnVolume) {
  Runtime rt;
  AudioMixer mixer;
  EXPECT_EQ(mixer.music()->parent(), mixer.master());
  EXPECT_EQ(mixer.effects()->parent(), mixer.master());
  EXPECT_EQ(mixer.FindGroup("Music"), mixer.music());
  EXPECT_EQ(mixer.FindGroup("Effects"), mixer.effects());
  EXPECT_EQ(mixer.FindGroup("Master"), mixer.master());
  // An unknown name gives null instead of creating a group.
  EXPECT_FALSE(mixer.FindGroup("Voices"));

  auto& music = rt.CreateObject("music").AddComponent<AudioSource>();
  music.set_outputAudioMixerGroup(mixer.music());
  auto& effects = rt.CreateObject("effects").AddComponent<AudioSource>();
  effects.set_outputAudioMixerGroup(mixer.effects());
  effects.set_volume(0.5f);

  // The order is master, music, effects. Music is heard at 0.5 x 0.8 = 0.4, and effects at 0.5
  // (the source) x 0.5 x 1 = 0.25.
  mixer.SetVolumes(0.5f, 0.8f, 2.0f);
  EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.4f);
  EXPECT_FLOAT_EQ(effects.effectiveVolume(), 0.25f) << "effects clamped to 1";
  // Only the music group is at zero here, so the effects source is back to its own 0.5 x 1 x 1.
  mixer.SetVolumes(1.0f, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(music.effectiveVolume(), 0.0f);
  EXPECT_FLOAT_EQ(effects.effectiveVolume(), 0.5f) << "muting music leaves effects alone";
}

}  // namespace
}  // namespace engine
