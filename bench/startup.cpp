// The game's headless start to the main menu, as a player's process: the brimwold binary beside this
// one, run with --headless for the frames that reach the main menu, against the same binary asked to
// make every sound made in code at start (--make-sounds-at-start), as every start once did. Each
// iteration runs both, one after the other; the counters give the medians and the ratio ours / peer.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BenchUtil.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Consent, the boot and the main menu's first frame.
constexpr int kFramesToMainMenu = 3;

// Runs the binary to its end; false when it could not start or did not exit cleanly.
bool Run(const fs::path& binary, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = binary.string();
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StartToMainMenu(benchmark::State& state) {
  const fs::path binary = engine::DataFolders::ExecutableDir() / "brimwold";
  std::random_device rd;
  const fs::path writable = fs::temp_directory_path() / ("brimwold-bench-start-" + std::to_string(rd()));
  fs::create_directories(writable);
  {
    // Consent given once, so that every start goes on to the boot and the main menu.
    engine::Prefs prefs(writable / engine::Prefs::kFileName);
    prefs.SetInt("Privacy", 1);
    prefs.Save();
  }
  const std::vector<std::string> args = {"--headless", "--frames", std::to_string(kFramesToMainMenu),
                                         "--data-dir", writable.string()};
  std::vector<std::string> forced = args;
  forced.push_back("--make-sounds-at-start");
  std::vector<double> ours, peer;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const bool ran = Run(binary, args);
    auto t1 = std::chrono::steady_clock::now();
    const bool ranForced = Run(binary, forced);
    auto t2 = std::chrono::steady_clock::now();
    if (!ran || !ranForced) {
      state.SkipWithError(("'" + binary.string() + " --headless' did not run cleanly").c_str());
      break;
    }
    ours.push_back(bench::Ms(t1 - t0));
    peer.push_back(bench::Ms(t2 - t1));
  }
  bench::ReportMedians(state, ours, peer);
  std::error_code ec;
  fs::remove_all(writable, ec);
}
BENCHMARK(StartToMainMenu)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
