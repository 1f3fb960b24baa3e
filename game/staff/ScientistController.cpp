/*
 * Runs a scientist's study cycle: Update starts Study when nothing else claims the agent, and
 * Study fetches a book, reads it at the desk and carries it back. The steps share bookshelfToUse,
 * which is picked once and kept while its handle is set, and isBusy, which is raised at the start
 * of Study and dropped at its end. Sitting down and using a shelf move the body directly, so they
 * switch ai off, and it has to be on again before the next walk.
 */
#include "game/staff/ScientistController.h"

#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "game/building/PlacementGeometry.h"
#include "game/characters/pathfinding/PathUtilityProxy.h"
#include "game/core/StaffModel.h"
#include "game/core/StructureModel.h"
#include "game/core/TavernModel.h"
#include "game/core/TechTreeModel.h"
#include "game/core/TimeModel.h"
#include "game/progression/ResearchTableController.h"
#include "game/staff/StaffTaskBubble.h"

namespace {

// Fast start, soft stop: 0 and 1 map to themselves, while 0.5 already gives 0.75.
float EaseOut(float v) {
  return 1.0f - (1.0f - v) * (1.0f - v);
}

}  // namespace

// Looked up anew on each call from the staff record's dock prop. The result is null without a
// scene, or when that prop is no research table, so callers check it.
ResearchTableController* ScientistController::ResearchDesk() const {
  IStaffScene* scene = tavernController.get();
  return scene ? dynamic_cast<ResearchTableController*>(scene->GetPropController(Info().DockPropId))
               : nullptr;
}

void ScientistController::Setup(IStaffScene* scene, ICustomerRegistry* spawner, const StaffInfo& info,
                                bool isNewHire, OrderOverseer* overseer) {
  StaffBase::Setup(scene, spawner, info, isNewHire, overseer);
  SetupBaseLocation(isNewHire);
  if (scene) {
    if (PropController* dock = scene->GetPropController(info.DockPropId))
      FaceAt(dock->transform().position());
  }
  if (engine::Object* book = bookInHand.get()) book->SetActive(false);
}

// The base update, walk blend and firing logic run every frame, also during a study; only the
// start of a new study is gated.
void ScientistController::Update() {
  UpdateImpl(true);
  UpdateWalkBlend(isCarrying);
  HandleGettingFiredLogic();
  // Without the isBusy test a second Study would start on the next frame and both would steer the
  // same body.
  if (isGoingOutside || IsNewHire || isBusy || TimeModel::I()->IsDayEnded) return;
  studyCoroutine = StartJob(Study());
}

PropController* ScientistController::GetClosestBookshelf() const {
  IStaffScene* scene = tavernController.get();
  if (!scene) return nullptr;
  const engine::Vec3 p = transform().position();
  PropController* best = nullptr;
  float bestScore = 0.0f;
  for (PropController* prop : scene->InstantiatedProps()) {
    if (!prop || prop->PropType != TavernData::PropType::Decoration) continue;
    const PropState* state = TavernModel::I()->GetPropState(prop->Id);
    // Both shelf kinds count; the kind is read from the saved prop state, since the prop type only
    // says it is a decoration.
    if (!state || (state->PrefabId != BookshelfPrefabId && state->PrefabId != WallBookshelfPrefabId))
      continue;
    const engine::Vec3 q = prop->transform().position();
    // Height counts tenfold, to favour the scientist's own floor: a shelf 4 units straight up
    // scores 40 and loses to one 30 units away on the level. This is straight-line distance, not
    // path length.
    const float score = 10.0f * std::abs(q.y - p.y) + std::hypot(q.x - p.x, q.z - p.z);
    if (!best || score < bestScore) {
      best = prop;
      bestScore = score;
    }
  }
  return best;
}

// Returns at once if a shelf is already chosen; otherwise it searches once a second. With no
// bookshelf in the tavern it does not finish, and the calling routine waits with it.
engine::Routine ScientistController::WaitForClosestBookshelf() {
  while (!bookshelfToUse) {
    bookshelfToUse = GetClosestBookshelf();
    if (!bookshelfToUse) co_await engine::WaitForSeconds{1.0f};
  }
}

void ScientistController::SetDestinationToBookshelf(PropController& bookshelf) {
  const engine::Vec3 p = bookshelf.transform().position();
  const engine::Vec3 forward = bookshelf.transform().forward() * 0.7f;
  const engine::Vec3 me = transform().position();
  // A shelf can be used from 0.7 units before or behind it; the nearer side is tried first.
  const bool frontNearer =
      engine::Vector3::Distance(me, p + forward) < engine::Vector3::Distance(me, p - forward);
  engine::Vec3 offset = frontNearer ? forward : -forward;
  // The floor comes from the shelf, because the scientist may still be on another one.
  const int floor = StructureModel::CalculateLevel(p.y);
  // If the nearer spot cannot be reached or cuts into a wall, the opposite side is taken without a
  // further test.
  if (!PathUtilityProxy::IsPathPossible(me, p + offset) ||
      PlacementGeometry::IsCustomBoundsOverlappingWithAnyWall(
          PlacementGeometry::CreateCustomBounds(p + offset, p, floor))) {
    offset = -offset;
  }
  SetAiDestination(bookshelf.object(), offset);
}

