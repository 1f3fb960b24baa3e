// The brimwold executable: picks the backends, registers the scenes and runs the frame loop.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/sdl/SdlInputBackend.h"
#include "engine/io/DataFolders.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Png.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/gl/DevOverlay.h"
#include "engine/platform/sdl/SdlUiHooks.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"
#include "engine/render/models/ModelLibrary.h"
#include "engine/ui/UiContext.h"
#include "game/characters/pathfinding/PathfindingMaster.h"
#include "game/core/GameServices.h"
#include "game/core/SettingsModel.h"
#include "game/core/shell/SceneIndices.h"
#include "game/core/shell/Scenes.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/IconStudio.h"
#include "game/devtools/PathCellsView.h"
#include "game/devtools/TechTreeEditorScene.h"
#include "game/devtools/ToolClientsScene.h"
#include "game/publisher/ADMgr.h"
#include "game/publisher/PublisherPlatform.h"

namespace {

// What the command line asked for. Empty strings mean that no screenshot or icons are wanted, and
// a negative frames means that no count was given, which the end of main turns into a limit suited
// to the kind of run.
struct Options {
  bool headless = false;
  bool dev = false;
  bool simAds = false;
  bool makeSoundsAtStart = false;
  long frames = -1;
  std::string screenshot;
  std::string icons;
};

void PrintUsage() {
  std::puts(
      "usage: brimwold [--data-dir DIR] [--assets DIR] [--headless] [--frames N] [--screenshot FILE] "
      "[--dev [--icons DIR]] [--sim-ads] [--make-sounds-at-start]\n"
      "  --data-dir DIR     writable folder for saves and preferences\n"
      "                     (default $XDG_DATA_HOME/brimwold or ~/.local/share/brimwold)\n"
      "  --assets DIR       read-only data folder (default: data/ beside the binary)\n"
      "  --headless         no window, no sound\n"
      "  --frames N         stop after N frames\n"
      "  --screenshot FILE  write frame N (--frames, default 1) as a PNG and exit\n"
      "  --dev              developer tools and overlay\n"
      "  --icons DIR        with --dev: photograph every prop and look, write the icons under DIR, exit\n"
      "  --sim-ads          a simulated ad network instead of none\n"
      "  --make-sounds-at-start\n"
      "                     make the sounds made in code at start, not at their first play\n"
      "                     (to measure start-up)");
}

// Writes the picture of one frame, then asks the loop to stop.
class ScreenshotAtFrame : public engine::Component {
 public:
  std::string path;
  std::int64_t frame = 1;
  bool* written = nullptr;  // outlives the component, which goes with the runtime's objects

 protected:
  void LateUpdate() override {
    // Compares for equality, so the capture is requested once, in the frame with exactly this
    // count.
    if (runtime().time().frameCount() != frame) return;
    // The callback runs when the picture is ready and uses this component's path and written, so
    // the component has to live until then.
    runtime().renderer().CaptureNextFrame([this](const engine::Image2D& picture) {
      *written = engine::WritePng(path, picture);
      if (*written) {
        engine::Log::Info("Screenshot: " + path);
      } else {
        engine::Log::Error("Screenshot: cannot write " + path);
      }
    });
    runtime().Quit();
  }
};

}  // namespace

