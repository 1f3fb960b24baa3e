#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "game/core/AllSavableModels.h"
#include "game/core/QuestTaskData.h"
#include "tests/support/GameTestServices.h"

namespace progression_test {

// Placed props as the tavern hub would count them.
class FakeProps : public PlacedPropsView {
 public:
  std::map<TavernData::PropType, int> byType;
  std::map<int, int> byPrefabId;
  std::map<TavernData::KitchenPropType, int> kitchen;

  int CountPlacedProps(TavernData::PropType type) const override {
    auto it = byType.find(type);
    return it == byType.end() ? 0 : it->second;
  }
  int CountPlacedPropsWithPrefabId(int prefabId) const override {
    auto it = byPrefabId.find(prefabId);
    return it == byPrefabId.end() ? 0 : it->second;
  }
  int CountPlacedKitchenProps(TavernData::KitchenPropType kind) const override {
    auto it = kitchen.find(kind);
    return it == kitchen.end() ? 0 : it->second;
  }
};

// A new game of the base tavern with its research tree loaded from data/.
class NewGameTest : public ::testing::Test {
 protected:
  testsupport::GameTestServices services;
  AllSavableModels& root = AllSavableModels::NewGame(false);
  FakeProps props;
};

}  // namespace progression_test
