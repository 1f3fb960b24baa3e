/*
 * Turns a drink type and a full or empty state into a coloured vessel shape with a content disc on
 * top. SetData is the way in: LooksFor picks the look from the RowFor table, MakeParts makes sure
 * the two child shapes exist, and the shapes are then sized, placed and coloured from the stored
 * look. Floor visibility is a separate step, run at the end of SetData and again at each Update.
 * It switches the renderers on and off, while SetData decides whether the content object is
 * active, so the two do not overwrite each other.
 */
#include "game/characters/service/DrinkController.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/DrinksModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TemporaryModel.h"

namespace {

using engine::Color;
using engine::Vec3;
using VM = DrinkController::VesselMesh;

// PlainMug differs from Mug in one point: LooksFor shows no content for it, because the full mesh
// itself stands for the filled drink.
enum class Kind { Mug, PlainMug, Goblet, Bowl };

using CM = DrinkController::ContentMaterial;

// One line of the drink table. Where full and empty name the same mesh, the content disc alone
// tells the two states apart.
struct Row {
  VM full;
  VM empty;
  Kind kind;
  CM content = CM::None;
};

// Drinks that share a row look the same in vessel and content, such as Ale and Rum. Rows with
// three values leave the content at None. A type without a row gets no vessel mesh.
Row RowFor(DrinkType d) {
  switch (d) {
    case DrinkType::Beer:
      return {VM::MugFullMesh, VM::MugEmptyMesh, Kind::PlainMug};
    case DrinkType::Ale:
    case DrinkType::Rum:
      return {VM::MugDarkFullMesh, VM::MugDarkEmptyMesh, Kind::PlainMug};
    case DrinkType::Mead:
      return {VM::MugDarkEmptyMesh, VM::MugDarkEmptyMesh, Kind::Mug, CM::MeadLiquidMaterial};
    case DrinkType::Milk:
    case DrinkType::WarmMilk:
      return {VM::MugMetalEmptyMesh, VM::MugMetalEmptyMesh, Kind::Mug, CM::MilkLiquidMaterial};
    case DrinkType::FruitTea:
      return {VM::MugEmptyMesh, VM::MugEmptyMesh, Kind::Mug, CM::FruitTeaLiquidMaterial};
    case DrinkType::Grog:
      return {VM::MugEmptyMesh, VM::MugEmptyMesh, Kind::Mug, CM::GrogMaterial};
    case DrinkType::Cider:
      return {VM::SilverGobletMesh, VM::SilverGobletMesh, Kind::Goblet, CM::CiderLiquidMaterial};
    case DrinkType::BlackTea:
      return {VM::SilverGobletMesh, VM::SilverGobletMesh, Kind::Goblet, CM::BlackTeaLiquidMaterial};
    case DrinkType::Gin:
      return {VM::SilverGobletMesh, VM::SilverGobletMesh, Kind::Goblet, CM::GinMaterial};
    case DrinkType::Lemonade:
      return {VM::WoodenGobletMesh, VM::WoodenGobletMesh, Kind::Goblet, CM::LemonadeLiquidMaterial};
    case DrinkType::Water:
      return {VM::WoodenGobletMesh, VM::WoodenGobletMesh, Kind::Goblet, CM::WaterLiquidMaterial};
    case DrinkType::OrangeJuice:
      return {VM::WoodenGobletMesh, VM::WoodenGobletMesh, Kind::Goblet, CM::OrangeJuiceMaterial};
    case DrinkType::Coffee:
      return {VM::BronzeGobletMesh, VM::BronzeGobletMesh, Kind::Goblet, CM::CoffeeLiquidMaterial};
    case DrinkType::WhiteWine:
      return {VM::GoldGobletMesh, VM::GoldGobletMesh, Kind::Goblet, CM::WhiteWineMaterial};
    case DrinkType::Wine:
    case DrinkType::MulledWine:
      return {VM::GoldGobletMesh, VM::GoldGobletMesh, Kind::Goblet, CM::WineLiquidMaterial};
    case DrinkType::Peanuts:
      return {VM::WoodenBowlMesh, VM::WoodenBowlMesh, Kind::Bowl, CM::PeanutsMaterial};
    default:
      return {VM::None, VM::None, Kind::Mug};
  }
}

// Full and empty variants of a mug share a colour, so emptying a beer does not change the mug
// itself. VM::None ends in white.
Color VesselColour(VM vessel) {
  switch (vessel) {
    case VM::MugFullMesh:
    case VM::MugEmptyMesh:
      return Color(0.55f, 0.36f, 0.2f);
    case VM::MugDarkFullMesh:
    case VM::MugDarkEmptyMesh:
      return Color(0.33f, 0.2f, 0.12f);
    case VM::MugMetalEmptyMesh:
    case VM::SilverGobletMesh:
      return Color(0.75f, 0.76f, 0.78f);
    case VM::WoodenGobletMesh:
    case VM::WoodenBowlMesh:
      return Color(0.62f, 0.43f, 0.25f);
    case VM::BronzeGobletMesh:
      return Color(0.7f, 0.45f, 0.22f);
    case VM::GoldGobletMesh:
      return Color(0.9f, 0.72f, 0.25f);
    case VM::None:
      break;
  }
  return Color::white;
}

}  // namespace

