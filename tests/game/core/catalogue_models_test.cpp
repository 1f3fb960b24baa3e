// Every catalogue entry has a model in data/models/ that the tavern scene can find by the entry's
// asset name, that fits the entry's footprint and that carries what the characters need.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/core/HotelSettings.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using engine::ColorSlot;
using engine::ModelDefinition;

// The scene finds a prop's model by the last part of its Prefab name ("props/simpleTable" ->
// "simpleTable") and a barrel's by its icon's ("icons/barrels/beer" -> "barrel_beer").
std::string PropModelName(const VisualSettings::PropInfo& info) {
  return std::filesystem::path(info.Prefab).filename().string();
}
std::string BarrelModelName(const VisualSettings::BarrelPropInfo& info) {
  return "barrel_" + std::filesystem::path(info.Icon).filename().string();
}

int AnchorCount(const ModelDefinition& model, std::string_view name) {
  int n = 0;
  for (const auto& a : model.anchors)
    n += a.name == name ? 1 : 0;
  return n;
}

class CatalogueModels : public ::testing::Test {
 protected:
  void SetUp() override {
    errors = library.LoadFolder(services.services().folders.readOnly / "models");
    const VisualSettings& c = *VisualSettings::I();
    for (const auto* list :
         {&c.SittingPropInfos, &c.TablePropInfos, &c.DecorationPropInfos, &c.LightPropInfos, &c.BarPropInfos,
          &c.SpecialPropInfos, &c.CarpetPropInfos, &c.StairsPropInfos})
      for (const auto& info : *list)
        props.push_back(&info);
    for (const auto& info : c.KitchenPropInfos)
      props.push_back(&info);
    for (const auto& info : c.QuestPropInfos)
      props.push_back(&info);
    const HotelSettings& hotel = *c.hotelSettings();
    for (const auto* list : {&hotel.BedInfos, &hotel.WardrobeInfos, &hotel.MiscInfos})
      for (const auto& info : *list)
        props.push_back(&info);
    for (const auto* list : {&c.BarrelInfos, &c.BarrelInfosWinter, &c.BarrelInfosBeach})
      for (const auto& info : *list)
        barrels.push_back(&info);
  }

  testsupport::GameTestServices services;
  engine::ModelLibrary library;
  std::vector<std::string> errors;
  std::vector<const VisualSettings::PropInfo*> props;
  std::vector<const VisualSettings::BarrelPropInfo*> barrels;
};

TEST_F(CatalogueModels, EveryPropHasAModelThatFitsItsFootprintAndTakesItsColour) {
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_GT(props.size(), 80u);
  constexpr float kSlack = 1e-3f;
  for (const auto* info : props) {
    const std::string name = PropModelName(*info);
    SCOPED_TRACE(std::to_string(info->PrefabId) + " " + name);
    const ModelDefinition* model = library.Find(name);
    ASSERT_NE(model, nullptr) << "no data/models/" << name << ".json";
    const engine::Bounds b = library.Meshes(name).body->bounds();
    // Nothing sinks into the floor; wall and pillar props hang from their support and may reach past
    // their cells towards it.
    EXPECT_GE(b.min().y, -kSlack);
    if (!info->IsPlacedNearWalls && !info->IsPlacedNearPillars) {
      EXPECT_GE(b.min().x, -info->Width / 2.0f - kSlack);
      EXPECT_LE(b.max().x, info->Width / 2.0f + kSlack);
      EXPECT_GE(b.min().z, -info->Height / 2.0f - kSlack);
      EXPECT_LE(b.max().z, info->Height / 2.0f + kSlack);
    }
    // The chosen colour reaches the model.
    bool chosen = false;
    for (const auto& part : model->parts)
      chosen = chosen || part.slot == ColorSlot::Chosen;
    EXPECT_TRUE(chosen) << "no part takes the prop's colour";
  }
}

