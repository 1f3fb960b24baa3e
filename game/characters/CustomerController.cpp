/*
 * Runs one guest from the walk in to the hand-over at the entrance, as a chain of routines. Update
 * watches the walk and, on arrival, starts sitting or lying down; a seated guest then orders and
 * counts down its patience. Deliveries stop that countdown and start drinking or eating, which
 * ends in another order or in leaving. Ordinary, angry and hotel departures go through StandUp and
 * finish by calling the destroy callback. Waits can outlive the bed, plate, mug or drinks holder,
 * so routines fetch them from their handles again after a pause.
 */
#include "game/characters/CustomerController.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/figure/Figure.h"
#include "game/building/BedPropController.h"
#include "game/building/SittingProp.h"
#include "game/characters/CustomerBubble.h"
#include "game/characters/CustomerFigureAnimator.h"
#include "game/characters/DrinksHolder.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/characters/service/DrinkController.h"
#include "game/characters/service/FoodPlateController.h"
#include "game/characters/service/OrdersModel.h"
#include "game/characters/service/ServiceLooks.h"
#include "game/core/AllSavableModels.h"
#include "game/core/DrinksModel.h"
#include "game/core/Economy.h"
#include "game/core/EventsModel.h"
#include "game/core/FoodsModel.h"
#include "game/core/QuestsModel.h"
#include "game/core/SceneLayers.h"
#include "game/core/StaffModel.h"
#include "game/core/StatsModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/core/UtilExtensionMethods.h"

namespace {

using engine::Quat;
using engine::Vec3;
namespace Q = engine::Quaternion;

StatsModel::CustomerClass ClassOf(CustomerType type) {
  if (CustomerTypeExtensions::IsCommon(type)) return StatsModel::CustomerClass::Common;
  if (CustomerTypeExtensions::IsRare(type)) return StatsModel::CustomerClass::Rare;
  if (CustomerTypeExtensions::IsGold(type)) return StatsModel::CustomerClass::Gold;
  if (CustomerTypeExtensions::IsRoyal(type)) return StatsModel::CustomerClass::Royal;
  return StatsModel::CustomerClass::None;
}

// Without a time model the day counts as still running, and likewise it is not too late to order.
bool DayEnded() {
  const TimeModel* time = TimeModel::I();
  return time && time->IsDayEnded;
}

bool TooLateToOrder() {
  const TimeModel* time = TimeModel::I();
  return time && time->IsTooLateToOrder();
}

float RandomRange(engine::Runtime& rt, float a, float b) {
  return rt.random().Range(a, b);
}

// Callers pass a list's size as max and index with the result, so max has to be exclusive. Without
// a tavern the answer is min, which makes such callers take the first entry.
int GetRandomInt(int min, int max) {
  TavernModel* tavern = TavernModel::I();
  return tavern ? tavern->GetRandomInt(min, max) : min;
}

float YawOf(const Quat& q) {
  return Q::EulerAngles(q).y;
}

// The catalogue's body meshes and materials: how many of each list there are to draw from. The
// figure's looks are drawn from the chosen entries; the single meshes (CustomerBlacksmithMesh,
// CustomerExecutionerMesh, CustomerKingMesh, CustomerQueenMesh, CustomerPrinceMesh, CustomerWizardMesh,
// CustomerWizardMaterial) need no draw.
namespace CustomerBodies {
constexpr int CustomerPeasantMeshes = 6;
constexpr int CustomerDefaultMaterials = 4;
constexpr int CustomerPirateMeshes = 3;
constexpr int CustomerPirateMaterials = 2;
constexpr int CustomerVikingMeshes = 3;
constexpr int CustomerVikingMaterials = 2;
}  // namespace CustomerBodies
constexpr int kPeasantMeshes = CustomerBodies::CustomerPeasantMeshes;
constexpr int kDefaultMaterials = CustomerBodies::CustomerDefaultMaterials;
constexpr int kPirateMeshes = CustomerBodies::CustomerPirateMeshes;
constexpr int kPirateMaterials = CustomerBodies::CustomerPirateMaterials;
constexpr int kVikingMeshes = CustomerBodies::CustomerVikingMeshes;
constexpr int kVikingMaterials = CustomerBodies::CustomerVikingMaterials;

}  // namespace

// ---- Template ---------------------------------------------------------------------------------------

void CustomerController::BuildTemplate(engine::Object& root) {
  engine::Runtime& rt = root.runtime();
  auto& animator = root.AddComponent<CustomerFigureAnimator>();
  auto& customer = root.AddComponent<CustomerController>();
  customer.animator = &animator;
  engine::Object& body = rt.CreateObject("Body", &root);
  // What is hidden while the customer's storey is not shown: the figure only. Hiding the customer's
  // own object would stop its routines, its patience among them, for good.
  customer.root = &body;
  customer.bodyRoot = &body;

  engine::Object& holder = rt.CreateObject("DrinksHolder", &root);
  holder.transform().set_localPosition(Vec3(0.0f, 0.0f, 0.55f));
  customer.drinksHolder = &holder.AddComponent<DrinksHolder>();

  // The bubble looks for its controller among its parents when it wakes, so the controller is
  // already on root at this point.
  engine::Object& icon = rt.CreateObject("Icon", &root);
  icon.transform().set_localPosition(Vec3(0.0f, 2.112f, 0.0f));
  customer.angryIcon = &icon.AddComponent<CustomerBubble>();

  auto& capsule = root.AddComponent<engine::CapsuleCollider>();
  capsule.set_center(Vec3(0.0f, 0.9f, 0.0f));
  capsule.set_radius(0.35f);
  // Off until AngryStandUp turns it on, so guests who are not angry cannot be picked through it.
  capsule.set_enabled(false);
  customer.capsuleCollider = &capsule;
  // The pointer picks customers on their own layer (an angry one opens the day's log at its entry).
  if (const int layer = SceneLayers::Ensure(rt.physics().layers(), SceneLayers::Customer); layer >= 0)
    root.set_layer(layer);
}

// ---- Looks --------------------------------------------------------------------------------------------