DrinkController::Looks DrinkController::LooksFor(DrinkType drinkType, bool isFull,
                                                 bool adjustToHandPosition) {
  Looks l;
  const int v = static_cast<int>(drinkType);
  // Out of range types return the default look: no vessel, no content, scale 1.
  if (v < 1 || v > 19) return l;
  const Row row = RowFor(drinkType);
  // A full Beer takes MugFullMesh and an empty one MugEmptyMesh. Mead takes MugDarkEmptyMesh both
  // times.
  l.vessel = isFull ? row.full : row.empty;
  l.content = row.content;
  // The hand offset reaches mugs and bowls; the goblet case leaves the vessel position at zero.
  const Vec3 hand = adjustToHandPosition ? Vec3(0.11f, 0.0f, 0.013f) : Vec3(0.0f);
  switch (row.kind) {
    case Kind::PlainMug:
    case Kind::Mug:
      l.material = VesselMaterial::MugMaterial;
      l.vesselScale = 1.65f;
      l.vesselLocalPosition = hand;
      // A full Mead shows its content here; a full Beer does not, and SetData gives it the foam
      // lid instead.
      l.contentShown = row.kind == Kind::Mug && isFull;
      l.contentScale = Vec3(0.11f, 0.01f, 0.11f);
      break;
    case Kind::Goblet:
      l.material = VesselMaterial::GobletMaterial;
      l.vesselScale = 1.8f;
      l.contentShown = isFull;
      l.contentScale = Vec3(0.08f, 0.01f, 0.08f);
      break;
    case Kind::Bowl:
      l.material = VesselMaterial::WoodenBowlMaterial;
      l.vesselScale = 1.65f;
      l.vesselLocalPosition = hand;
      l.contentShown = isFull;
      l.contentScale = Vec3(0.11f, 0.01f, 0.11f);
      l.contentLocalPosition = Vec3(0.0f, 0.082f, 0.0f);
      break;
  }
  return l;
}

void DrinkController::Awake() {
  MakeParts();
}

// Creates just the missing shapes, so it can be called repeatedly and keeps renderers that were
// set beforehand. SetData calls it too and so does not depend on Awake having run.
void DrinkController::MakeParts() {
  if (cupRenderer && liquid) return;
  const ServiceLooks* looks = ServiceLooks::Find(runtime());
  if (!cupRenderer)
    cupRenderer = &ServiceLooks::AddShape(object(), looks, ServiceLooks::Cylinder, Color::white, "Cup");
  if (!liquid)
    liquid = &ServiceLooks::AddShape(object(), looks, ServiceLooks::Cylinder, Color::white, "Liquid");
  // The content starts hidden until SetData knows whether the drink is full.
  liquid->object().SetActive(false);
}

void DrinkController::SetData(DrinkType drinkType, bool isFull, bool adjustToHandPosition) {
  drinkType_ = drinkType;
  const int v = static_cast<int>(drinkType);
  // This check comes after the type is stored and before anything else, so the old look, full flag
  // and shapes stay as they were.
  if (v < 1 || v > 19) return;
  isFull_ = isFull;
  looks_ = LooksFor(drinkType, isFull, adjustToHandPosition);
  cupMesh = looks_.vessel;
  MakeParts();
  // The shapes are unit boxes centred on their offset; a vessel of scale 1.65 is a mug of 15 cm.
  const bool bowl = looks_.vessel == VesselMesh::WoodenBowlMesh;
  const bool goblet = looks_.material == VesselMaterial::GobletMaterial;
  // Mugs and bowls get k = 1. A goblet gets 1.8 / 1.65, about 1.09, so its height grows from 0.15
  // to about 0.164.
  const float k = looks_.vesselScale / 1.65f;
  const Vec3 size = bowl     ? Vec3(0.16f, 0.06f, 0.16f)
                    : goblet ? Vec3(0.075f, 0.15f, 0.075f)
                             : Vec3(0.1f, 0.15f, 0.1f);
  const Vec3 base = looks_.vesselLocalPosition;
  engine::Transform& cup = cupRenderer->transform();
  // The shape is centred on its position, so it is raised by half its scaled height to stand on
  // the base. A mug 0.15 high has its centre at 0.075.
  cup.set_localPosition(base + Vec3(0.0f, size.y * k * 0.5f, 0.0f));
  cup.set_localScale(size * k);
  cupRenderer->set_instanceColor(VesselColour(looks_.vessel));
  // Beer, ale and rum have no content object: their full vessel shows the foam as a lid.
  const bool plainFull =
      (looks_.vessel == VesselMesh::MugFullMesh || looks_.vessel == VesselMesh::MugDarkFullMesh);
  engine::Object& content = liquid->object();
  content.SetActive(looks_.contentShown || plainFull);
  const Vec3 discScale = looks_.contentShown ? looks_.contentScale : Vec3(0.11f, 0.01f, 0.11f);
  // The disc's centre lies 0.003 above the vessel's rim, at 0.153 for a mug, so it shows above the
  // solid vessel shape.
  content.transform().set_localPosition(base + Vec3(0.0f, size.y * k + 0.003f, 0.0f));
  // The factor 0.85 keeps the disc inside the rim: 0.11 * 0.85 = 0.0935 against a mug width of
  // 0.1.
  content.transform().set_localScale(Vec3(discScale.x * 0.85f * k, 0.012f, discScale.z * 0.85f * k));
  liquid->set_instanceColor(plainFull ? Color(0.97f, 0.94f, 0.84f)
                                      : DrinksModel::GetColorFromDrinkType(drinkType));
  // Renderers that MakeParts has just created have not been through the floor check yet.
  ApplyFloorVisibility();
}

// Compares the viewed floor with the floor worked out from the drink's current height. Running at
// each Update, it follows both a change of view and a drink carried to another floor. Without a
// TemporaryModel the viewed floor counts as 0.
void DrinkController::ApplyFloorVisibility() {
  const TemporaryModel* temp = TemporaryModel::I();
  const int viewed = temp ? temp->CurrentLevel : 0;
  const bool drawn = viewed >= StructureModel::CalculateLevel(transform().position().y);
  drawn_ = drawn;
  if (cupRenderer) cupRenderer->set_enabled(drawn);
  if (liquid) liquid->set_enabled(drawn);
}