engine::Routine ScientistController::InteractWithBookshelf(bool shouldTakeBook) {
  PropController* shelf = bookshelfToUse.get();
  if (!shelf) co_return;
  // Copied before the first wait, as the shelf may be gone by the time the animation ends.
  const float height = shelf->transform().position().y;
  co_await RotateTowards(engine::Handle<engine::Object>(&shelf->object()));
  ICharacterAnimator* anim = animator.get();
  if (anim) {
    anim->SetBool("RootMotion", true);
    anim->SetTrigger("GrabObject");
  }
  ai.Enabled = false;
  // The book appears or vanishes 1.0 s into the grab and the whole move lasts 2.4 s; at animation
  // speed 2 that is 0.5 s and 1.2 s.
  co_await engine::WaitForSeconds{1.0f / AnimationSpeed()};
  if (engine::Object* book = bookInHand.get()) book->SetActive(shouldTakeBook);
  co_await engine::WaitForSeconds{1.4f / AnimationSpeed()};
  if (anim) {
    anim->SetBool("RootMotion", false);
    anim->SetTrigger("Reset");
  }
  ai.Enabled = true;
  engine::Vec3 p = transform().position();
  // Puts the feet back on the shelf's floor, 4 units per level, so level 2 gives 8, whatever
  // height the animation left.
  p.y = 4.0f * static_cast<float>(StructureModel::CalculateLevel(height));
  transform().set_position(p);
}

engine::Routine ScientistController::SitDownAnim() {
  ResearchTableController* desk = ResearchDesk();
  if (!desk || !desk->chair) co_return;
  engine::Quat endRotation = desk->chair->transform().rotation();
  engine::Vec3 endPosition = desk->SittingPos();
  // Only x and z come from the sitting position; the height is the desk's.
  endPosition.y = desk->transform().position().y;
  engine::Quat startRotation = transform().rotation();
  const engine::Vec3 startPosition = transform().position();
  // Stays off after this routine ends, so that pathfinding does not pull the seated body away.
  // StandUp or the last branch of Study turns it on again.
  ai.Enabled = false;
  ICharacterAnimator* anim = animator.get();
  // Turns of more than 90 degrees get their own animation first; smaller ones are blended into the
  // sitting move.
  if (engine::Quaternion::Angle(startRotation, endRotation) > 90.0f) {
    if (anim) anim->SetTrigger(IsRotationClockwise(endRotation) ? "Turn180Right" : "Turn180Left");
    for (float v = 0.0f; v < 1.0f;) {
      v = std::min(1.0f, v + time().deltaTime() / (1.6f / AnimationSpeed()));
      transform().set_rotation(engine::Quaternion::Slerp(startRotation, endRotation, v));
      if (v >= 1.0f) break;
      co_await engine::NextFrame{};
    }
    // The sitting blend must start from the turned pose, or the body would snap back to its old
    // heading.
    startRotation = transform().rotation();
  }
  const engine::Vec3 right = transform().right();
  // Picks the side by testing whether a point one unit to the right or to the left is closer to
  // the seat.
  const bool toRight = engine::Vector3::Distance(startPosition + right, endPosition) <
                       engine::Vector3::Distance(startPosition - right, endPosition);
  if (anim) anim->SetTrigger(toRight ? "SitDownRight" : "SitDownLeft");
  for (float v = 0.0f; v < 1.0f;) {
    v = std::min(1.0f, v + time().deltaTime() / 1.5f);
    transform().SetPositionAndRotation(engine::Vector3::Lerp(startPosition, endPosition, EaseOut(v)),
                                       engine::Quaternion::Slerp(startRotation, endRotation, v));
    if (v >= 1.0f) break;
    co_await engine::NextFrame{};
  }
  transform().set_position(endPosition);
}

engine::Routine ScientistController::StandUp() {
  // Waiting here keeps the scientist seated until there is a shelf to take the book to.
  co_await WaitForClosestBookshelf();
  ICharacterAnimator* anim = animator.get();
  if (anim) {
    anim->SetTrigger("StandUp");
    anim->SetBool("SitToStandRight", false);
  }
  co_await engine::WaitForSeconds{2.3f / AnimationSpeed()};
  if (anim) anim->SetTrigger("StandUpSideStep");
  ResearchTableController* desk = ResearchDesk();
  if (desk && desk->chair) {
    const engine::Vec3 start = transform().position();
    // The side step ends one unit to the chair's right, clear of the seat, before ai takes over.
    engine::Vec3 end = desk->chair->transform().position() + desk->chair->transform().right();
    end.y = start.y;
    const float duration = 1.5f / AnimationSpeed();
    for (float v = 0.0f; v < 1.0f;) {
      v = std::min(1.0f, v + time().deltaTime() / duration);
      transform().set_position(engine::Vector3::Lerp(start, end, EaseOut(v)));
      if (v >= 1.0f) break;
      co_await engine::NextFrame{};
    }
  }
  if (anim) {
    anim->SetBool("RootMotion", false);
    anim->SetTrigger("Reset");
  }
  ai.Enabled = true;
}