void CustomerController::RandomizeBody(CustomerType customerType) {
  CustType = customerType;
  // Has to come before the figure is made, since the figure's scale is worked out from the root
  // scale that this call leaves.
  RandomizeBodyType();
  int mesh = 0;
  int material = 0;
  bool crownKing = false, crownQueen = false;
  // The draws here feed the seed of the looks further down. Types without a case keep mesh 0 and
  // material 0 and so get the same seed each time.
  switch (customerType) {
    case CustomerType::Peasant:
    case CustomerType::PeasantRare:
      mesh = GetRandomInt(0, kPeasantMeshes);
      material = GetRandomInt(0, kDefaultMaterials);
      break;
    case CustomerType::Blacksmith:
    case CustomerType::BlacksmithRare:
    case CustomerType::Executioner:
    case CustomerType::ExecutionerRare:
      material = GetRandomInt(0, kDefaultMaterials);
      break;
    case CustomerType::King:
      crownKing = true;
      break;
    case CustomerType::Queen:
      crownQueen = true;
      break;
    case CustomerType::Prince:
      material = 1;
      break;
    case CustomerType::Pirate:
      mesh = GetRandomInt(0, kPirateMeshes);
      material = GetRandomInt(0, kPirateMaterials);
      break;
    case CustomerType::Viking:
      mesh = GetRandomInt(0, kVikingMeshes);
      material = GetRandomInt(0, kVikingMaterials);
      break;
    default:
      break;
  }
  if (kingCrown) kingCrown->SetActive(crownKing);
  if (queenCrown) queenCrown->SetActive(crownQueen);

  // The articulated figure in the looks of the type's mesh and material.
  ServiceLooks* looks = ServiceLooks::Find(runtime());
  // The crowns are already switched by now; without looks or a body root the guest keeps whatever
  // figure it had.
  if (!looks || !bodyRoot) return;
  if (figure) runtime().DestroyImmediate(figure->object());
  // Each mix of type, mesh and material gets its own seed: the largest mesh and material part is 5
  // * 13 + 3 = 68, below the 97 between two types, and material stays below 13.
  engine::FigureLooks l =
      CharacterFigureLooks::FromSeed(static_cast<int>(customerType) * 97 + mesh * 13 + material);
  using engine::Color;
  switch (customerType) {
    case CustomerType::Blacksmith:
    case CustomerType::BlacksmithRare:
      l.apron = true;
      l.apronColor = Color(0.35f, 0.25f, 0.18f);
      l.build = 1.15f;
      break;
    case CustomerType::Executioner:
    case CustomerType::ExecutionerRare:
      l.hat = engine::FigureHat::Pointed;
      l.hatColor = Color(0.12f, 0.1f, 0.1f);
      l.shirt = Color(0.18f, 0.15f, 0.15f);
      break;
    case CustomerType::Knight:
      l.shirt = Color(0.68f, 0.7f, 0.74f);
      l.trousers = Color(0.5f, 0.52f, 0.56f);
      l.hat = engine::FigureHat::Cap;
      l.hatColor = Color(0.62f, 0.64f, 0.68f);
      break;
    case CustomerType::King:
    case CustomerType::Queen:
    case CustomerType::Prince:
      l.shirt = customerType == CustomerType::Prince ? Color(0.2f, 0.35f, 0.7f) : Color(0.55f, 0.12f, 0.2f);
      l.hat = engine::FigureHat::Tall;
      l.hatColor = Color(0.95f, 0.78f, 0.2f);
      break;
    case CustomerType::Wizard:
      l.hat = engine::FigureHat::Pointed;
      l.hatColor = Color(0.2f, 0.22f, 0.6f);
      l.shirt = Color(0.22f, 0.25f, 0.62f);
      l.beard = true;
      l.beardColor = Color(0.88f, 0.88f, 0.86f);
      break;
    case CustomerType::Pirate:
      l.hat = engine::FigureHat::Cap;
      l.hatColor = Color(0.15f, 0.12f, 0.1f);
      l.shirt = material == 0 ? Color(0.75f, 0.72f, 0.65f) : Color(0.55f, 0.15f, 0.12f);
      break;
    case CustomerType::Viking:
      l.beard = true;
      l.hat = engine::FigureHat::Cap;
      l.hatColor = Color(0.55f, 0.55f, 0.58f);
      l.build = 1.2f;
      break;
    default:
      break;
  }
  // Rare guests wear a touch of colour.
  if (CustomerTypeExtensions::IsRare(customerType)) l.shirt = Color(0.3f, 0.5f, 0.3f);
  engine::Figure& f = engine::Figure::Create(runtime(), looks->kit(), l, bodyRoot.get());
  // The body scale of RandomizeBodyType is the agent's own; the figure is already to scale.
  f.transform().set_localScale(Vec3(1.0f) / transform().localScale());
  figure = &f;
  if (auto* a = dynamic_cast<CustomerFigureAnimator*>(animator.get())) a->SetFigure(&f);
  // Mug and utensil hang from the hand bones of this figure. Both are made under the one test on
  // mugInHand, and both start hidden until Drink or Eat shows them.
  if (!mugInHand) {
    engine::Object& hand = f.bone(engine::FigureBone::HandRight).object();
    engine::Object& mug = runtime().CreateObject("MugInHand", &hand);
    mug.transform().set_localPosition(Vec3(0.0f, -0.06f, 0.05f));
    mugInHand = &mug.AddComponent<DrinkController>();
    mug.SetActive(false);
    engine::Object& utensil =
        runtime().CreateObject("Utensil", &f.bone(engine::FigureBone::HandLeft).object());
    ServiceLooks::AddShape(utensil, looks, ServiceLooks::Box, engine::Color(0.75f, 0.76f, 0.78f), "Fork")
        .transform()
        .set_localScale(Vec3(0.02f, 0.16f, 0.02f));
    utensil.SetActive(false);
    utensilObj = &utensil;
  }
}

// Sets the walk blend at once, without the easing in Update; the next Update starts moving it
// towards the speed of the agent again.
void CustomerController::SetAnimation(float value) {
  animationParam = value;
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", value);
}

// ---- Set-up ---------------------------------------------------------------------------------------------

bool CustomerController::IsEventActive() const {
  const EventsModel* events = EventsModel::I();
  return events && events->IsEventInProgress();
}

// The storey follows from the present height, so the answer changes while the guest uses the
// stairs.
int CustomerController::CurrentLevel() const {
  return StructureModel::CalculateLevel(transform().position().y);
}

// Patience is the base time plus the musicians' bonus for that floor; without a tavern model it is
// the base alone.
float CustomerController::DrinkWaitingTime(int floor) {
  const TavernModel* tavern = TavernModel::I();
  return DrinkWaitingTimeBase + static_cast<float>(tavern ? tavern->GetBonusSecondsFromMusicians(floor) : 0);
}

float CustomerController::FoodWaitingTime(int floor) {
  const TavernModel* tavern = TavernModel::I();
  return FoodWaitingTimeBase + static_cast<float>(tavern ? tavern->GetBonusSecondsFromMusicians(floor) : 0);
}

