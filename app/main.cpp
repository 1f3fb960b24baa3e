// The brimwold executable: picks the backends, registers the scenes and runs the frame loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/platform/SystemLanguage.h"
#include "game/core/GameServices.h"

namespace {

struct Options {
  bool headless = false;
  bool dev = false;
  long frames = -1;
};

void PrintUsage() {
  std::puts(
      "usage: brimwold [--data-dir DIR] [--assets DIR] [--headless] [--frames N] [--dev]\n"
      "  --data-dir DIR  writable folder for saves and preferences\n"
      "                  (default $XDG_DATA_HOME/brimwold or ~/.local/share/brimwold)\n"
      "  --assets DIR    read-only data folder (default: data/ beside the binary)\n"
      "  --headless      no window, no sound\n"
      "  --frames N      stop after N frames\n"
      "  --dev           developer tools");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage();
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--dev") {
      options.dev = true;
    } else if (a == "--frames" && i + 1 < args.size()) {
      options.frames = std::strtol(args[++i].c_str(), nullptr, 10);
    } else if ((a == "--data-dir" || a == "--assets") && i + 1 < args.size()) {
      ++i;  // read by DataFolders
    } else if (a.rfind("--data-dir=", 0) == 0 || a.rfind("--assets=", 0) == 0) {
    } else {
      std::fprintf(stderr, "brimwold: unknown argument '%s'\n", a.c_str());
      PrintUsage();
      return 2;
    }
  }

  const engine::DataFolders folders = engine::DataFolders::ResolveForProcess(args);
  engine::Prefs prefs(folders.writable / engine::Prefs::kFileName);
  prefs.Load();

  engine::Runtime runtime;
  GameServices services;
  services.random = &runtime.random();
  services.prefs = &prefs;
  services.folders = folders;
  services.runtime = &runtime;
  services.systemLanguage = engine::SystemLanguage();
  GameServices::Install(&services);
  // No scene is built yet: run a few frames headless to show the engine starts and stops cleanly.
  std::puts("Brimwold: the game's scenes are not built yet; running the engine headless for a few frames.");
  engine::LoopOptions loop;
  loop.fixedDelta = 1.0 / 60.0;
  loop.maxFrames = options.frames >= 0 ? options.frames : 10;
  std::int64_t ran = engine::RunFrameLoop(runtime, loop);
  GameServices::Install(nullptr);
  prefs.Save();
  std::printf("Brimwold: ran %lld frames, exiting.\n", static_cast<long long>(ran));
  return engine::Log::ErrorCount() == 0 ? 0 : 1;
}