engine::Routine ScientistController::Study() {
  isBusy = true;
  co_await WaitForClosestBookshelf();
  if (PropController* shelf = bookshelfToUse.get()) {
    SetDestinationToBookshelf(*shelf);
    co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  }
  co_await InteractWithBookshelf(true);
  if (engine::Object* base = BaseLocation.get()) {
    SetAiDestination(*base);
    co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
  }
  ResearchTableController* desk = ResearchDesk();
  if (engine::Object* book = bookInHand.get()) book->SetActive(false);
  if (desk && desk->bookOnDesk) desk->bookOnDesk->SetActive(true);
  if (desk && desk->desk) co_await RotateTowards(desk->desk);
  co_await SitDownAnim();
  ShowTask(StaffTaskBubble::Read);

  const float readingSpeed = Info().ReadingSpeed();
  // At reading speed 100 a page takes 4.2 s and a full book 420 s. Zero or negative speed falls
  // back to 420 s a page, which avoids the division. The speed is read once per book.
  const float secondsPerPage = readingSpeed > 0.0f ? 420.0f / readingSpeed : 420.0f;
  pagesRead_ = 0;
  // Becomes false when the base is gone or more than 2 units away, for instance after the desk was
  // moved.
  const auto nearBase = [this] {
    engine::Object* base = BaseLocation.get();
    return base && engine::Vector3::Distance(transform().position(), base->transform().position()) <= 2.0f;
  };
  // Tested only between pages, so a day's end is noticed up to one page late. Pages count when
  // they begin: the first bulb comes after four waits, and a full book yields 100 / 5 = 20.
  while (!TimeModel::I()->IsDayEnded && pagesRead_ < PagesInBook && !IsFired && nearBase()) {
    ++pagesRead_;
    if (pagesRead_ % PagesPerLightBulb == 0) {
      StaffModel::I()->UpdateXp(Id(), 1);
      StaffModel::I()->IncreaseStuffServed(Id(), 1);
      TechTreeModel& research = *TechTreeModel::I();
      if (research.IsResearchInProgress()) {
        research.OnLightBulbCollected();
      } else {
        TavernModel::I()->ChangeMoney(2, SummaryItem::Bonuses);
      }
    }
    co_await engine::WaitForSeconds{secondsPerPage};
  }
  ShowTask(nullptr);
  // A full book and the day's end both lead to the walk back. Away from the base there is no chair
  // to rise from, so only the animator and ai are restored.
  if (BaseLocation && nearBase()) {
    co_await StandUp();
    // Fetched again, because the pointer from before the long reading may be stale.
    desk = ResearchDesk();
    if (desk && desk->bookOnDesk) desk->bookOnDesk->SetActive(false);
    if (engine::Object* book = bookInHand.get()) book->SetActive(true);
    co_await WaitForClosestBookshelf();
    if (PropController* shelf = bookshelfToUse.get()) {
      SetDestinationToBookshelf(*shelf);
      co_await engine::WaitUntil{[this] { return ReachedEndOfPath; }};
    }
    co_await InteractWithBookshelf(false);
    isBusy = false;
  } else {
    if (ICharacterAnimator* anim = animator.get()) {
      anim->SetBool("RootMotion", false);
      anim->SetTrigger("Reset");
    }
    ai.Enabled = true;
    isBusy = false;
  }
}

void ScientistController::ResetState() {
  StaffBase::ResetState();
  // Jobs stop before the body is placed, so no running step can move it afterwards. Both books are
  // then hidden, as the study may have been cut off with either one showing.
  StopJobs();
  PlaceAtBase();
  if (engine::Object* book = bookInHand.get()) book->SetActive(false);
  if (ResearchTableController* desk = ResearchDesk(); desk && desk->bookOnDesk)
    desk->bookOnDesk->SetActive(false);
}

void ScientistController::StopEverything(bool shouldDestroyFired) {
  StopEverythingBase(shouldDestroyFired);
  // A fired scientist who is to be destroyed needs no reset. OnFired passes false and so still
  // gets one.
  if (IsFired && shouldDestroyFired) return;
  ResetState();
}

void ScientistController::OnFired() {
  StaffBase::OnFired();
  StopEverything(false);
  HandleGettingFiredLogic();
}