// Has to be followed by SetDestination: until then shouldCheckDistance is false and the agent's
// destination is its own position, so standing at the spawn point is not taken for having arrived.
// The bed price is stored for hotel guests only; others keep the old value.
void CustomerController::Initialize(int id, SittingProp* bench, ICustomerScene* hub, int seatId, int tableId,
                                    Callback onRemove, Callback onDestroy, bool isGoingToHotel,
                                    BedPropController* bed, int bedPrice) {
  Id = id;
  Bench = bench;
  Bed = bed;
  if (isGoingToHotel) BedPriceRemembered = bedPrice;
  individualSeatId_ = seatId;
  TableId = tableId;
  onRemoveCallback = std::move(onRemove);
  onDestroyCallback = std::move(onDestroy);
  tavernController = hub;
  // The hub also answers whether the customer is seen past the floors above.
  SetAgentScene(dynamic_cast<engine::Component*>(hub));
  animationParam = 1.0f;
  IsGoingToHotel = isGoingToHotel;
  shouldCheckDistance = false;
  ai.Destination = transform().position();
}

// Keeps two places apart: animEndPos is the pose on the seat, agentEndPath_ the spot on the floor
// where the walk ends. A target at (4, 0, 2) with offset (0, 0, 1) gives (4, 0, 3), and
// StandUpAnim steps back to that spot. This call also arms the arrival check in Update.
void CustomerController::SetDestination(engine::Object& target, const Vec3& animStartPosOffset,
                                        const Vec3& animEndPos, const Quat& endRotation) {
  animEndPos_ = animEndPos;
  animEndRotation = endRotation;
  shouldCheckDistance = true;
  SetAiDestination(target, animStartPosOffset);
  agentEndPath_ = target.transform().position() + animStartPosOffset;
}

bool CustomerController::IsPathPossible(const Vec3& pos) const {
  return PathUtilityProxy::IsPathPossible(transform().position(), pos);
}

void CustomerController::Awake() {
  AiAgentBase::Awake();
}

void CustomerController::Start() {
  // The root carries the body scale, which would also stretch the tableware and the bubble, so
  // both get the inverse.
  const Vec3 s = transform().localScale();
  if (DrinksHolder* holder = drinksHolder.get()) {
    Vec3 p = holder->transform().position();
    p.y = transform().position().y + 1.0f;
    holder->transform().set_position(p);
    holder->transform().set_localScale(Vec3(1.0f / s.x, 1.0f / s.y, 1.0f / s.z));
  }
  // The factors 0.5 and 2 cancel in x and y but not in z: with a root scale of 1.25 the local
  // scale is 0.8, 0.8 and 1.6, so the bubble is of normal size but twice as deep.
  if (CustomerBubble* icon = angryIcon.get())
    icon->transform().set_localScale(Vec3(0.5f / s.x, 0.5f / s.y, 1.0f / s.z) * 2.0f);
  // Fixes the drink prices as the guest starts, so a later price change does not alter what it
  // pays for drinks. Dishes are priced at delivery instead.
  RememberPrices();
}

void CustomerController::RememberPrices() {
  for (int type = 1; type < static_cast<int>(drinkTypeToPrice.size()); ++type)
    drinkTypeToPrice[static_cast<std::size_t>(type)] = Economy::GetDrinkPrice(static_cast<DrinkType>(type));
}

// Gives 0 for the None slot, which RememberPrices skips, and for values beyond the table.
int CustomerController::RememberedPrice(DrinkType drinkType) const {
  const int v = static_cast<int>(drinkType);
  return v > 0 && v < static_cast<int>(drinkTypeToPrice.size())
             ? drinkTypeToPrice[static_cast<std::size_t>(v)]
             : 0;
}

void CustomerController::Trigger(const char* name) {
  if (ICharacterAnimator* a = animator.get()) a->SetTrigger(name);
}

// The entry gets the floor the guest is on at the moment of the call. Order entries pass
// deleteHistory as true, departures pass false.
void CustomerController::Log(int reason, DrinkType drink, FoodType food, bool deleteHistory) {
  if (StatsModel* stats = StatsModel::I())
    stats->AddLog(Id, CurrentLevel(), static_cast<LogReason>(reason), -1, -1, deleteHistory, drink, food);
}

// Without a hub or a spawn point this is the guest's own position, so path tests against it
// compare the guest with the place where it stands.
engine::Vec3 CustomerController::SpawnPosition() const {
  engine::Object* spawn = tavernController ? tavernController->SpawnPoint() : nullptr;
  return spawn ? spawn->transform().position() : transform().position();
}

// ---- Frame ------------------------------------------------------------------------------------------------

void CustomerController::Update() {
  UpdateImpl(true);
  const float dt = time().deltaTime();
  const float target = isClimbingStairs ? 1.0f : AgentSpeed() * speedModifier;
  // The walk blend rises slowly and drops fast: from 0 to 1 takes a third of a second, from 1 to 0
  // a thirtieth, so the legs do not go on walking after a stop. On the stairs the fast rate
  // applies both ways.
  const float rate = (target < animationParam || isClimbingStairs) ? 30.0f : 3.0f;
  animationParam = engine::Mathf::MoveTowards(animationParam, target, rate * dt);
  if (ICharacterAnimator* a = animator.get()) a->SetFloat("WalkIdle", animationParam);
  if (CustomerBubble* icon = angryIcon.get()) icon->SetDrawn(IsVisible());

  // What follows concerns the walk in only. Both sitting and lying down set IsSitting as their
  // first step, which keeps a settled guest from being sent off by a path test.
  if (HasLeft || isClimbingStairs || IsSitting) return;

  if (!IsGoingToHotel) {
    // Tested on every frame of the walk, because the bench can be removed or walled off while the
    // guest is under way. The return matters: the guest has left by then and must not go on to the
    // arrival check.
    if (!Bench || !PathUtilityProxy::IsPathPossible(transform().position(), filteredPosition)) {
      AngryStandUp(true, true);
      Log(static_cast<int>(LogReason::CustomerLeftAngryDeletedBench), DrinkType::None, FoodType::None, false);
      return;
    }
  } else if (!Bed || !PathUtilityProxy::IsPathPossible(transform().position(), filteredPosition)) {
    AngryStandUp(true, true);
    Log(static_cast<int>(LogReason::CustomerLeftAngryDeletedBed), DrinkType::None, FoodType::None, false);
    return;
  }

  // sitDownTriggered makes arrival a one-time event, and shouldCheckDistance keeps it from firing
  // before a seat or bed was given as destination.
  if (ReachedEndOfPath && !sitDownTriggered && shouldCheckDistance) {
    sitDownTriggered = true;
    if (!IsGoingToHotel) {
      StartRoutine(SitDownAnim());
    } else if (Bed && Bed->IsMessy) {
      // The mess is looked at on arrival, not during the walk, so a bed that is cleaned in the
      // meantime is still used.
      AngryStandUp(true, true);
      Log(static_cast<int>(LogReason::BedWasMessy), DrinkType::None, FoodType::None, false);
    } else {
      StartRoutine(LayDownAnim());
    }
  }
}

