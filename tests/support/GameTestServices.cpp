/*
 * Builds the game's service table for one test and takes it down again. The fixture owns the
 * preferences and the random source, while services_ carries plain pointers to them. Instances
 * left from an earlier test are dropped before the table is installed, and this test's are dropped
 * while it still is.
 */
#include "tests/support/GameTestServices.h"

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "game/core/SingleInstances.h"

namespace testsupport {
namespace {

// Built on first use, so AddReset also works from a static initialiser in another source file.
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

std::filesystem::path RepositoryData() {
  if (const char* env = std::getenv("BRIMWOLD_TEST_DATA")) return env;
  return std::filesystem::current_path() / "data";
}

std::filesystem::path FreshFolder() {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("brimwold-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

void GameTestServices::AddReset(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
}

GameTestServices::GameTestServices() {
  services_.folders.writable = FreshFolder();
  services_.folders.readOnly = RepositoryData();
  prefs_ = std::make_unique<engine::Prefs>(services_.folders.writable / engine::Prefs::kFileName);
  random_ = std::make_unique<engine::Random>(12345u);
  services_.prefs = prefs_.get();
  services_.random = random_.get();
  SetLocalNow(2026, 3, 15);
  // Reads now_ at each call, so SetNow and SetLocalNow take effect at once.
  services_.clock = [this] { return now_; };
  SingleInstances::ResetAll();
  for (auto& reset : Resets())
    reset();
  GameServices::Install(&services_);
}

GameTestServices::~GameTestServices() {
  SingleInstances::ResetAll();
  for (auto& reset : Resets())
    reset();
  GameServices::Install(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(services_.folders.writable, ec);
}

void GameTestServices::SetRandom(std::unique_ptr<engine::Random> random) {
  // The previous source is destroyed here; references taken from random() earlier end with it.
  random_ = std::move(random);
  services_.random = random_.get();
}

void GameTestServices::SetLocalNow(int year, int month, int day, int hour, int minute) {
  std::tm tm{};
  // std::tm counts years from 1900 and months from 0: March 2026 becomes 126 and 2.
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_isdst = -1;
  now_ = std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void GameTestServices::SetNow(std::chrono::system_clock::time_point now) {
  now_ = now;
}

}  // namespace testsupport
