#pragma once

// The game services a benchmark of game code runs on: a throw-away writable folder, the data folder
// beside the binary, preferences and a seeded random source. Installed while the object lives.

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/math/Random.h"
#include "game/core/GameServices.h"
#include "game/core/SingleInstances.h"

namespace bench {

class Services {
 public:
  Services() {
    std::random_device rd;
    folders_.writable = std::filesystem::temp_directory_path() / ("brimwold-bench-" + std::to_string(rd()));
    std::filesystem::create_directories(folders_.writable);
    folders_.readOnly = engine::DataFolders::ExecutableDir() / "data";
    prefs_ = std::make_unique<engine::Prefs>(folders_.writable / engine::Prefs::kFileName);
    services_.folders = folders_;
    services_.prefs = prefs_.get();
    services_.random = &random_;
    GameServices::Install(&services_);
  }
  ~Services() {
    SingleInstances::ResetAll();
    GameServices::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folders_.writable, ec);
  }
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  const std::filesystem::path& writable() const { return folders_.writable; }
  GameServices& services() { return services_; }

 private:
  engine::DataFolders folders_;
  std::unique_ptr<engine::Prefs> prefs_;
  engine::Random random_{7u};
  GameServices services_;
};

}  // namespace bench