// Turns the guest if needed, slides it onto the seat and then starts the first order. The agent is
// switched off first, since from here on the routine itself moves the transform. The rotation on
// arrival is kept for StandUpAnim, which uses it to find the way back.
engine::Routine CustomerController::SitDownAnim() {
  IsSitting = true;
  Vec3 startPosition = transform().position();
  Quat startRotation = transform().rotation();
  animStartRotation = startRotation;
  ai.Enabled = false;
  // A wide turn is played on its own before sitting; a smaller one is blended into the slide. From
  // yaw 0, an end yaw of 150 turns first and 60 does not. hasRotated_ tells StandUpAnim that no
  // second turn is needed.
  if (Q::Angle(startRotation, animEndRotation) > 90.0f) {
    hasRotated_ = true;
    Trigger(IsRotationClockwise(animEndRotation) ? "Turn180Right" : "Turn180Left");
    float t = 0.0f;
    while (t < 1.0f) {
      t += time().deltaTime() / 1.6f;
      transform().set_rotation(Q::Lerp(startRotation, animEndRotation, t));
      co_await engine::NextFrame{};
    }
    // The slide below has to blend from the rotation reached by the turn, not from the one on
    // arrival.
    startRotation = transform().rotation();
  }
  const Vec3 right = transform().right();
  const Vec3 pos = transform().position();
  // Finds the side of the seat by comparing it with points one unit to the right and left: a seat
  // 0.5 to the right is 0.5 from one and 1.5 from the other. It is read after the turn, because
  // the turn changes which side is right.
  satToRight_ = engine::Vector3::Distance(animEndPos_, pos + right) <
                engine::Vector3::Distance(animEndPos_, pos - right);
  Trigger(satToRight_ ? "SitDownRight" : "SitDownLeft");
  float v = 0.0f;
  while (v < 1.0f) {
    v += time().deltaTime() / 1.5f;
    transform().set_position(
        engine::Vector3::Lerp(startPosition, animEndPos_, engine::Easing::OutQuad(std::min(v, 1.0f))));
    transform().set_rotation(Q::Lerp(startRotation, animEndRotation, v));
    co_await engine::NextFrame{};
  }
  transform().set_position(animEndPos_);
  co_await engine::WaitForSeconds{3.0f};
  // The handle is kept so that StopOrderRoutine can end the order and its countdown when something
  // is delivered.
  waitForOrderCoroutine = StartRoutine(RaiseHandAndOrderDrinkOrFood(DrinkType::None));
}

engine::Routine CustomerController::LayDownAnim() {
  IsSitting = true;
  Vec3 startPosition = transform().position();
  // Replaces the end position from SetDestination with the standing place beside the bed;
  // LeaveHotelRoom puts the guest back there.
  animEndPos_ = startPosition;
  const Quat startRotation = transform().rotation();
  animStartRotation = startRotation;
  BedPropController* bed = Bed.get();
  // Without an interaction point the rotation given to SetDestination stays in force.
  if (engine::Object* place = bed ? bed->InteractionPoint(individualSeatId_) : nullptr)
    animEndRotation = place->transform().rotation();
  ai.Enabled = false;
  const bool turnsAround = Q::Angle(startRotation, animEndRotation) > 90.0f;
  if (turnsAround) {
    hasRotated_ = true;
    Trigger(IsRotationClockwise(animEndRotation) ? "Turn180Right" : "Turn180Left");
  }
  for (float t = 0.0f; t < 1.0f;) {
    // Takes 1.6 seconds for a turn with its animation and half a second for a small correction.
    t += turnsAround ? time().deltaTime() / 1.6f : 2.0f * time().deltaTime();
    transform().set_rotation(Q::Lerp(startRotation, animEndRotation, t));
    co_await engine::NextFrame{};
  }
  const Quat heading = transform().rotation();
  Trigger("LayDown");
  co_await engine::WaitForSeconds{3.233f};
  // The bed may have been removed during the wait, in which case the guest stays where it is.
  if ((bed = Bed.get())) {
    const engine::Transform& b = bed->transform();
    Vec3 towards = b.position() - startPosition;
    towards.y = 0.0f;
    const float length = glm::length(towards);
    // Standing right at the bed's centre leaves no direction; dividing by that length would spoil
    // the vector.
    if (length > 1e-4f) towards /= length;
    // The lying places stand a step away from the bed's side: the guest slides onto its own half of
    // the mattress rather than a fixed step in.
    Vec3 target = b.TransformPoint(bed->LyingSpot(individualSeatId_));
    // The slide stays at the height of the floor where the guest stood; the height of the lying
    // spot is ignored.
    target.y = startPosition.y;
    // If the lying spot is where the guest already stands, it takes one unit towards the bed and
    // half a unit along it instead.
    if (glm::length(target - startPosition) < 1e-4f) target = startPosition + towards + b.forward() * 0.5f;
    const Quat bedRotation = b.rotation();
    for (float v = 0.0f; v < 1.0f;) {
      v = std::min(v + time().deltaTime() / 1.5f, 1.0f);
      transform().set_position(glm::mix(startPosition, target, v));
      transform().set_rotation(Q::Lerp(heading, bedRotation, v));
      co_await engine::NextFrame{};
    }
  }
  co_await engine::WaitForSeconds{3.0f};
  if (CustomerBubble* icon = angryIcon.get())
    icon->ShowFace(CustomerBubble::Face::Sleep, Vec3(0.0f, 1.25f, -1.0f));
}

// ---- Ordering ---------------------------------------------------------------------------------------------

engine::Routine CustomerController::RaiseHandAndOrderDrinkOrFood(DrinkType drinkTypeOverride) {
  // None as override means deciding afresh between food and drink. Drink passes a drink it has
  // drawn itself, which skips that decision and leaves drinksWanted_ as counted down so far.
  DrinkType drink = drinkTypeOverride;
  FoodType food = FoodType::None;
  if (drink == DrinkType::None) {
    // Must run before the two getters, since both go by the shouldOrderFood_ it sets.
    DecideWhetherToOrderFoodOrDrink();
    drink = GetDrinkToOrder();
    food = GetFoodToOrder();
  }
  Trigger("RaiseHand");
  co_await engine::WaitForSeconds{1.0f};
  OrdersModel& orders = *OrdersModel::I();
  if (drink != DrinkType::None) {
    orders.AddOrder(Id, OrdersModel::OrderType::FillDrink, TableId, drink, FoodType::None, CurrentLevel(), {},
                    {}, 0, true, {}, {});
    Log(static_cast<int>(LogReason::OrderedDrink), drink, FoodType::None, true);
  } else {
    // A guard against the two getters disagreeing: GetDrinkToOrder holds back a drink for food
    // only when food is wanted and the menu has a dish to offer.
    if (food == FoodType::None) throw std::runtime_error("You have to order something!");
    orders.AddOrder(Id, OrdersModel::OrderType::GetFoodOrder, TableId, DrinkType::None, food, CurrentLevel(),
                    {}, {}, 0, true, {}, {});
    Log(static_cast<int>(LogReason::OrderedFood), DrinkType::None, food, true);
  }
  // Set once the order is queued; the bubble reads these two fields to show what is awaited. At
  // most one of them is set, and a drink wins.
  awaitedDrink_ = drink;
  awaitedFood_ = drink == DrinkType::None ? food : FoodType::None;
  // The countdown runs inside this routine, so stopping waitForOrderCoroutine is meant to end
  // both. A food order also starts on the drink's waiting time; OnFoodOrderTaken switches it to
  // the longer view.
  co_await WaitForAngryStandup(IsEventActive() ? PartyWaitingTime : DrinkWaitingTime(CurrentLevel()));
}