// Returns 0 for a good run, 2 for a wrong command line, and 1 when the window or interface data
// cannot be opened, an error was logged or the screenshot was not written. Locals are destroyed in
// reverse order, so their order of declaration matters: whatever the runtime's objects use to the
// end stands before it.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  // An option that takes a value matches just when another argument follows. A trailing --frames
  // therefore falls through to the last branch and is reported as unknown. The two folder options
  // are merely stepped over here, in both their forms, since DataFolders reads them from the same
  // list.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      PrintUsage();
      return 0;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--sim-ads") {
      options.simAds = true;
    } else if (a == "--make-sounds-at-start") {
      options.makeSoundsAtStart = true;
    } else if (a == "--dev") {
      options.dev = true;
    } else if (a == "--frames" && i + 1 < args.size()) {
      options.frames = std::strtol(args[++i].c_str(), nullptr, 10);
    } else if (a == "--icons" && i + 1 < args.size()) {
      options.icons = args[++i];
    } else if (a == "--screenshot" && i + 1 < args.size()) {
      options.screenshot = args[++i];
    } else if ((a == "--data-dir" || a == "--assets") && i + 1 < args.size()) {
      ++i;  // read by DataFolders
    } else if (a.rfind("--data-dir=", 0) == 0 || a.rfind("--assets=", 0) == 0) {
    } else {
      std::fprintf(stderr, "brimwold: unknown argument '%s'\n", a.c_str());
      PrintUsage();
      return 2;
    }
  }
  // A headless run gets no window and no GL backend, so there would be no picture to take.
  if (!options.screenshot.empty() && options.headless) {
    std::fprintf(stderr, "brimwold: --screenshot needs the window; leave out --headless\n");
    return 2;
  }
  if (!options.icons.empty() && (options.headless || !options.dev)) {
    std::fprintf(stderr, "brimwold: --icons needs --dev and the window\n");
    return 2;
  }

  const engine::DataFolders folders = engine::DataFolders::ResolveForProcess(args);
  // The preferences live in the writable folder, so the folders have to be resolved first.
  engine::Prefs prefs(folders.writable / engine::Prefs::kFileName);
  prefs.Load();

  // Declared before the runtime: the canvases, which the runtime's objects hold, use it to the end.
  std::unique_ptr<engine::UiContext> ui;
  // Read once: every visit to the tavern scene shows its props and walls from it.
  engine::ModelLibrary models;
  // Destroyed before ui and models above, but after services and the other locals below.
  engine::Runtime runtime;
  GameServices services;
  services.random = &runtime.random();
  services.prefs = &prefs;
  services.folders = folders;
  services.runtime = &runtime;
  services.systemLanguage = engine::SystemLanguage();
  services.applyQualityLevel = [&runtime](int level) {
    runtime.renderScene().quality().SetQualityLevel(level);
  };
  // Clips, mixer, models and ui are filled in further down, so nothing that runs before then may
  // count on them. Each return from here on first installs null, because services is a local that
  // ends with main.
  GameServices::Install(&services);

  engine::AudioClipLibrary clips;
  clips.Load(folders.readOnly / "sounds");
  if (options.makeSoundsAtStart) clips.MakeAllNow();
  engine::AudioMixer mixer;
  services.clips = &clips;
  services.mixer = &mixer;
  models.LoadFolder(folders.readOnly / "models");  // a file it cannot read is logged and left out
  services.models = &models;

  PublisherPlatform publisher(options.simAds ? PublisherPlatform::Ads::Simulated
                                             : PublisherPlatform::Ads::None);
  publisher.Install(runtime);
  ADMgr::CreateHubObject(runtime);

  // The window opens at the saved resolution, else as a 1280x720 window.
  std::unique_ptr<engine::SdlWindow> window;
  // Declared after the window it draws on, so that it is also destroyed before it.
  std::unique_ptr<engine::DevOverlay> overlay;
  if (!options.headless) {
    engine::WindowOptions windowOptions;
    // Every screen is laid out to fit 1024x768 and 1280x720; below those its texts grow too small.
    windowOptions.minimumWidth = 1024;
    windowOptions.minimumHeight = 720;
    if (!options.icons.empty()) {
      // The screenshot tool cuts its squares from a full HD screen.
      windowOptions.width = 1920;
      windowOptions.height = 1080;
    }
    runtime.screen().SetResolution(windowOptions.width, windowOptions.height, false);
    // An icon run ignores the saved resolution, to keep the full HD size set above.
    const bool saved = prefs.HasKey(SettingsModel::PrefsKey) && options.icons.empty();
    const SettingsModel& settings = *SettingsModel::I();
    // Both sides must be above zero; otherwise the size in windowOptions stands.
    if (saved && settings.ChosenResolutionWidth > 0 && settings.ChosenResolutionHeight > 0) {
      windowOptions.width = settings.ChosenResolutionWidth;
      windowOptions.height = settings.ChosenResolutionHeight;
      windowOptions.fullScreen = settings.IsFullscreen;
      // Told to the screen before the window is built, since SdlWindow is constructed from that
      // screen.
      runtime.screen().SetResolution(windowOptions.width, windowOptions.height, windowOptions.fullScreen,
                                     settings.ChosenRefreshRate);
    }
    try {
      window = std::make_unique<engine::SdlWindow>(runtime.screen(), windowOptions);
      auto backend = std::make_unique<engine::GlRenderBackend>(*window);
      // Has to come before the move on the next line, which leaves backend empty. The overlay's
      // reference stays good, because the move hands over the pointer and not the object.
      if (options.dev) overlay = std::make_unique<engine::DevOverlay>(runtime, *backend, *window);
      runtime.SetRenderBackend(std::move(backend));
    } catch (const std::exception& e) {
      std::fprintf(stderr,
                   "brimwold: cannot open the game window: %s.\n"
                   "Run 'brimwold --headless' to run the game without a window.\n",
                   e.what());
      GameServices::Install(nullptr);
      return 1;
    }
    // Comes before the chosen quality level is read, so that any change it makes to that level is
    // the one applied.
    SettingsModel::I()->StartLowOnSoftwareRenderer(window->softwareRenderer());
    runtime.renderScene().quality().SetQualityLevel(settings.ChosenQualityLevel);

    // The input backend pumps every SDL event, the window's too; headless runs keep the null ones.
    auto input = std::make_unique<engine::SdlInputBackend>();
    input->set_windowSize(runtime.screen().width(), runtime.screen().height());
    // Holds the window variable by reference, so it is good until window.reset() near the end of
    // main.
    input->onWindowResized = [&window](int, int) { window->OnResized(); };
    input->onQuitRequested = [&runtime] { runtime.Quit(); };
    runtime.SetInputBackend(std::move(input));

    std::string why;
    // Open gives null and a reason when there is no sound to be had; the game then goes on without
    // this backend.
    if (auto audio = engine::SdlMixerAudioBackend::Open(&why)) {
      audio->Preload(clips);
      runtime.SetAudioBackend(std::move(audio));
    } else {
      engine::Log::Warning("No sound: " + why);
    }
  }

  // The game starts at the consent panel, which goes on to the boot and the main menu once accepted.
  try {
    ui = std::make_unique<engine::UiContext>(folders.readOnly);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "brimwold: cannot read the interface data: %s\n", e.what());
    GameServices::Install(nullptr);
    return 1;
  }
  if (!options.headless) {
    // Null without --dev, in which case the hook says that the overlay does not want the pointer.
    engine::DevOverlay* dev = overlay.get();
    engine::ConnectUiToSdl(*ui, runtime.inputBackend(), [dev] { return dev && dev->wantsPointer(); });
  }
  // Set before the scenes are registered and the first one is loaded, so that they find the
  // interface in the services.
  services.ui = ui.get();
  RegisterScenes(runtime);
  std::optional<DevTools> devTools;
  if (options.dev) {
    engine::DevOverlay* dev = overlay.get();
    DevTools::Hooks hooks;
    // With --dev and --headless together there is no overlay: the tools are still created, but
    // without the log viewer hook and the panels.
    if (dev) hooks.openLogViewer = [dev] { dev->ShowLog(); };
    hooks.iconFolder = options.icons;
    hooks.quitAfterIcons = !options.icons.empty();
    devTools.emplace(runtime, std::move(hooks));
    if (dev) {
      dev->AddPanel("Path cells", [&runtime] {
        // Looked up on each call instead of being kept, because neither exists outside the tavern
        // and a scene change may replace them.
        PathCellsView* view = runtime.FindObjectOfType<PathCellsView>();
        PathfindingMaster* master = PathfindingMaster::I;
        if (!view || !master) {
          ImGui::TextUnformatted("Only in the tavern.");
          return;
        }
        ImGui::Checkbox("Show the cells", &view->shown);
        // Storeys count from 0, so six grids give 0 to 5; the max keeps the range valid when there
        // are no grids yet.
        ImGui::SliderInt("Storey", &master->levelToDrawGizmo, 0, std::max(0, master->GridCount() - 1));
      });
      dev->AddPanel("Scenes", [&runtime] {
        if (ImGui::Button("Research-tree editor")) runtime.scenes().LoadScene(kTechTreeEditorSceneName);
        ImGui::SameLine();
        if (ImGui::Button("Icon studio")) runtime.scenes().LoadScene(kIconStudioSceneName);
        ImGui::SameLine();
        if (ImGui::Button("Tool clients")) runtime.scenes().LoadScene(kToolClientsSceneName);
        ImGui::SameLine();
        if (ImGui::Button("Main menu")) runtime.scenes().LoadScene(SceneIndices::MainMenu);
      });
    }
  }
  // An icon run goes straight to the studio, past the consent panel, and ends once the icons are
  // done.
  if (options.icons.empty())
    runtime.LoadSceneNow(SceneIndices::Consent);
  else
    runtime.LoadSceneNow(kIconStudioSceneName);

  const bool screenshot = !options.screenshot.empty();
  // Without a positive --frames the first frame is the one captured.
  const std::int64_t screenshotFrame = options.frames > 0 ? options.frames : 1;
  bool screenshotWritten = false;
  if (screenshot) {
    auto& shot = runtime.CreateObject("Screenshot").AddComponent<ScreenshotAtFrame>();
    shot.path = options.screenshot;
    shot.frame = screenshotFrame;
    shot.written = &screenshotWritten;
    runtime.DontDestroyOnLoad(shot.object());  // the game goes through several scenes first
  }

  engine::LoopOptions loop;
  if (options.headless || screenshot) {
    // Fixed steps: the same frames every run.
    loop.fixedDelta = 1.0 / 60.0;
    // A given --frames wins. Otherwise a screenshot run lasts up to its one frame and a plain
    // headless run 10 frames, so it ends by itself.
    loop.maxFrames = options.frames >= 0 ? options.frames : (screenshot ? screenshotFrame : 10);
  } else {
    // Real time, aimed at 60 frames a second. Without --frames the limit passed on is -1, and the
    // game runs until something quits it.
    runtime.time().set_targetFrameRate(60);
    loop.maxFrames = options.frames;
  }
  const std::int64_t ran = engine::RunFrameLoop(runtime, loop);
  const bool shotWritten = !screenshot || screenshotWritten;
  // Comes before the overlay goes, because the pointer hook given to ConnectUiToSdl holds a raw
  // pointer to it.
  if (ui) engine::DisconnectUiFromSdl(*ui);
  // Taken down from the top: the overlay refers to both backend and window, and the GL backend was
  // built on the window. Putting a null backend in its place lets the GL one go while the window
  // still exists.
  overlay.reset();
  runtime.SetRenderBackend(std::make_unique<engine::NullRenderBackend>());
  window.reset();
  GameServices::Install(nullptr);
  prefs.Save();
  if (options.headless) std::printf("Brimwold: ran %lld frames, exiting.\n", static_cast<long long>(ran));
  // One logged error is enough to fail the run, which lets a script judge a headless run by its
  // exit code. Without --screenshot, shotWritten is true from the start.
  return engine::Log::ErrorCount() == 0 && shotWritten ? 0 : 1;
}
