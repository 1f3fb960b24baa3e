#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/building/PropFactory.h"
#include "game/core/SceneLayers.h"
#include "tests/game/building/BuildingFixture.h"

namespace {

using building_test::BuildingScene;
using engine::Vec3;
using Kind = PropController::SpawnedKind;
using PropType = TavernData::PropType;

// The scene's side of the factory: it makes the podium a kind of its own, declines every other kind
// it is asked for, and records what it is asked.
class RecordingKinds : public PropFactory::IPropKinds {
 public:
  std::vector<PropType> asked;
  struct SetUp {
    int id;
    int pickLayer;
    bool listed;
    bool glowing;
  };
  std::vector<SetUp> setUps;
  const std::vector<PropController*>* spawned = nullptr;

  PropController* AddKind(engine::Object& object, const VisualSettings::PropInfo& info) override {
    asked.push_back(info.PropType);
    if (info.PropType != PropType::MusiciansPodium) return nullptr;
    return &PropFactory::AddKind<PropController>(object, Kind::MusiciansPodium);
  }
  void SetUpKind(PropController& prop, const PropState& state, int pickLayer) override {
    const bool listed = std::find(spawned->begin(), spawned->end(), &prop) != spawned->end();
    setUps.push_back({state.Id, pickLayer, listed, static_cast<bool>(prop.outline)});
  }
};

std::vector<const VisualSettings::PropInfo*> CatalogueEntries() {
  const VisualSettings& catalogue = *VisualSettings::I();
  std::vector<const VisualSettings::PropInfo*> entries;
  const auto add = [&](const auto& list) {
    for (const auto& info : list)
      entries.push_back(&info);
  };
  add(catalogue.SittingPropInfos);
  add(catalogue.TablePropInfos);
  add(catalogue.DecorationPropInfos);
  add(catalogue.LightPropInfos);
  add(catalogue.KitchenPropInfos);
  add(catalogue.BarPropInfos);
  add(catalogue.SpecialPropInfos);
  add(catalogue.CarpetPropInfos);
  add(catalogue.QuestPropInfos);
  add(catalogue.StairsPropInfos);
  return entries;
}

class PropFactoryTest : public ::testing::Test {
 protected:
  BuildingScene s;
  RecordingKinds kinds;
  std::vector<PropController*> spawned;
  PropFactory factory{s.rt, nullptr, &kinds};

  PropFactoryTest() { kinds.spawned = &spawned; }

  PropController& Make(const VisualSettings::PropInfo& info, int id) {
    PropState state;
    state.Id = id;
    state.PrefabId = info.PrefabId;
    state.PropType = info.PropType;
    state.Width = info.Width;
    state.Height = info.Height;
    PropLook look = factory.FindPropLook(info.PrefabId);
    return factory.Make(state, look, nullptr, Vec3(1.0f, 0.0f, 2.0f), spawned);
  }
};

// The scene's hook serves the kinds of the rooms above building; building never hands it one of its
// own, and a kind the scene declines is a plain prop.
TEST_F(PropFactoryTest, BuildingMakesItsOwnKindsAndAsksTheSceneOnlyForTheOthers) {
  struct Own {
    PropType type;
    Kind kind;
  };
  const Own own[] = {{PropType::Seat, Kind::Seat},          {PropType::Table, Kind::Table},
                     {PropType::Light, Kind::Light},        {PropType::Heating, Kind::Heating},
                     {PropType::Carpet, Kind::Carpet},      {PropType::Stairs, Kind::Stairs},
                     {PropType::SpiralStairs, Kind::Stairs}};
  const std::vector<const VisualSettings::PropInfo*> entries = CatalogueEntries();
  int id = 100;
  for (const VisualSettings::PropInfo* info : entries) {
    kinds.asked.clear();
    const PropController& prop = Make(*info, id);
    const auto* mine =
        std::find_if(std::begin(own), std::end(own), [&](const Own& o) { return o.type == info->PropType; });
    if (mine != std::end(own)) {
      EXPECT_EQ(prop.spawnedKind, mine->kind) << "catalogue entry " << info->PrefabId;
      EXPECT_TRUE(kinds.asked.empty()) << "catalogue entry " << info->PrefabId;
    } else {
      EXPECT_EQ(kinds.asked, std::vector<PropType>{info->PropType}) << "catalogue entry " << info->PrefabId;
      EXPECT_EQ(prop.spawnedKind,
                info->PropType == PropType::MusiciansPodium ? Kind::MusiciansPodium : Kind::Plain)
          << "catalogue entry " << info->PrefabId;
    }
    EXPECT_EQ(prop.Id, id);
    EXPECT_EQ(prop.PrefabId, info->PrefabId);
    ++id;
  }
  EXPECT_EQ(spawned.size(), entries.size());
  // Only what the scene made comes back to it to be set up.
  const auto podiums = std::count_if(entries.begin(), entries.end(), [](const auto* info) {
    return info->PropType == PropType::MusiciansPodium;
  });
  EXPECT_EQ(kinds.setUps.size(), static_cast<std::size_t>(podiums));
}

// A kind the scene made is set up once it is listed, on the layer it is picked on and before it
// glows; the shop's preview is never picked and never glows.
TEST_F(PropFactoryTest, TheScenesKindIsSetUpOnceListedAndOnlyAPlacedOneIsPickedAndGlows) {
  const std::vector<const VisualSettings::PropInfo*> entries = CatalogueEntries();
  const auto podium = std::find_if(entries.begin(), entries.end(), [](const auto* info) {
    return info->PropType == PropType::MusiciansPodium;
  });
  ASSERT_NE(podium, entries.end());

  const PropController& placed = Make(**podium, 7);
  const PropController& preview = Make(**podium, TavernModel::FakePropId);

  const int props = s.rt.physics().layers().NameToLayer(SceneLayers::Props);
  ASSERT_EQ(kinds.setUps.size(), 2u);
  for (const RecordingKinds::SetUp& setUp : kinds.setUps) {
    EXPECT_TRUE(setUp.listed) << "prop " << setUp.id;
    EXPECT_FALSE(setUp.glowing) << "prop " << setUp.id;
    EXPECT_EQ(setUp.pickLayer, props) << "prop " << setUp.id;
  }
  EXPECT_EQ(placed.object().layer(), props);
  EXPECT_TRUE(placed.object().CompareTag(SceneTags::MusicianPodium));
  EXPECT_TRUE(placed.outline);
  EXPECT_FALSE(preview.object().CompareTag(SceneTags::MusicianPodium));
  EXPECT_FALSE(preview.outline);
}

}  // namespace