TEST_F(CatalogueModels, SeatsTablesLightsBarAndStairsCarryTheAnchorsTheCharactersUse) {
  for (const auto* info : props) {
    const std::string name = PropModelName(*info);
    SCOPED_TRACE(std::to_string(info->PrefabId) + " " + name);
    const ModelDefinition* model = library.Find(name);
    ASSERT_NE(model, nullptr);
    using Type = TavernData::PropType;
    switch (info->PropType) {
      case Type::Seat:
        EXPECT_EQ(AnchorCount(*model, "seat"), info->NumberOfPeople);
        break;
      case Type::Table:
        EXPECT_EQ(AnchorCount(*model, "cup"), info->NumberOfPeople);
        EXPECT_EQ(AnchorCount(*model, "plate"), info->NumberOfPeople);
        break;
      case Type::Bar:
        EXPECT_EQ(AnchorCount(*model, "cup"), 20) << "a place per drink of the ready station";
        EXPECT_EQ(AnchorCount(*model, "barrel"), 5);
        EXPECT_EQ(AnchorCount(*model, "hand"), 5) << "where the bartender pours from each barrel";
        EXPECT_EQ(AnchorCount(*model, "bartender"), 1);
        EXPECT_GE(AnchorCount(*model, "waiter"), 1);
        break;
      case Type::Stairs:
      case Type::SpiralStairs: {
        const auto* bottom = model->FindAnchor("bottom");
        const auto* top = model->FindAnchor("top");
        ASSERT_TRUE(bottom && top);
        EXPECT_FLOAT_EQ(bottom->position.y, 0.0f);
        EXPECT_FLOAT_EQ(top->position.y, 4.0f) << "the next storey";
        break;
      }
      default:
        break;
    }
    // Lamps, candles, torches, fireplaces and heaters shine: a glowing part, a light and a fire anchor.
    const bool shines = info->PropType == Type::Light || info->PropType == Type::Heating ||
                        info->PrefabId == VisualSettings::FireplacePrefabId;
    if (shines) {
      EXPECT_FALSE(model->lights.empty());
      EXPECT_NE(model->FindAnchor("fire"), nullptr);
      EXPECT_NE(library.Meshes(name).glow, nullptr);
    }
  }
}

TEST_F(CatalogueModels, EveryBarrelHasAModelThatFitsOneCellWithATap) {
  ASSERT_FALSE(barrels.empty());
  for (const auto* info : barrels) {
    const std::string name = BarrelModelName(*info);
    SCOPED_TRACE(name);
    const ModelDefinition* model = library.Find(name);
    ASSERT_NE(model, nullptr) << "no data/models/" << name << ".json";
    const engine::Bounds b = library.Meshes(name).body->bounds();
    EXPECT_LE(b.size().x, 1.0f);
    EXPECT_LE(b.size().z, 1.0f);
    EXPECT_GE(b.min().y, -1e-3f);
    EXPECT_EQ(AnchorCount(*model, "tap"), info->IsTripleBarrel ? 3 : 1);
  }
}

TEST_F(CatalogueModels, TheStructureAndTheLotHaveTheirPieces) {
  // Wall faces cover one side of a 4-unit segment; the scene sets one per side, by the segment's kind
  // and the side's paint ("wallFace" + "Wood"), with the paint's colour as the chosen one.
  for (const char* kind : {"wallFace", "doorFace", "windowFace", "shortWallFace", "archFace"}) {
    for (int paint = 1; paint < engine::EnumCount<TavernData::WallType>; ++paint) {
      const std::string name = kind + std::string(engine::EnumName(static_cast<TavernData::WallType>(paint)));
      SCOPED_TRACE(name);
      ASSERT_NE(library.Find(name), nullptr);
      const engine::Bounds b = library.Meshes(name).body->bounds();
      EXPECT_NEAR(b.size().x, 4.0f, 1e-3f);
      EXPECT_GE(b.min().z, -1e-3f) << "a face stays on its own side of the wall";
    }
  }
  for (const char* name : {"archFenceRail", "meshWall", "fenceWooden", "fenceNice", "tallWoodenPillar",
                           "shortWoodenPillar", "shortThinWoodenPillar", "shortNicePillar", "groundTile",
                           "groundPlain", "road", "tree", "pineTree", "lotFence"})
    EXPECT_NE(library.Find(name), nullptr) << name;
  EXPECT_NEAR(library.Meshes("tallWoodenPillar").body->bounds().max().y, 4.0f, 1e-3f);
  EXPECT_NEAR(library.Meshes("groundTile").body->bounds().size().x, 4.0f, 1e-3f);
  // The ground under the buildable area lies wholly below the floor tiles laid on it.
  EXPECT_NEAR(library.Meshes("groundPlain").body->bounds().size().x, 4.0f, 1e-3f);
  EXPECT_LE(library.Meshes("groundPlain").body->bounds().max().y, 0.0f);
}

}  // namespace
