/*
 * Gives a spawned prop the controller for its kind, then finishes that controller once the prop's
 * state is known. AddKind picks the component from the prop's settings and pairs it with a
 * SpawnedKind; SetUpKind later switches on that tag alone. The pairs must therefore stay in step
 * between the two methods.
 */
#include "game/core/tavern/TavernPropKinds.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/characters/CustomerSpawner.h"
#include "game/characters/service/BarController.h"
#include "game/characters/service/KitchenCounterController.h"
#include "game/characters/service/KitchenProp.h"
#include "game/core/SceneLayers.h"
#include "game/core/TavernModel.h"
#include "game/progression/AdventurerTableController.h"
#include "game/progression/ResearchTableController.h"
#include "game/staff/MusiciansPodiumController.h"

PropController* TavernPropKinds::AddKind(engine::Object& object, const VisualSettings::PropInfo& info) {
  using PropType = TavernData::PropType;
  using Kind = PropController::SpawnedKind;
  switch (info.PropType) {
    case PropType::Bar:
      return &PropFactory::AddKind<BarController>(object, Kind::Bar);
    case PropType::KitchenProp: {
      // A kitchen prop whose info is not a KitchenPropInfo falls through to the plain KitchenProp.
      const auto* kitchen = dynamic_cast<const VisualSettings::KitchenPropInfo*>(&info);
      if (kitchen && kitchen->KitchenPropType == TavernData::KitchenPropType::Counter)
        return &PropFactory::AddKind<KitchenCounterController>(object, Kind::KitchenCounter);
      return &PropFactory::AddKind<KitchenProp>(object, Kind::Kitchen);
    }
    case PropType::ResearchDesk:
      return &PropFactory::AddKind<ResearchTableController>(object, Kind::ResearchDesk);
    case PropType::MusiciansPodium:
      return &PropFactory::AddKind<MusiciansPodiumController>(object, Kind::MusiciansPodium);
    case PropType::AdventurersTable:
      return &PropFactory::AddKind<AdventurerTableController>(object, Kind::AdventurerTable);
    default:
      // Null tells the caller that no component was added here.
      return nullptr;
  }
}

void TavernPropKinds::SetUpKind(PropController& prop, const PropState& state, int pickLayer) {
  using Kind = PropController::SpawnedKind;
  // The static casts below are unchecked and rest on this tag matching the component that AddKind
  // paired with it.
  switch (prop.spawnedKind) {
    case Kind::Bar: {
      auto& bar = static_cast<BarController&>(prop);
      bar.SetupTemplate(modelLibrary_);
      // A click on a barrel is a click on its bar.
      if (state.Id != TavernModel::FakePropId && modelLibrary_) {
        // Any of these handles may be empty, which the loop skips.
        std::vector<engine::Object*> holders{bar.tripleBarrel.get()};
        for (const engine::Handle<engine::Object>& barrel : bar.Barrels())
          holders.push_back(barrel.get());
        for (engine::Object* holder : holders) {
          if (!holder) continue;
          for (engine::Transform* shown : holder->transform().children()) {
            // The child's object name is the key to its model. A child with no model of that name
            // gets no boxes, though the layer is still set on the whole holder.
            if (const engine::ModelDefinition* model = modelLibrary_->Find(shown->object().name()))
              PropFactory::AddPartBoxes(shown->object(), *model, SceneTags::Bar);
          }
          PropFactory::SetLayerRecursively(*holder, pickLayer);
        }
      }
      bar.ActivateBarrels();
      break;
    }
    case Kind::KitchenCounter:
    case Kind::Kitchen:
      // Counters share this step, so KitchenCounterController has to remain a KitchenProp.
      static_cast<KitchenProp&>(prop).Init(state.PrefabId, customerSpawner_);
      break;
    default:
      break;
  }
}
