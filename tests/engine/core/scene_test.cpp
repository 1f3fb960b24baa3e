/*
 * Checks scene loading, the survival of persistent objects across loads, and the loop that runs
 * frames until something quits. A scene is a builder function registered under an index and a
 * name; a load destroys the old scene's objects, runs the builder and then wakes what it made.
 * LoadSceneNow has done all this when it returns, while LoadScene leaves the load pending until
 * the end of the following frame. A component that notes its Awake and OnDestroy in a shared
 * vector makes that order visible.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/FrameLoop.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

class Noting : public Component {
 public:
  Noting(std::vector<std::string>& j, std::string n) : j_(j), n_(std::move(n)) {}

 protected:
  void Awake() override { j_.push_back(n_ + ".Awake"); }
  void OnDestroy() override { j_.push_back(n_ + ".OnDestroy"); }

 private:
  std::vector<std::string>& j_;
  std::string n_;
};

class ScenesTest : public ::testing::Test {
 protected:
  std::vector<std::string> j;  // outlives the runtime, whose teardown still reports
  Runtime rt;
  void SetUp() override {
    rt.scenes().Register(
        0, "Consent", [this](Runtime& r) { r.CreateObject("consent").AddComponent<Noting>(j, "consent"); });
    rt.scenes().Register(-1, "MainMenu", [this](Runtime& r) {
      Object& menu = r.CreateObject("menu");
      menu.AddComponent<Noting>(j, "menu");
      // Written after the component was added, so its place ahead of menu.Awake shows that waking
      // waits for the builder to return.
      j.push_back("menu built");
    });
  }
};

TEST_F(ScenesTest, LoadTakesEffectAtTheEndOfTheFrame) {
  ASSERT_TRUE(rt.LoadSceneNow(0));
  EXPECT_EQ(rt.scenes().activeScene().name, "Consent");
  // Drops the entry from waking the first scene, leaving only what the second load causes.
  j.clear();
  EXPECT_TRUE(rt.scenes().LoadScene("MainMenu"));
  EXPECT_TRUE(rt.scenes().loadPending());
  EXPECT_NE(rt.Find("consent"), nullptr);
  rt.Frame(0.016);
  EXPECT_EQ(j, (std::vector<std::string>{"consent.OnDestroy", "menu built", "menu.Awake"}))
      << "old objects go first; new ones wake after the whole scene is built";
  EXPECT_EQ(rt.Find("consent"), nullptr);
  EXPECT_EQ(rt.scenes().activeScene().name, "MainMenu");
  EXPECT_EQ(rt.scenes().activeScene().buildIndex, -1);
}

TEST_F(ScenesTest, PersistentObjectsSurviveLoads) {
  rt.LoadSceneNow(0);
  Object& music = rt.CreateObject("music");
  Object& note = rt.CreateObject("note", &music);
  rt.DontDestroyOnLoad(note);  // applies to its root
  rt.LoadSceneNow("MainMenu");
  rt.LoadSceneNow(0);
  // Comparing addresses shows that this is the same object after two loads, not a rebuilt one with
  // the same path.
  EXPECT_EQ(rt.Find("music/note"), &note);
  EXPECT_EQ(note.sceneHandle(), kPersistentScene);
}

// A child that leaves its parent stays in its root's scene as it is then, not as it was when the
// child was made.
TEST_F(ScenesTest, AChildTakenOffItsParentStaysInItsRootsScene) {
  rt.LoadSceneNow(0);
  Object& music = rt.CreateObject("music");
  Object& kept = rt.CreateObject("kept", &music);
  rt.CreateObject("dropped", &rt.CreateObject("level"));
  // Done after kept was created, so the child must follow its root's later scene.
  rt.DontDestroyOnLoad(music);
  rt.LoadSceneNow("MainMenu");
  kept.transform().SetParent(nullptr);
  EXPECT_EQ(kept.sceneHandle(), kPersistentScene);
  rt.LoadSceneNow(0);
  EXPECT_EQ(rt.Find("kept"), &kept);
  EXPECT_EQ(rt.Find("dropped"), nullptr) << "went with its scene";

  // The opposite case: the root was never made persistent, so the detached child belongs to the
  // active scene and goes with the next load.
  Object& loose = rt.CreateObject("loose", &rt.CreateObject("holder"));
  loose.transform().SetParent(nullptr);
  EXPECT_EQ(loose.sceneHandle(), rt.scenes().activeScene().handle);
  EXPECT_THROW(loose.transform().SetParent(&loose.transform()), std::invalid_argument);
  rt.LoadSceneNow("MainMenu");
  EXPECT_EQ(rt.Find("loose"), nullptr);
}

TEST_F(ScenesTest, UnknownSceneIsAnErrorAndChangesNothing) {
  LogCapture log;
  rt.LoadSceneNow(0);
  EXPECT_FALSE(rt.scenes().LoadScene(7));
  EXPECT_FALSE(rt.scenes().LoadScene("Nowhere"));
  // A load that had been accepted would take effect in this frame, so the unchanged scene shows
  // that neither request was queued.
  rt.Frame(0.016);
  EXPECT_EQ(rt.scenes().activeScene().name, "Consent");
  EXPECT_EQ(log.Count(LogType::Error), 2u);
}

TEST_F(ScenesTest, SceneLoadedEventCarriesTheNewScene) {
  std::vector<std::string> loaded;
  Subscription s =
      rt.scenes().sceneLoaded.Subscribe([&](const Scene& scene) { loaded.push_back(scene.name); });
  rt.LoadSceneNow(0);
  rt.LoadSceneNow("MainMenu");
  EXPECT_EQ(loaded, (std::vector<std::string>{"Consent", "MainMenu"}));
}

class Quitter : public Component {
 protected:
  void Update() override {
    // The count is raised before the test, so the third Update is the one that quits; maxFrames of
    // 100 is only a bound in case it does not.
    if (++frames == 3) runtime().Quit();
  }
  void OnApplicationQuit() override { quitSeen = true; }

 public:
  int frames = 0;
  // Static because the component is destroyed by the shutdown before the test reads the flag.
  static inline bool quitSeen = false;
};

TEST(FrameLoop, FixedStepRunsUntilQuitAndShutsDown) {
  Runtime rt;
  rt.CreateObject("q").AddComponent<Quitter>();
  Quitter::quitSeen = false;
  std::int64_t frames = RunFrameLoop(rt, {.fixedDelta = 0.25, .maxFrames = 100});
  EXPECT_EQ(frames, 3);
  EXPECT_TRUE(Quitter::quitSeen);
  // The frame that asks to quit still counts in full: 3 x 0.25 s.
  EXPECT_FLOAT_EQ(rt.time().time(), 0.75f);
  EXPECT_EQ(rt.objectCount(), 0u);
}

TEST(FrameLoop, LongStallCountsAsAtMostTheMaximumDeltaInGameTime) {
  Runtime rt;
  rt.time().set_timeScale(3);
  rt.Frame(5.0);
  EXPECT_FLOAT_EQ(rt.time().unscaledDeltaTime(), 5.0f);
  // The limit applies before the scale; the unscaled delta above keeps the whole 5 s.
  EXPECT_FLOAT_EQ(rt.time().deltaTime(), 1.0f);  // 1/3 s at scale 3
  EXPECT_EQ(rt.time().frameCount(), 1);
}

}  // namespace
}  // namespace engine
