#include "game/building/PropFactory.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/models/ModelLibrary.h"
#include "game/building/BedPropController.h"
#include "game/building/BuildingMaterials.h"
#include "game/building/CarpetPropController.h"
#include "game/building/HeatingProp.h"
#include "game/building/LightProp.h"
#include "game/building/PropTemplates.h"
#include "game/building/SittingProp.h"
#include "game/building/StairsController.h"
#include "game/building/TableProp.h"
#include "game/core/SceneLayers.h"
#include "game/core/TavernModel.h"
#include "game/core/UtilExtensionMethods.h"
#include "game/ui/GlowObject.h"
#include "game/ui/WiggleAddon.h"

namespace {

std::string_view PropModelName(std::string_view prefab) {
  const std::size_t slash = prefab.rfind('/');
  return slash == std::string_view::npos ? prefab : prefab.substr(slash + 1);
}

PropController& AddPropKind(engine::Object& object, const VisualSettings::PropInfo& info,
                            PropFactory::IPropKinds* kinds) {
  using PropType = TavernData::PropType;
  using Kind = PropController::SpawnedKind;
  switch (info.PropType) {
    case PropType::Seat:
      return PropFactory::AddKind<SittingProp>(object, Kind::Seat);
    case PropType::Table:
      return PropFactory::AddKind<TableProp>(object, Kind::Table);
    case PropType::Light:
      return PropFactory::AddKind<LightProp>(object, Kind::Light);
    case PropType::Heating:
      return PropFactory::AddKind<HeatingProp>(object, Kind::Heating);
    case PropType::Carpet:
      return PropFactory::AddKind<CarpetPropController>(object, Kind::Carpet);
    case PropType::Stairs:
    case PropType::SpiralStairs:
      return PropFactory::AddKind<StairsController>(object, Kind::Stairs);
    case PropType::Bed:
      return PropFactory::AddKind<BedPropController>(object, Kind::Bed);
    default:
      if (PropController* prop = kinds ? kinds->AddKind(object, info) : nullptr) return *prop;
      return PropFactory::AddKind<PropController>(object, Kind::Plain);
  }
}

// The tag of the collider a click on a prop of this kind acts on; empty for the kinds a click passes
// over.
std::string_view PickTagOf(const VisualSettings::PropInfo& info) {
  using PropType = TavernData::PropType;
  switch (info.PropType) {
    case PropType::Bar:
      return SceneTags::Bar;
    case PropType::AdventurersTable:
      return SceneTags::AdventurerTable;
    case PropType::MusiciansPodium:
      return SceneTags::MusicianPodium;
    case PropType::KitchenProp: {
      const auto* kitchen = dynamic_cast<const VisualSettings::KitchenPropInfo*>(&info);
      if (kitchen && kitchen->KitchenPropType == TavernData::KitchenPropType::Crate)
        return SceneTags::FoodCrate;
      return {};
    }
    default:
      return {};
  }
}

// Parts smaller than this on every side (bottles, mugs, taps) sit on larger ones and get no box.
constexpr float kSmallestPickedPart = 0.25f;

// Gives a prop a click opens the tagged colliders the pointer picking looks for: boxes over the parts
// of its model (and of the barrels of a bar), or, without a model, its footprint box. Other props get
// none: furnishing finds them by the tile under the pointer.
void AddPickColliders(engine::Object& object, const VisualSettings::PropInfo& info,
                      const engine::ModelDefinition* model) {
  const std::string_view tag = PickTagOf(info);
  if (tag.empty()) return;
  if (model) {
    PropFactory::AddPartBoxes(object, *model, tag);
  } else {
    object.set_tag(std::string(tag));
  }
}

// A new prop's place and turn. Under a parent at the origin and unturned (a storey's props parent)
// the world values are the local ones, and the parent's pose need not be inverted.
void PoseNewProp(engine::Transform& transform, const engine::Vec3& position, int rotation) {
  // Props stand at right angles, and a save repeats those four turns thousands of times.
  static const std::array<engine::Quat, 4> kRightTurns = {
      engine::Quaternion::Euler(0.0f, 0.0f, 0.0f), engine::Quaternion::Euler(0.0f, 90.0f, 0.0f),
      engine::Quaternion::Euler(0.0f, 180.0f, 0.0f), engine::Quaternion::Euler(0.0f, 270.0f, 0.0f)};
  const engine::Quat turn = rotation >= 0 && rotation < 360 && rotation % 90 == 0
                                ? kRightTurns[static_cast<std::size_t>(rotation / 90)]
                                : engine::Quaternion::Euler(0.0f, static_cast<float>(rotation), 0.0f);
  const engine::Transform* parent = transform.parent();
  if (!parent || (parent->localToWorldMatrix() == engine::Mat4(1.0f) &&
                  parent->rotation() == engine::Quaternion::Identity())) {
    transform.set_localPosition(position);
    transform.set_localRotation(turn);
  } else {
    transform.set_position(position);
    transform.set_rotation(turn);
  }
}

// A bed draws its sheet and pillows as objects of their own, so that a night slept in shows on them:
// its body is the model without those parts.
bool IsLooseBedPart(std::string_view part) {
  return part == "blanket" || part == "blanket fold" || part == "pillow";
}

const engine::ModelDefinition* GeneratedModel(engine::ModelLibrary& library, engine::ModelDefinition model) {
  const std::string name = model.name;
  if (const engine::ModelDefinition* known = library.Find(name)) return known;
  library.Add(std::move(model));
  return library.Find(name);
}

const engine::ModelDefinition* BedFrameOf(engine::ModelLibrary& library, const engine::ModelDefinition& bed) {
  engine::ModelDefinition frame = bed;
  frame.name = bed.name + ".frame";
  std::erase_if(frame.parts, [](const engine::ModelPart& part) { return IsLooseBedPart(part.name); });
  return GeneratedModel(library, std::move(frame));
}

// The sheet pivots at its foot end, so that drawn back it uncovers the pillows; each pillow pivots
// at its middle.
void AddLooseBedParts(engine::Runtime& runtime, engine::ModelLibrary& library, engine::Object& prop,
                      const engine::ModelDefinition& bed) {
  engine::ModelDefinition sheet;
  sheet.name = bed.name + ".sheet";
  sheet.defaultColor = bed.defaultColor;
  float footZ = -1e9f;
  for (const engine::ModelPart& part : bed.parts) {
    if (part.name == "blanket") footZ = std::max(footZ, part.offset.z + part.size.z * 0.5f);
  }
  if (footZ < -1e8f) footZ = 0.0f;
  int pillows = 0;
  for (const engine::ModelPart& part : bed.parts) {
    if (part.name == "blanket" || part.name == "blanket fold") {
      engine::ModelPart moved = part;
      moved.offset.z -= footZ;
      sheet.parts.push_back(moved);
    } else if (part.name == "pillow") {
      engine::ModelDefinition pillow;
      pillow.name = bed.name + ".pillow" + std::to_string(pillows++);
      pillow.defaultColor = bed.defaultColor;
      engine::ModelPart centred = part;
      centred.offset = engine::Vec3(0.0f);
      pillow.parts.push_back(centred);
      engine::Object& made = library.Instantiate(runtime, *GeneratedModel(library, std::move(pillow)), &prop);
      made.set_name(BedPropController::PillowName);
      made.transform().set_localPosition(part.offset);
    }
  }
  if (sheet.parts.empty()) return;
  engine::Object& made = library.Instantiate(runtime, *GeneratedModel(library, std::move(sheet)), &prop);
  made.set_name(BedPropController::SheetName);
  made.transform().set_localPosition(engine::Vec3(0.0f, 0.0f, footZ));
}

}  // namespace

