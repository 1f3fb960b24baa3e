/*
 * Runs audio sources through whole frames against a backend that records the calls it gets. A test
 * sets up sources on a runtime, moves real time on in small steps, and compares the recorded
 * calls, the number of live voices or the resulting volume with values worked out by hand. The
 * call log grows through a test, so a test that counts calls after some set-up clears it first.
 * Near the end a small component polls a source every frame and starts the next track when it
 * falls silent, which ties playback to the order of work within a frame.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  // The cast is unchecked, so it holds only while a Runtime built without arguments carries the
  // null backend.
  NullAudioBackend& audio() { return static_cast<NullAudioBackend&>(rt.audio()); }
  // With a clip, the source starts playing as it is added, because play-on-awake is on by default.
  // Tests that use it this way find a "Play" in the log without calling Play.
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip = nullptr, bool loop = false) {
    return rt.CreateObject("speaker").AddComponent<AudioSource>(std::move(clip), loop);
  }
  // Runs frames of dt real seconds until `seconds` have passed.
  void Run(double seconds, double dt = 0.25) {
    // The 1e-9 keeps rounding in the summed t from adding a frame. Run(0.5) steps at t = 0 and
    // 0.25, so two frames; a length that is no multiple of dt is rounded up.
    for (double t = 0; t < seconds - 1e-9; t += dt)
      rt.Frame(dt);
  }
  std::vector<std::string> Kinds() {
    std::vector<std::string> out;
    // The clip name is added only where the call carries one, giving "Play second" but a bare
    // "Stop".
    for (const AudioCall& c : audio().calls())
      out.push_back(c.kind + (c.clip.empty() ? "" : " " + c.clip));
    return out;
  }

  Runtime rt;
  // Both lengths are multiples of the 0.25 s frame, so each clip ends exactly on a frame at normal
  // pitch.
  std::shared_ptr<AudioClip> second = std::make_shared<AudioClip>("second", 1.0f);
  std::shared_ptr<AudioClip> click = std::make_shared<AudioClip>("click", 0.5f);
};

TEST_F(AudioTest, PlayOnAwakeStartsTheClipWhenTheSourceComesAlive) {
  // Templates wake up once built, so their setters come first.
  rt.Instantiate(Prefab{"quiet", [&](Object& o) {
                          auto& s = o.AddComponent<AudioSource>();
                          s.set_clip(second);
                          s.set_playOnAwake(false);
                        }});
  MakeSource();  // no clip: nothing to play
  EXPECT_TRUE(audio().calls().empty());
  // Play-on-awake is left at its default here, unlike in the quiet template, and the clip set
  // while building is there when the source wakes.
  rt.Instantiate(Prefab{"ambience", [&](Object& o) { o.AddComponent<AudioSource>().set_clip(second); }});
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play second"}));
  audio().ClearCalls();

  Object& held = rt.CreateObject("held");
  // The object goes inactive before it gets its source, so waking, and with it the Play, waits for
  // SetActive(true).
  held.SetActive(false);
  held.AddComponent<AudioSource>(click, true);
  EXPECT_TRUE(audio().calls().empty()) << "an inactive object plays nothing";
  held.SetActive(true);
  ASSERT_EQ(audio().calls().size(), 1u);
  EXPECT_EQ(audio().calls()[0].kind, "Play");
  EXPECT_EQ(audio().calls()[0].clip, "click");
  EXPECT_EQ(audio().calls()[0].source, "held");
  EXPECT_TRUE(audio().calls()[0].loop);
}

TEST_F(AudioTest, ANonLoopingClipStopsAfterItsLengthInRealTime) {
  struct Case {
    const char* name;
    float timeScale;
    float pitch;
    double playsFor;  // seconds of real time
  };
  const Case cases[] = {
      {"plain", 1, 1, 1.0},           {"game paused: sound still runs in real time", 0, 1, 1.0},
      {"slow motion", 0.25f, 1, 1.0}, {"double pitch: twice as fast", 1, 2, 0.5},
      {"half pitch", 1, 0.5f, 2.0},
  };
  for (const Case& c : cases) {
    // Each case has its own runtime, so no clock reading, time scale or voice carries over to the
    // next.
    Runtime runtime;
    runtime.time().set_timeScale(c.timeScale);
    auto& src = runtime.CreateObject("s").AddComponent<AudioSource>();
    src.set_pitch(c.pitch);
    // The source woke without a clip, and setting one later starts nothing, so the timing begins
    // at Play.
    src.set_clip(second);
    // The clock has already moved when Play comes, so an end time reckoned from zero instead of
    // from the start would show up as a clip 0.25 s short.
    runtime.Frame(0.25);
    src.Play();  // at 0.25 s of real time
    double elapsed = 0;
    // The limit of 10 s turns a clip that never ends into a failed check instead of a hang. At
    // pitch 2 the 1 s clip lasts 1 / 2 = 0.5 s, which is two frames.
    while (src.isPlaying() && elapsed < 10) {
      runtime.Frame(0.25);
      elapsed += 0.25;
    }
    EXPECT_DOUBLE_EQ(elapsed, c.playsFor) << c.name;
    EXPECT_EQ(static_cast<NullAudioBackend&>(runtime.audio()).voiceCount(), 0u) << c.name;
  }
}

TEST_F(AudioTest, PausedTimeDoesNotCount) {
  AudioSource& src = MakeSource(second);
  Run(0.5);
  src.Pause();
  EXPECT_FALSE(src.isPlaying()) << "paused is not playing";
  EXPECT_TRUE(src.isPaused());
  // Three seconds is well past the clip's length, yet only 0.5 s has been played. The two quarters
  // after UnPause bring that to 0.75 and then 1.0, where it ends.
  Run(3);
  src.UnPause();
  EXPECT_TRUE(src.isPlaying());
  Run(0.25);
  EXPECT_TRUE(src.isPlaying());
  Run(0.25);
  EXPECT_FALSE(src.isPlaying());
  // A clip that runs out by itself leaves no "Stop" in the log; that call marks an explicit end.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play second", "Pause", "UnPause"}));
}

TEST_F(AudioTest, LoopsPlayUntilStoppedOrUnlooped) {
  AudioSource& src = MakeSource(second, true);
  // This leaves the 1 s clip halfway through its sixth round, so once unlooped it has 0.5 s left:
  // two more frames.
  Run(5.5);
  EXPECT_TRUE(src.isPlaying());
  src.set_loop(false);  // ends at the end of the round under way
  Run(0.25);
  EXPECT_TRUE(src.isPlaying());
  Run(0.25);
  EXPECT_FALSE(src.isPlaying());

  src.set_loop(true);
  src.Play();
  Run(2);
  src.Stop();
  EXPECT_FALSE(src.isPlaying());
  // Neither changing the loop flag nor running out is recorded, so the first run leaves just its
  // "Play".
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play second", "Play second", "Stop"}));
}

TEST_F(AudioTest, PlayAgainRestartsFromTheBeginning) {
  AudioSource& src = MakeSource(second);
  Run(0.75);
  src.Play();
  // By now 1.5 s have passed since the first start, but only 0.75 s since the second. Without the
  // restart the clip would have ended one frame into this run.
  Run(0.75);
  EXPECT_TRUE(src.isPlaying());
  Run(0.25);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioTest, OneShotsOverlapAtTheirScaleAndLeaveIsPlayingAlone) {
  AudioSource& src = MakeSource();
  src.set_volume(0.8f);
  src.PlayOneShot(click, 0.5f);
  src.PlayOneShot(second, 2.0f);
  src.PlayOneShot(click);
  EXPECT_FALSE(src.isPlaying()) << "one-shots are not the source's clip";
  EXPECT_EQ(audio().voiceCount(), 3u);

  const std::vector<AudioCall> shots = audio().CallsOf("OneShot");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].clip, "click");
  // A one-shot's volume is the source's times the scale: 0.8 x 0.5 = 0.4, then 0.8 x 2 = 1.6, and
  // 0.8 with the default scale of 1.
  EXPECT_FLOAT_EQ(shots[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(shots[0].scale, 0.5f);
  EXPECT_FLOAT_EQ(shots[1].volume, 1.6f) << "a scale above 1 is kept";
  EXPECT_FLOAT_EQ(shots[2].volume, 0.8f);

  Run(0.5);
  EXPECT_EQ(audio().voiceCount(), 1u) << "the clicks are over";
  Run(0.5);
  EXPECT_EQ(audio().voiceCount(), 0u);
}

TEST_F(AudioTest, WhatCannotPlayIsRefusedWithAWarning) {
  AudioSource& src = MakeSource();
  LogCapture log;
  src.PlayOneShot(nullptr);
  src.set_enabled(false);
  src.set_clip(second);
  src.Play();
  src.PlayOneShot(click);
  EXPECT_TRUE(audio().calls().empty());
  // One warning each for the null one-shot, the Play while disabled and the one-shot while
  // disabled. Giving a disabled source a clip is allowed and silent.
  EXPECT_EQ(log.Count(LogType::Warning), 3u);
}

TEST_F(AudioTest, EverythingStopsWhenTheSourceGoesAway) {
  struct Case {
    const char* name;
    std::function<void(Runtime&, AudioSource&)> end;
  };
  const Case cases[] = {
      {"object deactivated", [](Runtime&, AudioSource& s) { s.object().SetActive(false); }},
      {"parent deactivated", [](Runtime&, AudioSource& s) { s.object().parent()->SetActive(false); }},
      {"source disabled", [](Runtime&, AudioSource& s) { s.set_enabled(false); }},
      {"object destroyed",
       [](Runtime& r, AudioSource& s) {
         r.Destroy(s.object());
         // The frame lets the destruction run before voices are counted. The source may be gone
         // afterwards, so the checks below ask the backend alone.
         r.Frame(0.1);
       }},
  };
  for (const Case& c : cases) {
    Runtime runtime;
    auto& backend = static_cast<NullAudioBackend&>(runtime.audio());
    Object& parent = runtime.CreateObject("parent");
    // The clip loops and the 0.5 s click has played for just 0.1 s when the case acts, so neither
    // voice can have ended by itself.
    auto& src = runtime.CreateObject("speaker", &parent).AddComponent<AudioSource>(second, true);
    src.PlayOneShot(click);
    runtime.Frame(0.1);
    ASSERT_EQ(backend.voiceCount(), 2u) << c.name;
    c.end(runtime, src);
    EXPECT_EQ(backend.voiceCount(), 0u) << c.name;
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // recorded.
    ASSERT_FALSE(backend.calls().empty());
    EXPECT_EQ(backend.calls().back().kind, "Stop") << c.name;
    EXPECT_EQ(backend.calls().back().source, "speaker") << c.name;
  }
}

TEST_F(AudioTest, ReactivationPlaysOnAwakeAgain) {
  AudioSource& src = MakeSource(second, true);
  // No frame runs in this test: both the stop and the new start happen within SetActive.
  src.object().SetActive(false);
  EXPECT_FALSE(src.isPlaying());
  src.object().SetActive(true);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play second", "Stop", "Play second"}));
}

TEST_F(AudioTest, VolumeFollowsTheMixerChainAndMute) {
  auto master = std::make_shared<AudioMixerGroup>("Master", 0.5f);
  auto music = std::make_shared<AudioMixerGroup>("Music", 0.8f, master);
  struct Case {
    float master, music, source;
    bool mute;
    bool routed;
    float heard;
  };
  // Heard is source x music x master, or the source alone when unrouted, and 0 when muted. The
  // first row gives 1.0 x 0.8 x 0.5 = 0.4. In the last row the source's 3.0 is clamped to 1.
  const Case cases[] = {
      {0.5f, 0.8f, 1.0f, false, true, 0.4f},  {1.0f, 0.8f, 0.5f, false, true, 0.4f},
      {0.0f, 1.0f, 1.0f, false, true, 0.0f},  {0.5f, 0.8f, 1.0f, true, true, 0.0f},
      {0.5f, 0.8f, 0.7f, false, false, 0.7f}, {2.0f, -1.0f, 1.0f, false, true, 0.0f},  // clamped: 1 x 0
      {1.0f, 1.0f, 3.0f, false, true, 1.0f},
  };
  AudioSource& src = MakeSource();
  for (const Case& c : cases) {
    master->set_volume(c.master);
    music->set_volume(c.music);
    src.set_volume(c.source);
    src.set_mute(c.mute);
    src.set_outputAudioMixerGroup(c.routed ? music : nullptr);
    EXPECT_FLOAT_EQ(src.effectiveVolume(), c.heard)
        << c.master << " " << c.music << " " << c.source << " mute " << c.mute << " routed " << c.routed;
  }

  // The loop leaves its last case's settings behind, so each one that matters is set again.
  src.set_mute(false);
  src.set_volume(1);
  src.set_outputAudioMixerGroup(music);
  master->set_volume(0.5f);
  music->set_volume(0.5f);
  src.set_clip(second);
  src.Play();
  // The backend is handed the volume of the whole chain, 1 x 0.5 x 0.5 = 0.25, and the one-shot's
  // scale of 2 then doubles that.
  EXPECT_FLOAT_EQ(audio().calls().back().volume, 0.25f);
  src.PlayOneShot(click, 2);
  EXPECT_FLOAT_EQ(audio().calls().back().volume, 0.5f);
}

TEST(AudioMixerGroup, RefusesToBecomeItsOwnParent) {
  auto master = std::make_shared<AudioMixerGroup>("Master");
  auto effects = std::make_shared<AudioMixerGroup>("Effects", 1.0f, master);
  auto ui = std::make_shared<AudioMixerGroup>("UI", 1.0f, effects);
  // The chain runs ui, effects, master, so this would close a ring through a grandchild, and a
  // walk up the parents would have no end.
  EXPECT_THROW(master->set_parent(ui), std::invalid_argument);
  EXPECT_THROW(master->set_parent(master), std::invalid_argument);
  EXPECT_EQ(master->parent(), nullptr) << "a refused parent changes nothing";
  EXPECT_NO_THROW(ui->set_parent(master));
  EXPECT_FLOAT_EQ(ui->effectiveVolume(), 1.0f);
}

// The music player's rule: whenever the source is silent, the next track starts.
class Playlist : public Component {
 public:
  // There must be at least one track, since Update takes the index modulo the count.
  explicit Playlist(std::vector<std::shared_ptr<AudioClip>> tracks) : tracks_(std::move(tracks)) {}

 protected:
  // The source has to be on the object before this wakes, because Update uses the pointer without
  // a check.
  void Awake() override { source_ = GetComponent<AudioSource>(); }
  void Update() override {
    if (source_->isPlaying()) return;
    // The index moves on before playing, so the first track heard is the second in the list: with
    // a and b the order is b, a, b, a.
    next_ = (next_ + 1) % tracks_.size();
    source_->set_clip(tracks_[next_]);
    source_->Play();
    startedIn.push_back(time().frameCount());
  }

 public:
  std::vector<std::int64_t> startedIn;

 private:
  std::vector<std::shared_ptr<AudioClip>> tracks_;
  AudioSource* source_ = nullptr;
  std::size_t next_ = 0;
};

TEST_F(AudioTest, APlaylistAdvancesWhenEachTrackEnds) {
  Object& music = rt.CreateObject("music");
  // This source has no clip and is silent, so the playlist's first Update starts a track.
  music.AddComponent<AudioSource>();
  auto& playlist = music.AddComponent<Playlist>(std::vector<std::shared_ptr<AudioClip>>{
      std::make_shared<AudioClip>("a", 1.0f), std::make_shared<AudioClip>("b", 0.5f)});
  rt.time().set_timeScale(0);  // the game's pause does not hold the music
  Run(3.0);                    // frames of 0.25 s
  // The last "Play a" comes at 2.25 s and would run to 3.25 s, past the twelve frames, so there is
  // no fifth start.
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"Play b", "Play a", "Play b", "Play a"}));
  // b at 0.25 s ends at 0.75 (frame 3); a then ends at 1.75 (frame 7); b again at 2.25 (frame 9).
  EXPECT_EQ(playlist.startedIn, (std::vector<std::int64_t>{1, 3, 7, 9}));
}

}  // namespace
}  // namespace engine
