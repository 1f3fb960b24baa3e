#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "game/core/GameServices.h"

namespace testsupport {

// Installs game services for one test: a fresh writable folder under the system temp folder (removed
// afterwards), the repository's data/ as the read-only folder, empty preferences, a seeded random
// source and a fixed device clock (2026-03-15 12:00 local time unless set). At start and at the end it
// forgets the game's single instances (SingleInstances::ResetAll, then the resets added here).
class GameTestServices {
 public:
  GameTestServices();
  ~GameTestServices();
  GameTestServices(const GameTestServices&) = delete;
  GameTestServices& operator=(const GameTestServices&) = delete;

  GameServices& services() { return services_; }
  const std::filesystem::path& writable() const { return services_.folders.writable; }
  engine::Prefs& prefs() { return *prefs_; }
  engine::Random& random() { return *random_; }
  // Replaces the random source, for example with an engine::ScriptedRandom.
  void SetRandom(std::unique_ptr<engine::Random> random);
  // The device clock reads this local date and time.
  void SetLocalNow(int year, int month, int day, int hour = 12, int minute = 0);
  void SetNow(std::chrono::system_clock::time_point now);

  // Further state for tests to forget around each test (the game's own instances use SingleInstances).
  static void AddReset(std::function<void()> reset);

 private:
  GameServices services_;
  std::unique_ptr<engine::Prefs> prefs_;
  std::unique_ptr<engine::Random> random_;
  std::chrono::system_clock::time_point now_;
};

}  // namespace testsupport