void CustomerController::DecideWhetherToOrderFoodOrDrink() {
  const TechTreeModel* tech = TechTreeModel::I();
  const StaffModel* staff = StaffModel::I();
  shouldOrderFood_ = false;
  if (tech && tech->IsKitchenUnlocked()) {
    // With a bartender hired, 30 of the 100 possible draws lead to food; without one, all of them
    // do.
    const int threshold = staff && staff->IsStaffHired(StaffType::Bartender, 1) ? 30 : 100;
    shouldOrderFood_ = GetRandomInt(0, 100) < threshold;
  }
  const DrinksModel* drinks = DrinksModel::I();
  const FoodsModel* foods = FoodsModel::I();
  // These tests override the draw, and the first that holds wins. No chef rules food out, no
  // drinks forces it, and an empty menu rules it out again. Last comes the kitchen's load: one
  // chef on this floor with two orders waiting means a drink, with one order waiting the draw
  // stands.
  if (!staff || !staff->IsStaffHired(StaffType::Chef, 1)) {
    shouldOrderFood_ = false;
  } else if (!drinks || drinks->GetAvailableDrinks().empty()) {
    shouldOrderFood_ = true;
  } else if (!foods || foods->GetFoodSelectedInMenuWithEnoughIngredients().empty()) {
    shouldOrderFood_ = false;
  } else if (staff->NumberOfStaffHiredServingFloor(StaffType::Chef, CurrentLevel()) <
             OrdersModel::I()->OrdersForChefCount()) {
    shouldOrderFood_ = false;
  }
  // Comes last because a running event overrules everything decided above.
  CheckIfShouldOrderFoodForEvent();
  // How many drinks the guest takes before it is done, drawn anew with each full decision;
  // OnDrinkReceived counts it down.
  drinksWanted_ = GetRandomInt(1, 6);
}

void CustomerController::CheckIfShouldOrderFoodForEvent() {
  EventsModel* events = EventsModel::I();
  if (!events || !events->IsEventInProgress()) return;
  shouldOrderFood_ = false;
  // Has to be a reference, since the erase below must reach the shared party for other guests to
  // see it.
  auto& party = events->OngoingParty;
  const TimeModel* time = TimeModel::I();
  const FoodsModel* foods = FoodsModel::I();
  if (party.FoodNeeded != FoodType::None && !party.TimesWhenToOrderFood.empty() && time &&
      time->DayTimer >= party.TimesWhenToOrderFood.front() && foods &&
      foods->AreIngredientsAvailable(party.FoodNeeded)) {
    // Uses up the slot so that one guest orders for it. With times 100 and 200 and the day at 120,
    // the first guest to ask takes 100 and the next one finds 200 and drinks. While ingredients
    // are lacking the slot stays in the list.
    party.TimesWhenToOrderFood.erase(party.TimesWhenToOrderFood.begin());
    shouldOrderFood_ = true;
  }
}

DrinkType CustomerController::GetDrinkToOrder() {
  const FoodsModel* foods = FoodsModel::I();
  // None stands for food here. If food was wanted but the menu has become empty, the guest falls
  // through to a drink.
  if (shouldOrderFood_ && foods && !foods->GetFoodSelectedInMenuWithEnoughIngredients().empty())
    return DrinkType::None;
  const EventsModel* events = EventsModel::I();
  if (events && events->IsEventInProgress() && !events->OngoingParty.DrinksNeeded.empty()) {
    const auto& needed = events->OngoingParty.DrinksNeeded;
    return needed[static_cast<std::size_t>(GetRandomInt(0, static_cast<int>(needed.size())))];
  }
  const DrinksModel* drinks = DrinksModel::I();
  const std::vector<DrinkType> available = drinks ? drinks->GetAvailableDrinks() : std::vector<DrinkType>{};
  // With nothing available the guest still orders beer, so that it does not end up with no order
  // at all.
  if (available.empty()) return DrinkType::Beer;
  return available[static_cast<std::size_t>(GetRandomInt(0, static_cast<int>(available.size())))];
}

FoodType CustomerController::GetFoodToOrder() {
  if (!shouldOrderFood_) return FoodType::None;
  const EventsModel* events = EventsModel::I();
  // A party's dish comes straight from the event and does not depend on the menu.
  if (events && events->IsEventInProgress()) return events->OngoingParty.FoodNeeded;
  const FoodsModel* foods = FoodsModel::I();
  const std::vector<FoodType> menu =
      foods ? foods->GetFoodSelectedInMenuWithEnoughIngredients() : std::vector<FoodType>{};
  if (menu.empty()) return FoodType::None;
  return menu[static_cast<std::size_t>(GetRandomInt(0, static_cast<int>(menu.size())))];
}

// Counts patience down once per frame and ends in an angry departure. Both time fields start
// equal, so the bubble's ring is full at the start. A wait of zero or less makes the guest leave
// at once.
engine::Routine CustomerController::WaitForAngryStandup(float waitTime) {
  TimeRemaining = TimeRemainingOriginal = waitTime;
  while (true) {
    if (!(TimeRemaining > 0.0f)) {
      AngryStandUp(false, false);
      co_return;
    }
    if (DayEnded()) {
      // The guest's open orders go first, so that staff do not serve someone on the way out. The
      // random pause spreads out the departures, and StandUp is told that the guest is not angry.
      OrdersModel::I()->DeleteExistingOrdersForCustomerId(Id);
      co_await engine::WaitForSeconds{RandomRange(runtime(), 0.0f, 3.0f)};
      StandUp(false, false, foodPlatterObj_.get(), foodEating_, true, false, true);
      co_return;
    }
    TimeRemaining -= time().deltaTime();
    co_await engine::NextFrame{};
  }
}

// Has to come first in each delivery method: it clears the awaited drink and food and the routine
// handle, which the method may then set anew.
void CustomerController::StopOrderRoutine() {
  if (waitForOrderCoroutine.running()) StopRoutine(waitForOrderCoroutine);
  waitForOrderCoroutine.Reset();
  awaitedDrink_ = DrinkType::None;
  awaitedFood_ = FoodType::None;
}

// ---- Deliveries
// --------------------------------------------------------------------------------------------