void PropFactory::SetLayerRecursively(engine::Object& object, int layer) {
  if (layer < 0) return;
  object.set_layer(layer);
  for (engine::Transform* child : object.transform().children())
    SetLayerRecursively(child->object(), layer);
}

void PropFactory::AddPartBoxes(engine::Object& object, const engine::ModelDefinition& model,
                               std::string_view tag) {
  for (const engine::ModelPart& part : model.parts) {
    if (std::max({part.size.x, part.size.y, part.size.z}) < kSmallestPickedPart) continue;
    engine::Object& pick = object.runtime().CreateObject("PickBox", &object);
    pick.transform().set_localPosition(part.offset);
    if (part.rotation != engine::Vec3(0.0f)) pick.transform().set_localEulerAngles(part.rotation);
    pick.set_tag(std::string(tag));
    pick.AddComponent<engine::BoxCollider>().set_size(part.size);
  }
}

PropLook PropFactory::FindPropLook(int prefabId) const {
  PropLook look;
  look.info = VisualSettings::I()->FindPropInfo(prefabId);
  if (!look.info) return look;
  // The catalogue names a prop's look by its path ("props/bar"); the model file is named by its last part.
  if (modelLibrary_) look.model = modelLibrary_->Find(PropModelName(look.info->Prefab));
  return look;
}

