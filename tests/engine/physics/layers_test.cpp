/*
 * Checks how layers are named, turned into bit masks and applied to queries. The table and mask
 * tests use those types on their own, without a world. The last test joins the pieces: it names
 * layers in the world's table, puts boxes on them, builds masks from the names and sees which
 * boxes a ray reports. A layer number is a bit position from 0 to 31, and a mask is the union of
 * such bits in an int.
 */
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using testutil::PhysicsTest;

TEST(LayerTable, KnowsTheBuiltInLayersAndNamesTheRestAtStartUp) {
  LayerTable layers;
  EXPECT_EQ(layers.NameToLayer("Default"), 0);
  EXPECT_EQ(layers.NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(layers.NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(layers.NameToLayer("Water"), 4);
  EXPECT_EQ(layers.NameToLayer("UI"), 5);
  EXPECT_EQ(layers.NameToLayer("Props"), -1);
  EXPECT_EQ(layers.NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
  EXPECT_EQ(layers.LayerToName(3), "");

  EXPECT_TRUE(layers.Define(8, "Props"));
  EXPECT_TRUE(layers.Define(31, "Agent"));
  EXPECT_EQ(layers.NameToLayer("Props"), 8);
  EXPECT_EQ(layers.LayerToName(31), "Agent");
  // Renaming replaces the entry, so the old name stops resolving.
  EXPECT_TRUE(layers.Define(8, "Figurine")) << "a game layer may be renamed";
  EXPECT_EQ(layers.NameToLayer("Props"), -1);
  EXPECT_EQ(layers.LayerToName(-1), "");
  EXPECT_EQ(layers.LayerToName(32), "");
}

TEST(LayerTable, RefusesOutOfRangeBuiltInAndDuplicateDefinitions) {
  LayerTable layers;
  layers.Define(9, "Ground");
  Log::Clear();
  struct Case {
    int layer;
    const char* name;
  };
  // Three reasons for refusal: 32 and -1 lie outside the 32 layers, 0 and 5 are built in, and
  // "Ground" already belongs to layer 9. Each refusal returns false and logs one error.
  for (Case c :
       {Case{32, "Far"}, Case{-1, "Negative"}, Case{0, "Floor"}, Case{5, "Hud"}, Case{10, "Ground"}}) {
    EXPECT_FALSE(layers.Define(c.layer, c.name)) << c.layer << " " << c.name;
  }
  EXPECT_EQ(Log::ErrorCount(), 5u);
  // A refused call must leave the table as it was, so the built-in name, the first owner of
  // "Ground" and the unnamed layer 10 are all checked.
  EXPECT_EQ(layers.LayerToName(0), "Default");
  EXPECT_EQ(layers.NameToLayer("Ground"), 9);
  EXPECT_EQ(layers.LayerToName(10), "");
  Log::Clear();
}

TEST(LayerTable, GetMaskCombinesKnownNamesAndSkipsUnknownOnes) {
  LayerTable layers;
  layers.Define(8, "Obstacle");
  layers.Define(12, "BlockLight");
  // Bits 8 and 12 give 256 + 4096 = 4352. An unknown name adds no bit, so a list of nothing but
  // unknown names gives 0, a mask that matches no layer.
  EXPECT_EQ(layers.GetMask({"Obstacle", "BlockLight"}), (1 << 8) | (1 << 12));
  EXPECT_EQ(layers.GetMask({"Obstacle", "NoSuchLayer"}), 1 << 8);
  EXPECT_EQ(layers.GetMask({"NoSuchLayer"}), 0);
  EXPECT_EQ(layers.GetMask({}), 0);
  // Names may also come from containers of owning strings or of views, not just from a braced list
  // of literals.
  std::vector<std::string> owned{"BlockLight", "Default"};
  EXPECT_EQ(layers.GetMask(owned), (1 << 12) | 1);
  std::array<std::string_view, 2> views{"UI", "Water"};
  EXPECT_EQ(layers.GetMask(views), (1 << 5) | (1 << 4));

  layers.Define(31, "Top");
  // Layer 31 is the sign bit, so this mask is a negative int. Shifting an unsigned 1 and then
  // casting spells out that bit pattern.
  EXPECT_EQ(layers.GetMask({"Top"}), static_cast<int>(1u << 31));
}

TEST(LayerMask, ContainsOnlyItsOwnLayersInRange) {
  LayerMask mask = (1 << 3) | (1 << 31);
  EXPECT_TRUE(mask.Contains(3));
  EXPECT_TRUE(mask.Contains(31));
  EXPECT_FALSE(mask.Contains(4));
  // Even with all bits set, a number outside 0 to 31 must be turned down by a range check, since
  // shifting a 32-bit value by 32 or by -1 is undefined.
  EXPECT_FALSE(LayerMask(kAllLayers).Contains(32));
  EXPECT_FALSE(LayerMask(kAllLayers).Contains(-1));
  EXPECT_TRUE(LayerMask(kAllLayers).Contains(kIgnoreRaycastLayer));
  EXPECT_FALSE(LayerMask(kDefaultRaycastLayers).Contains(kIgnoreRaycastLayer));
  EXPECT_EQ(LayerMask::FromLayer(7).value, 1 << 7);
  // An invalid layer becomes the empty mask, not some other layer's bit.
  EXPECT_EQ(LayerMask::FromLayer(-1).value, 0);
}

// Two walls on different layers along +z; which one a ray sees depends on the mask.
TEST_F(PhysicsTest, RaysSeeOnlyTheLayersOfTheirMask) {
  world.layers().Define(8, "Obstacle");
  world.layers().Define(9, "Ground");
  // Nearest first, the boxes stand at z = 1 (ignored), 2 (obstacle), 4 (ground) and 6 (default),
  // so the name returned tells which layers were skipped.
  Box("obstacle", {0, 0, 2}).object().set_layer(8);
  Box("ground", {0, 0, 4}).object().set_layer(9);
  Box("ignored", {0, 0, 1}).object().set_layer(kIgnoreRaycastLayer);
  Box("default", {0, 0, 6});
  const Ray ray({0, 0, 0}, {0, 0, 1});
  const float inf = PhysicsWorld::kInfinity;
  const LayerTable& layers = world.layers();

  EXPECT_EQ(NearestName(ray, inf, layers.GetMask({"Ground"})), "ground");
  EXPECT_EQ(NearestName(ray, inf, layers.GetMask({"Ground", "Obstacle"})), "obstacle");
  EXPECT_EQ(NearestName(ray, inf, layers.GetMask({"Ground", "Unknown"})), "ground");
  EXPECT_EQ(NearestName(ray, inf, layers.GetMask({"Unknown"})), "none");
  EXPECT_EQ(NearestName(ray), "obstacle") << "without a mask rays skip Ignore Raycast";
  EXPECT_EQ(NearestName(ray, inf, kAllLayers), "ignored");
  // The complement sets every bit but 8, and that includes the Ignore Raycast bit which the
  // default mask leaves out.
  EXPECT_EQ(Names(world.RaycastAll(ray, inf, ~layers.GetMask({"Obstacle"}))),
            (std::vector<std::string>{"ignored", "ground", "default"}))
      << "a mask that names Ignore Raycast sees it";

  // The layer is read at query time.
  Object& ground = *world.RaycastAll(ray, inf, layers.GetMask({"Ground"})).at(0).object();
  // The box now shares layer 8 with the obstacle. Nothing is left on layer 9, so the Ground mask
  // finds nothing, with no need to register the collider again.
  ground.set_layer(8);
  EXPECT_EQ(NearestName(ray, inf, layers.GetMask({"Ground"})), "none");
}

}  // namespace
}  // namespace engine