void CustomerController::OnDrinkReceived(DrinkType drinkType) {
  StopOrderRoutine();
  // Makes the GetDrinkToOrder call at the end of Drink choose a drink and not hold back for food.
  shouldOrderFood_ = false;
  latestReceivedDrinkType_ = drinkType;
  --drinksWanted_;
  if (DrinksHolder* holder = drinksHolder.get()) {
    lastActivatedDrink = holder->SetRandomMugActive(drinkType);
    holder->FillMug(lastActivatedDrink, true);
  }
  // Payment is booked on delivery, at the price remembered when the guest started.
  const int amount = RememberedPrice(drinkType);
  TavernModel::I()->ChangeMoney(amount, SummaryItem::DrinksSold);
  if (tavernController)
    tavernController->CreateFlyingCurrency(amount, transform().position() + Vec3(0.0f, 2.0f, 0.0f), true);
  StartRoutine(Drink());
}

void CustomerController::OnFoodOrderTaken(int waitressId, FoodType foodType) {
  StopOrderRoutine();
  if (StatsModel* stats = StatsModel::I())
    stats->AddLog(Id, -1, LogReason::FoodOrderTaken, waitressId, -1, true, DrinkType::None, foodType);
  // The food time less what was already spent waiting: with 60 for food, and 20 of an original 50
  // left, 60 - 50 + 20 = 30 seconds remain. At an event the full party time starts again.
  const float patience = IsEventActive()
                             ? PartyWaitingTime
                             : FoodWaitingTime(CurrentLevel()) - TimeRemainingOriginal + TimeRemaining;
  // Set after StopOrderRoutine, which has just cleared it; without it the bubble would vanish
  // while the dish is being made.
  awaitedFood_ = foodType;
  waitForOrderCoroutine = StartRoutine(WaitForAngryStandup(patience));
}

void CustomerController::OnFoodReceived(FoodType foodType, FoodPlateController* foodPlatter) {
  StopOrderRoutine();
  // Kept beyond this call, because leaving, cleaning and ResetState all reach the plate through
  // it.
  foodPlatterObj_ = foodPlatter ? &foodPlatter->object() : nullptr;
  foodEating_ = foodType;
  if (foodPlatter) {
    if (DrinksHolder* holder = drinksHolder.get())
      foodPlatter->transform().SetPositionAndRotation(holder->transform().position(),
                                                      holder->transform().rotation());
    // Under the shared parent the plate stays on the table when the guest walks off.
    if (engine::Object* parent = tavernController ? tavernController->DrinkAndFoodParent() : nullptr)
      foodPlatter->transform().SetParent(&parent->transform());
  }
  const int amount = Economy::GetFoodPrice(foodType);
  TavernModel::I()->ChangeMoney(amount, SummaryItem::FoodSold);
  if (tavernController)
    tavernController->CreateFlyingCurrency(amount, transform().position() + Vec3(0.0f, 2.0f, 0.0f), true);
  StartRoutine(Eat(foodType, foodPlatter));
}

// Takes two sips, moving the mug from table to hand and back each time, then chooses between a
// cleaned table, another drink and leaving. Peanuts play the same animation but skip the mug
// handling.
engine::Routine CustomerController::Drink() {
  DrinksHolder* holder = drinksHolder.get();
  const DrinkType d = holder ? holder->GetDrinkType(lastActivatedDrink) : latestReceivedDrinkType_;
  const bool peanuts = d == DrinkType::Peanuts;
  co_await engine::WaitForSeconds{RandomRange(runtime(), 1.0f, 3.0f)};
  for (int sip = 0; sip < 2; ++sip) {
    if (!peanuts) {
      if ((holder = drinksHolder.get())) holder->SetMugActive(lastActivatedDrink, false, d);
      if (DrinkController* mug = mugInHand.get()) {
        mug->object().SetActive(true);
        mug->SetData(latestReceivedDrinkType_, true, true);
      }
    }
    Trigger("SittingDrinking");
    co_await engine::WaitForSeconds{5.0f};
    const bool ended = DayEnded();
    // The mug returns to the table full after the first sip and empty after the second, or empty
    // at once when the day has ended.
    const bool full = sip == 0 && !ended;
    if (!peanuts) {
      if ((holder = drinksHolder.get())) {
        holder->SetMugActive(lastActivatedDrink, true, d);
        holder->FillMug(lastActivatedDrink, full);
      }
      if (DrinkController* mug = mugInHand.get()) mug->object().SetActive(false);
    }
    if (sip == 0) {
      if (ended) break;
      const bool beach = AllSavableModels::I &&
                         AllSavableModels::I->SelectedTavernType == AllSavableModels::TavernType::Beach;
      co_await engine::WaitForSeconds{beach ? 2.0f : RandomRange(runtime(), 5.0f, 10.0f)};
    }
  }
  // With drinksWanted_ at 2, the first delivery leaves 1 and the guest orders again; the second
  // leaves 0. It then goes home, or, at an event with time left to order, has its table cleaned
  // and starts over in the same seat.
  if (IsEventActive() && drinksWanted_ <= 0 && !TooLateToOrder()) {
    OrdersModel::I()->AddOrder(
        Id, OrdersModel::OrderType::Clean, TableId, DrinkType::None, FoodType::None, CurrentLevel(),
        drinksHolder ? engine::Handle<engine::Object>(&drinksHolder->object()) : nullptr, Bench,
        individualSeatId_, false, {}, {});
    co_await WaitUntilTableIsCleanedAndReorder(false);
  } else if (drinksWanted_ > 0 && !DayEnded() && !TooLateToOrder()) {
    co_await engine::WaitForSeconds{RandomRange(runtime(), 5.0f, 10.0f)};
    // Started as a new routine under the stored handle, so that the next delivery can stop it;
    // this one ends here.
    waitForOrderCoroutine = StartRoutine(RaiseHandAndOrderDrinkOrFood(GetDrinkToOrder()));
  } else {
    co_await engine::WaitForSeconds{DayEnded() ? RandomRange(runtime(), 0.0f, 10.0f)
                                               : RandomRange(runtime(), 1.0f, 3.0f)};
    StandUp(false, false, nullptr, FoodType::None, true, false, true);
  }
}