PropController& PropFactory::Make(const PropState& state, PropLook& look, engine::Object* parent,
                                  const engine::Vec3& position, std::vector<PropController*>& spawned) const {
  const VisualSettings::PropInfo* info = look.info;
  const bool isFake = state.Id == TavernModel::FakePropId;

  engine::Object* object = nullptr;
  engine::Object* body = nullptr;
  const engine::ModelDefinition* definition = modelLibrary_ ? look.model : nullptr;
  if (definition && info->PropType == TavernData::PropType::Bed)
    definition = BedFrameOf(*modelLibrary_, *definition);
  // Props the player may recolour (those with a catalogue colour) show it on their model's
  // chosen-colour parts; a saved colour that has a material is built in straight away.
  const bool recolourable = definition && info->DefaultColor != FurnitureColor::None;
  const bool builtInColor =
      recolourable && state.Color != FurnitureColor::None && engine::IsValidEnum(state.Color);
  if (definition) {
    const engine::Color chosen =
        builtInColor ? BuildingMaterials::FurnitureColorValue(state.Color) : definition->defaultColor;
    const auto bits = std::bit_cast<std::array<std::uint32_t, 4>>(chosen);
    const engine::ModelMeshes* meshes = nullptr;
    for (const PropLook::Built& known : look.built) {
      if (known.color == bits) meshes = known.meshes;
    }
    if (!meshes)
      meshes = look.built.emplace_back(PropLook::Built{bits, &modelLibrary_->MeshesFor(*definition, chosen)})
                   .meshes;
    object = &runtime_->CreateObject(definition->name, parent);
    body = &modelLibrary_->Instantiate(*runtime_, *definition, *meshes, object);
    // The body rocks on its own node while the prop is carried; the model's places (seats, docks,
    // barrels) stay on the prop, where its kinds look for them.
    std::vector<engine::Transform*> anchors;
    for (engine::Transform* child : body->transform().children()) {
      if (child->object().name() != "Glow") anchors.push_back(child);
    }
    for (engine::Transform* anchor : anchors)
      anchor->SetParent(&object->transform(), false);
  } else {
    object = &runtime_->CreateObject(info->Prefab.empty() ? "Prop" : info->Prefab, parent);
    body = &runtime_->CreateObject("Body", object);
    // The footprint as a box, for picking and coverage until the prop has a model.
    auto& box = object->AddComponent<engine::BoxCollider>();
    box.set_size(engine::Vec3(static_cast<float>(info->Width), 1.0f, static_cast<float>(info->Height)));
    box.set_center(engine::Vec3(0.0f, 0.5f, 0.0f));
  }
  body->set_name(PropController::BodyNodeName);
  PoseNewProp(object->transform(), position, state.Rotation);
  // The shop's preview is never picked: it would stand in front of what it is dragged over.
  if (!isFake) AddPickColliders(*object, *info, definition);

  if (!look.layer) {
    look.layer = SceneLayers::Ensure(
        runtime_->physics().layers(),
        info->PropType == TavernData::PropType::Carpet ? SceneLayers::PropsWalkable : SceneLayers::Props);
  }
  SetLayerRecursively(*object, *look.layer);
  PropController& prop = AddPropKind(*object, *info, kinds_);
  auto& wiggle = object->AddComponent<WiggleAddon>();
  // A flipped prop mirrors its wiggle node, and the places, barrels and docks of the flippable ones
  // (bars, spiral stairs) stand beside it on the prop: mirroring the body alone would part them.
  if (!prop.IsFlippable()) wiggle.wiggleParent = engine::Handle<engine::Object>(body);
  prop.WiggleAddon = engine::Handle<WiggleAddon>(&wiggle);
  prop.Id = state.Id;
  prop.PrefabId = state.PrefabId;
  prop.ShouldBeNearPillar = info->IsPlacedNearPillars;
  prop.ShouldBeNearWall = info->IsPlacedNearWalls;
  prop.ShouldRiseWhenMoved = info->ShouldRiseWhenMoved;
  prop.IsHighProp = info->IsHighProp;
  prop.PropType = info->PropType;
  prop.IsFlipped = state.IsFlipped;
  // Stairs keep their way free: walkers climb them on their own routes.
  if (definition && !UtilExtensionMethods::IsStairs(info->PropType))
    prop.modelObstacles = PropController::ObstaclesOfModel(*definition);
  if (recolourable) {
    if (auto* drawn = body->GetComponent<engine::MeshRenderer>()) {
      prop.coloredMeshes.emplace_back(drawn);
      prop.colorModels = modelLibrary_;
      prop.colorModel = definition;
    }
  }
  if (builtInColor && prop.CanChangeColor()) {
    prop.ShowBuiltColor(state.Color);
  } else if (state.Color != FurnitureColor::None && prop.CanChangeColor()) {
    prop.RefreshColor(state.Color);
  }
  spawned.push_back(&prop);
  using Kind = PropController::SpawnedKind;
  switch (prop.spawnedKind) {
    case Kind::Seat: {
      auto& seat = static_cast<SittingProp&>(prop);
      PropTemplates::ApplySeat(seat, *info);
      seat.Init();
      break;
    }
    case Kind::Light:
      PropTemplates::ApplyLight(static_cast<LightProp&>(prop), *info);
      break;
    case Kind::Heating:
      PropTemplates::ApplyHeating(static_cast<HeatingProp&>(prop), *info);
      break;
    case Kind::Bed:
      if (modelLibrary_ && look.model) {
        AddLooseBedParts(*runtime_, *modelLibrary_, *object, *look.model);
        SetLayerRecursively(*object, *look.layer);
      }
      static_cast<BedPropController&>(prop).Init(info->NumberOfPeople == 2, info->Width, info->Height);
      break;
    case Kind::Stairs:
      PropTemplates::ApplyStairs(static_cast<StairsController&>(prop));
      break;
    case Kind::Table:
    case Kind::Carpet:
    case Kind::Plain:
      break;
    default:
      if (kinds_) kinds_->SetUpKind(prop, state, *look.layer);
      break;
  }
  // What a click opens glows while the pointer rests on it.
  if (!isFake && !PickTagOf(*info).empty()) prop.outline = &GlowObject::AddTo(*object);
  return prop;
}
