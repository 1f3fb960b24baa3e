#pragma once

// A hired scientist: takes no orders; while idle in the business day it fetches a book from the
// nearest bookshelf, reads it at its research desk, and every fifth page produces a light bulb for the
// research under way (or 2 coins when none runs). After 100 pages or at the day's end it returns the
// book.

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/staff/StaffBase.h"

class ResearchTableController;

class ScientistController : public StaffBase {
 public:
  static constexpr int BookshelfPrefabId = 1103;
  static constexpr int WallBookshelfPrefabId = 1124;
  static constexpr int PagesPerLightBulb = 5;
  static constexpr int PagesInBook = 100;

  engine::Handle<engine::Object> bookInHand;
  // The body (the role figure).
  engine::Handle<engine::Object> meshRenderer;
  engine::RoutineHandle studyCoroutine;
  engine::Handle<PropController> bookshelfToUse;

  ResearchTableController* ResearchDesk() const;
  int PagesRead() const { return pagesRead_; }

  void Setup(IStaffScene* tavernController, ICustomerRegistry* customerSpawner, const StaffInfo& info,
             bool isNewHire, OrderOverseer* orderOverseer) override;
  void ResetState() override;
  void StopEverything(bool shouldDestroyFired) override;
  void OnFired() override;

  engine::Routine Study();
  engine::Routine WaitForClosestBookshelf();
  engine::Routine InteractWithBookshelf(bool shouldTakeBook);
  engine::Routine SitDownAnim();
  engine::Routine StandUp();
  PropController* GetClosestBookshelf() const;
  void SetDestinationToBookshelf(PropController& bookshelf);

 protected:
  void Update() override;

 private:
  int pagesRead_ = 0;
};