// Takes the plate as a handle, since it can be destroyed during the waits. Once the day has ended,
// the pauses before and between the bites shrink to 0.1 seconds.
engine::Routine CustomerController::Eat(FoodType foodType, engine::Handle<FoodPlateController> foodPlatter) {
  const auto shortOr = [this](float a, float b) { return DayEnded() ? 0.1f : RandomRange(runtime(), a, b); };
  if (auto* a = dynamic_cast<CustomerFigureAnimator*>(animator.get()))
    a->SetUtensil(UtilExtensionMethods::IsSoup(foodType) ? CustomerFigureAnimator::Utensil::SpoonMesh
                                                         : CustomerFigureAnimator::Utensil::ForkMesh);
  co_await engine::WaitForSeconds{shortOr(1.0f, 3.0f)};
  for (int bite = 0; bite < 2; ++bite) {
    Trigger("SittingEating");
    // The plate is half full after the first bite and empty after the second.
    if (FoodPlateController* plate = foodPlatter.get()) plate->Fill(bite == 0 ? 0.5f : 0.0f);
    if (utensilObj) utensilObj->SetActive(true);
    co_await engine::WaitForSeconds{3.0f};
    if (utensilObj) utensilObj->SetActive(false);
    if (bite == 0) co_await engine::WaitForSeconds{shortOr(5.0f, 10.0f)};
  }
  co_await engine::WaitForSeconds{DayEnded() ? 1.0f : RandomRange(runtime(), 3.0f, 5.0f)};
  if (IsEventActive() && !TooLateToOrder()) {
    OrdersModel::I()->AddOrder(Id, OrdersModel::OrderType::CleanFood, TableId, DrinkType::None, foodType,
                               CurrentLevel(), foodPlatterObj_, Bench, individualSeatId_, true, {}, {});
    co_await WaitUntilTableIsCleanedAndReorder(true);
  } else {
    StandUp(true, false, foodPlatter ? &foodPlatter->object() : nullptr, foodType, true, false, true);
  }
}

// Asks once a second whether an order with this guest's Id is still queued, and takes the table as
// clean when there is none. The guest then decides afresh what to order.
engine::Routine CustomerController::WaitUntilTableIsCleanedAndReorder(bool wasEatingFood) {
  co_await engine::WaitForSeconds{1.0f};
  while (true) {
    if (DayEnded()) {
      // No clean order is asked for, because the one queued before this wait is still in the list.
      StandUp(wasEatingFood, false, foodPlatterObj_.get(), foodEating_, false, false, true);
      co_return;
    }
    bool queued = false;
    for (const auto& order : OrdersModel::I()->Orders)
      queued = queued || order.CustomerId == Id;
    if (!queued) break;
    co_await engine::WaitForSeconds{1.0f};
  }
  waitForOrderCoroutine = StartRoutine(RaiseHandAndOrderDrinkOrFood(DrinkType::None));
}

// ---- Leaving
// ------------------------------------------------------------------------------------------------

void CustomerController::StandUp(bool wasEatingFood, bool forced, engine::Object* foodPlatter,
                                 FoodType foodType, bool shouldGenerateCleanOrder, bool isAngry,
                                 bool shouldResetAnimation) {
  // Forced and angry departures do not count as served in the tech tree, the statistics or the
  // quests.
  if (!forced && !isAngry) {
    const StatsModel::CustomerClass c = ClassOf(CustType);
    if (TechTreeModel* tech = TechTreeModel::I()) tech->OnCustomerServed(c);
    if (StatsModel* stats = StatsModel::I()) stats->OnCustomerServed(c);
    if (QuestsModel* quests = QuestsModel::I()) quests->OnCustomerServed(c);
  }
  // From here on Update leaves the guest alone and the bubble shows no order, even though the
  // guest may remain seated for a while.
  HasLeft = true;
  awaitedDrink_ = DrinkType::None;
  awaitedFood_ = FoodType::None;
  if (onRemoveCallback) onRemoveCallback(Id);
  // The holder moves to the shared parent so that used mugs stay on the table; the Id in its name
  // tells it from other guests' holders.
  if (DrinksHolder* holder = drinksHolder.get()) {
    holder->object().set_name(holder->object().name() + " " + std::to_string(Id));
    if (engine::Object* parent = tavernController ? tavernController->DrinkAndFoodParent() : nullptr)
      holder->transform().SetParent(&parent->transform());
  }
  // The table number goes along as an argument because the member is cleared on the next
  // statement, while the routine needs it for a clean order much later.
  StartRoutine(StandUpAnim(wasEatingFood, forced, foodPlatter, foodType, shouldGenerateCleanOrder,
                           shouldResetAnimation, TableId));
  TableId = -1;
}

engine::Routine CustomerController::StandUpAnim(bool wasEatingFood, bool forced,
                                                engine::Handle<engine::Object> foodPlatter, FoodType foodType,
                                                bool shouldGenerateCleanOrder, bool shouldResetAnimation,
                                                int tableId) {
  // A forced departure skips the whole animation and goes straight to walking, as does a guest who
  // was not seated.
  if (IsSitting && !forced) {
    co_await engine::WaitFrames{3};
    // The guest stays seated until a route to the entrance exists, and asks again every 0.2
    // seconds.
    while (!IsPathPossible(SpawnPosition()))
      co_await engine::WaitForSeconds{0.2f};
    Trigger("StandUp");
    if (ICharacterAnimator* a = animator.get()) a->SetBool("SitToStandRight", !satToRight_);
    co_await engine::WaitForSeconds{2.3f};
    Trigger("StandUpSideStep");
    const Vec3 start = transform().position();
    // Asked again, since the way may have closed while the guest was rising. If it has, the guest
    // steps one unit backwards instead of to the spot where its walk ended.
    const Vec3 end = IsPathPossible(SpawnPosition()) ? agentEndPath_ : start - transform().forward();
    float v = 0.0f;
    while (v < 1.0f) {
      v += time().deltaTime() / 1.5f;
      transform().set_position(engine::Vector3::Lerp(start, end, engine::Easing::OutQuad(std::min(v, 1.0f))));
      co_await engine::NextFrame{};
    }
    // A guest who did not turn around to sit down does so now, to face the way it came: arriving
    // at yaw 30 gives a target of -150.
    if (!hasRotated_) {
      Trigger(IsRotationClockwise(animStartRotation) ? "Turn180Right" : "Turn180Left");
      const Quat from = transform().rotation();
      const Quat to = Q::Euler(0.0f, YawOf(animStartRotation) - 180.0f, 0.0f);
      float t = 0.0f;
      while (t < 1.0f) {
        t += time().deltaTime() / 1.6f;
        transform().set_rotation(Q::Lerp(from, to, t));
        co_await engine::NextFrame{};
      }
    }
  }
  IsSitting = false;
  if (shouldResetAnimation) Trigger("Reset");
  // Enabled only after the animation, which moves the transform itself; the destination is set
  // after that.
  ai.Enabled = true;
  if (engine::Object* spawn = tavernController ? tavernController->SpawnPoint() : nullptr)
    SetAiDestination(*spawn);
  if (IsGoingToHotel) {
    FreeTheBed();
  } else {
    DrinksHolder* holder = drinksHolder.get();
    // Tableware decides what becomes of the seat. With mugs or a plate left over it is not freed
    // here, and the clean order carries the bench and the seat number. Only with nothing to clear
    // away is it freed directly.
    if (holder && holder->AreAnyMugsActive()) {
      if (shouldGenerateCleanOrder) {
        OrdersModel::I()->AddOrder(Id, OrdersModel::OrderType::Clean, tableId, DrinkType::None,
                                   FoodType::None, CurrentLevel(), &holder->object(), Bench,
                                   individualSeatId_, !IsEventActive(), {}, {});
      }
    } else if (holder && wasEatingFood && foodPlatter) {
      if (shouldGenerateCleanOrder) {
        OrdersModel::I()->AddOrder(Id, OrdersModel::OrderType::CleanFood, tableId, DrinkType::None, foodType,
                                   CurrentLevel(), foodPlatterObj_, Bench, individualSeatId_, true, {}, {});
      }
      DestroyDrinksHolder();
    } else {
      DestroyDrinksHolder();
      if (SittingProp* seat = Bench.get()) {
        auto& free = seat->IsSeatFree();
        if (individualSeatId_ >= 0 && individualSeatId_ < static_cast<int>(free.size()))
          free[static_cast<std::size_t>(individualSeatId_)] = true;
      }
    }
  }
  co_await WaitForEndOfPathAndDestroy();
}

