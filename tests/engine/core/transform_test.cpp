/*
 * Checks that local and world poses agree along parent chains, and that activity, parenting and
 * sibling order hold as the hierarchy changes. Several tests change one transform and read another
 * below it, so a world value that was not brought up to date would show. Vectors are compared
 * within a tolerance because rotations bring in rounding, while object identity, counts and order
 * are compared exactly. Requests that would form a cycle, and child indices past the end, must
 * throw.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/math/Vector.h"
#include "tests/support/VecNear.h"

namespace engine {
namespace {

TEST(Transform, ChildPoseFollowsItsParent) {
  Runtime rt;
  Object& parent = rt.CreateObject("parent");
  Object& child = rt.CreateObject("child", &parent);
  child.transform().set_localPosition({0, 0, 2});
  // The parent moves after the child was placed, so the child's world pose must follow. A yaw of
  // 90 degrees turns +Z into +X: the local offset (0, 0, 2) becomes (2, 0, 0), and adding (10, 0,
  // 0) gives (12, 0, 0).
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_eulerAngles({0, 90, 0});
  EXPECT_TRUE(testsupport::VecNear(child.transform().position(), {12, 0, 0}, 1e-4f));
  EXPECT_TRUE(testsupport::VecNear(child.transform().forward(), {1, 0, 0}, 1e-4f));
  EXPECT_TRUE(testsupport::VecNear(child.transform().right(), {0, 0, -1}, 1e-4f));
  EXPECT_TRUE(testsupport::VecNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 2}, 1e-4f));

  parent.transform().set_localScale({-1, 1, 1});  // a flipped prop
  EXPECT_TRUE(testsupport::VecNear(child.transform().position(), {12, 0, 0}, 1e-4f));
  // Scale comes before rotation: (1, 0, 0) flips to (-1, 0, 0), the yaw turns that into (0, 0, 1),
  // and the parent's position is added. The child did not move because its local x is 0.
  EXPECT_TRUE(testsupport::VecNear(parent.transform().TransformPoint({1, 0, 0}), {10, 0, 1}, 1e-4f));
}

// A world position given under a parent reads back, whether the parent is only moved (the common
// case, solved by subtraction) or also turned and scaled.
TEST(Transform, WorldPositionUnderAParentReadsBack) {
  struct Case {
    const char* name;
    glm::vec3 at, euler, scale;
  };
  const Case cases[] = {
      {"moved", {-32.5f, 8, 16.25f}, {0, 0, 0}, {1, 1, 1}},
      {"turned", {3, 4, 5}, {0, 90, 0}, {1, 1, 1}},
      {"turned and flipped", {3, 4, 5}, {10, 270, 0}, {-1, 2, 1}},
  };
  for (const Case& c : cases) {
    Runtime rt;
    Object& parent = rt.CreateObject("parent");
    Object& child = rt.CreateObject("child", &parent);
    parent.transform().set_position(c.at);
    parent.transform().set_eulerAngles(c.euler);
    parent.transform().set_localScale(c.scale);
    const glm::vec3 target(-7.3f, 0.02f, 11.9f);
    // In the "moved" case the stored local position is target minus parent: (-7.3 + 32.5, 0.02 -
    // 8, 11.9 - 16.25) = (25.2, -7.98, -4.35).
    child.transform().set_position(target);
    EXPECT_TRUE(testsupport::VecNear(child.transform().position(), target, 1e-4f)) << c.name;
    // Checks the setter against the general inverse, so the shortcut for a moved parent and the
    // full solution must agree.
    EXPECT_TRUE(testsupport::VecNear(child.transform().localPosition(),
                                     parent.transform().InverseTransformPoint(target), 1e-4f))
        << c.name;
  }
}

// The world rotation and the matrix are brought up to date apart; reading one must never leave the
// other stale, whichever is read first and however often the chain changes in between.
TEST(Transform, WorldRotationAndMatrixStayTrueWhicheverIsReadFirst) {
  Runtime rt;
  Object& root = rt.CreateObject("root");
  Object& mid = rt.CreateObject("mid", &root);
  Object& leaf = rt.CreateObject("leaf", &mid);
  leaf.transform().set_localPosition({0, 0, 1});
  auto expectTrue = [&](const char* when) {
    const Transform& t = leaf.transform();
    // Column 2 of the matrix is where the local +Z axis goes; normalising removes any scale so
    // that it can be compared with the rotated axis.
    const glm::vec3 forwardFromMatrix = glm::normalize(glm::vec3(t.localToWorldMatrix()[2]));
    EXPECT_TRUE(testsupport::VecNear(t.rotation() * glm::vec3(0, 0, 1), forwardFromMatrix, 1e-4f)) << when;
  };
  root.transform().set_eulerAngles({0, 90, 0});
  (void)leaf.transform().rotation();  // the rotation only
  mid.transform().set_localEulerAngles({0, 45, 0});
  (void)leaf.transform().localToWorldMatrix();  // the matrix only
  // Changes the top of the chain when the last two reads had refreshed different values, so both
  // must be seen as out of date. The yaws add up: 30 + 45 = 75.
  root.transform().set_eulerAngles({0, 30, 0});
  expectTrue("after a rotation-only and a matrix-only read");
  EXPECT_TRUE(testsupport::VecNear(leaf.transform().forward(),
                                   Quaternion::Euler(0, 75, 0) * glm::vec3(0, 0, 1), 1e-4f));

  mid.transform().set_localEulerAngles({0, 45, 0});  // unchanged: nothing to mark
  // Reading the version must not advance it, but a change one link up must give the leaf a
  // different one.
  const std::uint32_t version = leaf.transform().worldVersion();
  EXPECT_EQ(leaf.transform().worldVersion(), version);
  mid.transform().set_localEulerAngles({0, -30, 0});
  EXPECT_NE(leaf.transform().worldVersion(), version);
  expectTrue("after a change of the middle link");
  // The middle link's -30 cancels the root's 30, so the leaf is back at its plain local offset.
  EXPECT_TRUE(testsupport::VecNear(leaf.transform().position(), {0, 0, 1}, 1e-4f));
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalOne) {
  Runtime rt;
  Object& floor = rt.CreateObject("floor");
  floor.transform().set_position({0, 4, 0});
  Object& prop = rt.CreateObject("prop");
  prop.transform().set_position({1, 4, 1});

  // Keeping the world pose rewrites the local one: world y 4 under a floor at y 4 leaves local y
  // 0.
  prop.transform().SetParent(&floor.transform(), true);
  EXPECT_TRUE(testsupport::VecNear(prop.transform().position(), {1, 4, 1}, 1e-4f));
  EXPECT_TRUE(testsupport::VecNear(prop.transform().localPosition(), {1, 0, 1}, 1e-4f));

  // Detaching with the world pose kept makes the local position (1, 4, 1) again. Attaching with
  // the local pose kept then adds the floor's 4 once more, giving y 8.
  prop.transform().SetParent(nullptr, true);
  prop.transform().SetParent(&floor.transform(), false);
  EXPECT_TRUE(testsupport::VecNear(prop.transform().position(), {1, 8, 1}, 1e-4f));
  EXPECT_EQ(floor.transform().childCount(), 1u);
  // prop is a child of floor by now, so this would close a cycle.
  EXPECT_THROW(floor.transform().SetParent(&prop.transform()), std::invalid_argument);
}

TEST(Transform, LookAtFacesTheTargetAndEulerReadsBackInRange) {
  Runtime rt;
  Object& o = rt.CreateObject("o");
  o.transform().set_position({0, 0, 0});
  o.transform().LookAt(glm::vec3(-5, 0, 0));
  EXPECT_TRUE(testsupport::VecNear(o.transform().forward(), {-1, 0, 0}, 1e-4f));
  // Facing -X is a yaw of -90 degrees, which reads back as 270.
  EXPECT_NEAR(o.transform().eulerAngles().y, 270.0f, 1e-3);
}

TEST(Transform, ActivityFollowsTheParentChain) {
  Runtime rt;
  Object& a = rt.CreateObject("a");
  Object& b = rt.CreateObject("b", &a);
  Object& c = rt.CreateObject("c");
  a.SetActive(false);
  EXPECT_FALSE(b.activeInHierarchy());
  // c was never switched off itself; it is inactive only through its grandparent a, and becomes
  // active again once detached.
  c.transform().SetParent(&b.transform());
  EXPECT_FALSE(c.activeInHierarchy());
  c.transform().SetParent(nullptr);
  EXPECT_TRUE(c.activeInHierarchy());
}

TEST(Transform, ChildrenByIndexNameAndSiblingOrder) {
  Runtime rt;
  Object& root = rt.CreateObject("root");
  Object& x = rt.CreateObject("x", &root);
  Object& y = rt.CreateObject("y", &root);
  rt.CreateObject("deep", &y);
  EXPECT_EQ(&root.transform().GetChild(1), &y.transform());
  // The path is relative to the root, with a slash between levels, so it reaches a grandchild.
  EXPECT_EQ(root.transform().Find("y/deep")->object().name(), "deep");
  EXPECT_EQ(root.transform().Find("z"), nullptr);
  y.transform().SetAsFirstSibling();
  EXPECT_EQ(&root.transform().GetChild(0), &y.transform());
  EXPECT_EQ(x.transform().GetSiblingIndex(), 1u);
  // Two children make 2 the first index past the end.
  EXPECT_THROW(root.transform().GetChild(2), std::out_of_range);
}

// The first children are kept in the transform itself and the rest elsewhere: order must hold as
// the list grows past them and shrinks back.
TEST(Transform, SiblingOrderHoldsAcrossManyChildren) {
  Runtime rt;
  Object& root = rt.CreateObject("root");
  // Indexed by order of creation throughout, whatever the sibling order becomes: made[0] stays
  // "a".
  std::vector<Object*> made;
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    made.push_back(&rt.CreateObject(name, &root));
  auto names = [&root] {
    std::string out;
    for (Transform* child : root.transform().children())
      out += child->object().name();
    return out;
  };
  EXPECT_EQ(names(), "abcdef");
  made[4]->transform().SetAsFirstSibling();
  EXPECT_EQ(names(), "eabcdf");
  // An index past the end puts the child last.
  made[0]->transform().SetSiblingIndex(99);
  EXPECT_EQ(names(), "ebcdfa");
  // Takes out "c" and then "f", from the middle of the list, which shrinks it from six to four.
  made[2]->transform().SetParent(nullptr);
  made[5]->transform().SetParent(nullptr);
  EXPECT_EQ(names(), "ebda");
  // A child that comes back joins at the end, not at its former place.
  made[5]->transform().SetParent(&root.transform());
  EXPECT_EQ(names(), "ebdaf");
  EXPECT_EQ(made[0]->transform().GetSiblingIndex(), 3u);
  root.transform().DetachChildren();
  EXPECT_EQ(names(), "");
  EXPECT_EQ(root.transform().childCount(), 0u);
}

}  // namespace
}  // namespace engine
