/*
 * Follows objects and components from creation to destruction and checks which callbacks run, in
 * what order and in which frame. A recording component writes its callbacks into a vector held by
 * the test; the test drives a Runtime frame by frame, switches things on and off between frames,
 * and compares the vector with the expected lines. Further cases check that handles read none once
 * their target is gone, and that lookups respect the tree and the active state.
 */
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

// Writes "<name>.<callback>" into a shared journal.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  bool throwInUpdate = false;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // Thrown after the note, so an Update that fails still leaves its line and can be counted.
    if (throwInUpdate) throw std::runtime_error("boom in " + name_);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }

 private:
  void Note(const char* what) { journal_.push_back(name_ + "." + what); }
  std::vector<std::string>& journal_;
  std::string name_;
};

constexpr double kFrame = 1.0 / 60.0;

TEST(Lifecycle, CallbacksRunInOrderOverAComponentsLife) {
  std::vector<std::string> j;  // outlives the runtime, whose teardown still reports
  Runtime rt;
  Object& o = rt.CreateObject("o");
  o.AddComponent<Recorder>(j, "a");
  // Awake and OnEnable have run by the time AddComponent returns on an active object; Start is
  // left to the first frame.
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  rt.Frame(kFrame);
  rt.Frame(kFrame);
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                         "a.Update", "a.LateUpdate"}));

  j.clear();
  rt.Destroy(o);
  EXPECT_TRUE(j.empty()) << "Destroy waits for the end of the frame";
  rt.Frame(kFrame);
  // The object takes part in its last frame in full, and only then is it disabled and destroyed,
  // in that order.
  EXPECT_EQ(j, (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, InstantiateWakesTheTreeOnlyWhenBuilt) {
  std::vector<std::string> j;
  Runtime rt;
  Prefab prefab{"Table", [&](Object& root) {
                  root.AddComponent<Recorder>(j, "root");
                  j.push_back("built root");
                  Object& leg = rt.CreateObject("leg", &root);
                  leg.AddComponent<Recorder>(j, "leg");
                  j.push_back("built leg");
                }};
  // glm::quat takes w first, so these four numbers are the identity rotation.
  Object& made = rt.Instantiate(prefab, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(made.name(), "Table(Clone)");
  EXPECT_EQ(made.transform().position(), glm::vec3(1, 2, 3));
  // The leg has no offset of its own, so its world position equals the root's.
  EXPECT_EQ(made.transform().GetChild(0).position(), glm::vec3(1, 2, 3));
  // No callback runs until the builder has returned, so an Awake can already find the whole tree.
  // The objects then wake one after the other, parent first, each with Awake directly followed by
  // OnEnable.
  EXPECT_EQ(j, (std::vector<std::string>{"built root", "built leg", "root.Awake", "root.OnEnable",
                                         "leg.Awake", "leg.OnEnable"}));
}

TEST(Lifecycle, InactiveObjectsWakeOnFirstActivationAndStopUpdating) {
  std::vector<std::string> j;
  Runtime rt;
  Object& parent = rt.CreateObject("parent");
  Object& child = rt.CreateObject("child", &parent);
  // Done before the component is added: the child's own flag stays on, but it is inactive through
  // its parent, so AddComponent must not wake anything.
  parent.SetActive(false);
  child.AddComponent<Recorder>(j, "c");
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  rt.Frame(kFrame);
  EXPECT_TRUE(j.empty());

  parent.SetActive(true);
  // The Awake that was put off runs inside SetActive, without waiting for a frame.
  EXPECT_EQ(j, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  rt.Frame(kFrame);
  j.clear();
  parent.SetActive(false);
  rt.Frame(kFrame);
  EXPECT_EQ(j, (std::vector<std::string>{"c.OnDisable"}));
}

// A component starts in the first frame it takes part in, once, however often it was switched on and
// off before; the frames before cost it nothing and call nothing.
TEST(Lifecycle, StartWaitsForTheFirstFrameTheComponentTakesPart) {
  enum class Step { Frame, Activate, Deactivate, Enable, Disable };
  struct Case {
    const char* name;
    bool activeAtAdd;
    std::vector<Step> steps;
    int framesBeforeStart;  // frames run before the one that starts it
  };
  using S = Step;
  // In the last case two frames pass while the object is inactive and the third starts the
  // component, hence 2. Switching it off and on afterwards must not bring a second Start in the
  // fourth frame.
  const Case cases[] = {
      {"inactive, then activated", false, {S::Frame, S::Frame, S::Activate, S::Frame, S::Frame}, 2},
      {"deactivated before its first frame", true, {S::Deactivate, S::Frame, S::Activate, S::Frame}, 1},
      {"off and on within one frame", true, {S::Deactivate, S::Activate, S::Frame, S::Frame}, 0},
      {"disabled, then enabled", true, {S::Disable, S::Frame, S::Frame, S::Enable, S::Frame}, 2},
      {"switched twice before starting",
       false,
       {S::Frame, S::Activate, S::Deactivate, S::Frame, S::Activate, S::Frame, S::Deactivate, S::Activate,
        S::Frame},
       2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> j;
    Runtime rt;
    Object& o = rt.CreateObject("o");
    // Set before the component is added, so that the cases with false add it to an object that is
    // already inactive.
    o.SetActive(c.activeAtAdd);
    auto& r = o.AddComponent<Recorder>(j, "r");
    // frames counts finished frames, and -1 means that no Start has been seen.
    int frames = 0, startedAfter = -1, starts = 0;
    for (Step step : c.steps) {
      switch (step) {
        case S::Frame:
          rt.Frame(kFrame);
          for (const std::string& line : j) {
            if (line != "r.Start") continue;
            ++starts;
            // frames is raised only after this loop, so it still holds the number of frames before
            // the current one: in the first case Start turns up in the third frame and 2 is
            // stored.
            if (startedAfter < 0) startedAfter = frames;
          }
          j.clear();
          ++frames;
          break;
        case S::Activate:
          o.SetActive(true);
          break;
        case S::Deactivate:
          o.SetActive(false);
          break;
        case S::Enable:
          r.set_enabled(true);
          break;
        case S::Disable:
          r.set_enabled(false);
          break;
      }
    }
    EXPECT_EQ(startedAfter, c.framesBeforeStart) << c.name;
    EXPECT_EQ(starts, 1) << c.name;
  }
}

TEST(Lifecycle, DisabledComponentSkipsUpdateButKeepsItsObject) {
  std::vector<std::string> j;
  Runtime rt;
  Object& o = rt.CreateObject("o");
  auto& r = o.AddComponent<Recorder>(j, "r");
  rt.Frame(kFrame);
  j.clear();
  r.set_enabled(false);
  rt.Frame(kFrame);
  r.set_enabled(true);
  // Both lines come from set_enabled itself; the frame run in between adds nothing.
  EXPECT_EQ(j, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndTheNextComponentRuns) {
  LogCapture log;
  std::vector<std::string> j;
  Runtime rt;
  Object& o = rt.CreateObject("thrower");
  // Created first, so its failure comes before the Update of "second" in the same pass and would
  // cut it off if the exception got through.
  o.AddComponent<Recorder>(j, "first").throwInUpdate = true;
  rt.CreateObject("other").AddComponent<Recorder>(j, "second");
  rt.Frame(kFrame);
  rt.Frame(kFrame);

  auto count = [&](const std::string& entry) { return std::count(j.begin(), j.end(), entry); };
  EXPECT_EQ(count("second.Update"), 2);
  EXPECT_EQ(count("first.LateUpdate"), 2) << "the thrower keeps its other callbacks";
  // One entry for each of the two frames: throwing once does not take the component out of the
  // loop.
  EXPECT_EQ(log.Count(LogType::Exception), 2u);
  EXPECT_TRUE(log.Contains("boom in first"));
  EXPECT_TRUE(log.Contains("Update of 'thrower'"));
}

TEST(Lifecycle, DestroyedObjectsHandleReadsNoneAtTheEndOfTheFrame) {
  std::vector<std::string> j;
  Runtime rt;
  Object& o = rt.CreateObject("o");
  Object& child = rt.CreateObject("child", &o);
  Handle<Object> handle = o;
  Handle<Object> childHandle = child;
  Handle<Recorder> component = &child.AddComponent<Recorder>(j, "c");

  rt.Destroy(o);
  EXPECT_TRUE(handle) << "still there until the frame ends";
  rt.Frame(kFrame);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle) << "children go with their parent";
  EXPECT_FALSE(component);
  EXPECT_TRUE(handle == nullptr);
  // Using a handle whose target is gone throws instead of reaching into freed memory.
  EXPECT_THROW(handle->name(), MissingReferenceError);
  EXPECT_EQ(rt.objectCount(), 0u);
}

// Copies, moves and assignments share the target's life: every one reads none once it is gone, also
// those made or moved after, and the last one out frees it (AddressSanitizer reports a slip).
TEST(Lifecycle, HandleCopiesAndMovesAllSeeTheTargetGo) {
  Runtime rt;
  Object& o = rt.CreateObject("o");
  Object& other = rt.CreateObject("other");
  Handle<Object> first = o;
  Handle<Object> copy = first;
  Handle<Object> assigned = other;
  // The handle already follows another object, so it has to let go of that one as well as take on
  // o.
  assigned = copy;
  Handle<Object> moved = std::move(copy);
  EXPECT_FALSE(copy) << "moved from";
  // Ninety-seven of these copies are dropped again while the target lives, which must not end the
  // tracking for those that remain.
  std::vector<Handle<Object>> many(100, first);
  many.resize(3);
  Handle<Object> self = first;
  const Handle<Object>& alias = self;
  // Assigns the handle to itself through a reference; letting go of the old target before taking
  // the new one could lose it here.
  self = alias;
  EXPECT_EQ(assigned.get(), &o);

  rt.DestroyImmediate(o);
  for (const Handle<Object>* h : {&first, &assigned, &moved, &self, &many[0], &many[2]})
    EXPECT_FALSE(*h);
  // A move from a handle whose target is already gone must work and still read none.
  Handle<Object> late = std::move(moved);
  EXPECT_FALSE(late);
  first.Reset();
  many.clear();
  EXPECT_FALSE(assigned);
  assigned = other;
  EXPECT_EQ(assigned.get(), &other) << "a handle reused for a live target";
}

// Destroys its own object immediately from Update and must not touch freed memory afterwards.
class SelfDestroyer : public Component {
 protected:
  void Update() override {
    runtime().DestroyImmediate(object());
    updatesAfter = object().name().size();  // the memory lives to the end of the frame
    // Handles are tracked lazily: one first taken now must still know its target is gone.
    if (lateHandleReadsNone) *lateHandleReadsNone = !Handle<Object>(&object()) && !Handle<Component>(this);
  }

 public:
  std::size_t updatesAfter = 0;
  bool* lateHandleReadsNone = nullptr;  // outlives the component
};

TEST(Lifecycle, DestroyImmediateFromOwnUpdateIsSafe) {
  Runtime rt;
  Object& o = rt.CreateObject("self");
  SelfDestroyer& self = o.AddComponent<SelfDestroyer>();
  bool lateHandleReadsNone = false;
  self.lateHandleReadsNone = &lateHandleReadsNone;
  Handle<SelfDestroyer> h = &self;
  rt.Frame(kFrame);
  EXPECT_FALSE(h);
  EXPECT_TRUE(lateHandleReadsNone);
  // The destroyed object's memory lasts only to the end of the previous frame, so an entry left
  // behind in the runtime's lists would be used here.
  rt.Frame(kFrame);
}

TEST(Lifecycle, ShutdownSendsQuitThenDestroy) {
  std::vector<std::string> j;
  {
    Runtime rt;
    rt.CreateObject("o").AddComponent<Recorder>(j, "r");
    rt.Frame(kFrame);
    j.clear();
    rt.Shutdown();
    EXPECT_EQ(j, (std::vector<std::string>{"r.OnApplicationQuit", "r.OnDisable", "r.OnDestroy"}));
    // Emptied again so that anything the destructor reports at the closing brace shows up in the
    // check below.
    j.clear();
  }
  EXPECT_TRUE(j.empty()) << "the destructor does not shut down twice";
}

struct Marker : Component {};
struct OtherMarker : Component {};

TEST(Lookup, ComponentsAreFoundUpAndDownTheTree) {
  Runtime rt;
  Object& root = rt.CreateObject("root");
  Object& mid = rt.CreateObject("mid", &root);
  Object& leaf = rt.CreateObject("leaf", &mid);
  auto& rootMarker = root.AddComponent<Marker>();
  auto& leafMarker = leaf.AddComponent<Marker>();
  leaf.AddComponent<OtherMarker>();

  // mid has no Marker itself, so the search has to go on to its parent.
  EXPECT_EQ(mid.GetComponentInParent<Marker>(), &rootMarker);
  EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &leafMarker) << "itself first";
  EXPECT_EQ(root.GetComponentInChildren<OtherMarker>(), leaf.GetComponent<OtherMarker>());
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&rootMarker, &leafMarker}));
  EXPECT_EQ(rt.FindObjectOfType<OtherMarker>(), leaf.GetComponent<OtherMarker>());

  // Takes leaf out as well, since it is active only as long as its parents are. The default search
  // then finds the root's Marker alone, and passing true brings the count back to 2.
  mid.SetActive(false);
  EXPECT_TRUE(root.GetComponentsInChildren<Marker>().size() == 1);
  EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 2u);
  EXPECT_EQ(rt.FindObjectOfType<OtherMarker>(), nullptr);
  EXPECT_EQ(rt.Find("root/mid"), nullptr) << "inactive objects are not found";
  mid.SetActive(true);
  EXPECT_EQ(rt.Find("root/mid/leaf"), &leaf);
  // A bare name finds an object at any depth, here two levels below the root; the line above gives
  // the full path instead.
  EXPECT_EQ(rt.Find("leaf"), &leaf);
}

}  // namespace
}  // namespace engine