// The time shut in counts unbroken spells only: as soon as a route exists again it returns to 0,
// so short blockages do not add up.
engine::Routine CustomerController::WaitForEndOfPathAndDestroy() {
  // A leaving customer shut in by walls would otherwise stand in the tavern for good: after
  // ShutInGiveUpSeconds without any route to the entrance it goes to the road straight away.
  float shutIn = 0.0f;
  while (!ReachedEndOfPath) {
    const bool seated = IsSitting;
    if (!seated && !IsPathPossible(SpawnPosition())) {
      shutIn += time().deltaTime();
      if (shutIn >= ShutInGiveUpSeconds) {
        // Its walk (still retrying) ends here; this routine goes on to the hand-over below.
        StopAllRoutines();
        transform().set_position(SpawnPosition());
        break;
      }
    } else {
      shutIn = 0.0f;
    }
    co_await engine::NextFrame{};
  }
  // This routine can run twice for one guest, as LeaveHotelRoom starts it beside the one in
  // StandUpAnim, and DestroyImmediate makes the same call. The flag keeps it to one callback and
  // is set first, so that a call back into this object finds it set.
  if (!destroyCallbackDone_ && onDestroyCallback) {
    destroyCallbackDone_ = true;
    onDestroyCallback(Id);
  }
}

void CustomerController::DestroyDrinksHolder() {
  if (DrinksHolder* holder = drinksHolder.get()) runtime().Destroy(holder->object());
  drinksHolder = nullptr;
}

void CustomerController::AngryStandUp(bool forced, bool deleteDrinksHolder) {
  // Must come before StandUp, which can queue a clean order under the same Id; deleting afterwards
  // would remove that one too.
  OrdersModel::I()->DeleteExistingOrdersForCustomerId(Id);
  if (tavernController) tavernController->AbandonAllDrinksAndFood(Id);
  // Forced means that the seat, bed or way was lost, so whatever is running is stopped. Otherwise
  // the call comes from the patience countdown, and other routines are left as they are.
  if (forced) {
    StopAllRoutines();
    waitForOrderCoroutine.Reset();
    // Stopping Drink halfway can leave the mug in the hand, so it is put back on the table here.
    if (DrinkController* mug = mugInHand.get(); mug && mug->object().activeSelf()) {
      mug->object().SetActive(false);
      if (DrinksHolder* holder = drinksHolder.get()) {
        holder->SetMugActive(lastActivatedDrink, true, holder->GetDrinkType(lastActivatedDrink));
        holder->FillMug(lastActivatedDrink, true);
      }
    }
  } else {
    Log(static_cast<int>(LogReason::CustomerLeftAngryWaitedTooLong), DrinkType::None, FoodType::None, false);
  }
  // With the dish and the holder gone before StandUp, StandUpAnim finds nothing to clean up and
  // can free the seat itself.
  if (deleteDrinksHolder) {
    if (engine::Object* dish = foodPlatterObj_.get()) runtime().Destroy(*dish);
    foodPlatterObj_ = nullptr;
    foodEating_ = FoodType::None;
    DestroyDrinksHolder();
  }
  if (CustomerBubble* icon = angryIcon.get())
    icon->ShowFace(forced ? CustomerBubble::Face::Angry : CustomerBubble::Face::AngryWaited,
                   Vec3(0.0f, 2.112f, 0.0f));
  StandUp(true, forced, foodPlatterObj_.get(), foodEating_, true, true, true);
  IsGoingToHotel = false;
  IsAngry = true;
  if (engine::CapsuleCollider* capsule = capsuleCollider.get()) capsule->set_enabled(true);
}

// Leaves without the standing animation and without being counted by StandUp. ResetInstant has
// already been triggered, so StandUp is told not to reset again.
void CustomerController::LeaveHotelRoom() {
  Trigger("ResetInstant");
  StandUp(false, true, nullptr, FoodType::None, true, false, false);
  if (CustomerBubble* icon = angryIcon.get()) icon->HideFace();
  IsGoingToHotel = false;
  FreeTheBed();
  if (BedPropController* bed = Bed.get()) {
    // In a double bed the mess is made on the guest's own half; a single bed has just index 0.
    bed->MakeAMess(bed->IsDoubleBed ? individualSeatId_ : 0);
    OrdersModel::I()->AddOrder(Id, OrdersModel::OrderType::CleanRoom, -1, DrinkType::None, FoodType::None,
                               StructureModel::CalculateLevel(transform().position().y), {}, {}, 0, true,
                               engine::Handle<BedPropController>(bed), {});
  }
  // Back to the standing place that LayDownAnim stored, so that the walk starts beside the bed and
  // not on it.
  transform().set_position(animEndPos_);
  StartRoutine(WaitForEndOfPathAndDestroy());
}

// Removes the tableware only; orders, seat and running routines are left untouched.
void CustomerController::ResetState() {
  if (DrinksHolder* holder = drinksHolder.get()) runtime().Destroy(holder->object());
  drinksHolder = nullptr;
  if (engine::Object* dish = foodPlatterObj_.get()) runtime().Destroy(*dish);
  foodPlatterObj_ = nullptr;
}

void CustomerController::DestroyImmediate() {
  OrdersModel::I()->DeleteExistingOrdersForCustomerId(Id);
  // Out of the spawner's list of customers in the tavern and marked as gone, so that the day can end;
  // then on to the road.
  if (!HasLeft) {
    HasLeft = true;
    if (onRemoveCallback) onRemoveCallback(Id);
  }
  StopAllRoutines();
  if (!destroyCallbackDone_ && onDestroyCallback) {
    destroyCallbackDone_ = true;
    onDestroyCallback(Id);
  }
}

void CustomerController::FreeTheBed() {
  if (BedPropController* bed = Bed.get()) bed->SetTaken(individualSeatId_, false);
}
