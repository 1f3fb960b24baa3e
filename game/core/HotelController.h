#pragma once

// Rooms and beds. A plain object the scene's controller makes at start; filled in by the hotel
// feature later.

class TavernController;

class HotelController {
 public:
  explicit HotelController(TavernController& tavernController) : tavernController_(&tavernController) {}
  virtual ~HotelController() = default;

  virtual void Tick() {}

 protected:
  TavernController* tavernController_;
};
