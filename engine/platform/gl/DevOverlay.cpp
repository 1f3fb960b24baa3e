/*
 * Shows a Dear ImGui window over the game with frame times, render statistics, added panels and
 * the log. The constructor sets up ImGui, takes over the records logged so far, then registers a
 * log listener and hands Draw to the backend, which calls it through its overlay slot. Draw feeds
 * ImGui the window size, time and pointer, builds the window and submits it. The listener and Draw
 * share records_ under logMutex_.
 */
#include "engine/platform/gl/DevOverlay.h"

#include <algorithm>
#include <cstdio>

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/RenderScene.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/render/gl/SdlWindow.h"

namespace engine {

namespace {

// Error, Exception and Assert share one red. With no default label a compiler can warn about a
// LogType without a case; the return after the switch serves Log and values outside the enum.
ImVec4 LogColor(LogType type) {
  switch (type) {
    case LogType::Error:
    case LogType::Exception:
    case LogType::Assert:
      return ImVec4(1.0f, 0.45f, 0.4f, 1.0f);
    case LogType::Warning:
      return ImVec4(1.0f, 0.85f, 0.4f, 1.0f);
    case LogType::Debug:
      return ImVec4(0.65f, 0.65f, 0.7f, 1.0f);
    case LogType::Log:
      break;
  }
  return ImVec4(0.9f, 0.9f, 0.9f, 1.0f);
}

}  // namespace

DevOverlay::DevOverlay(Runtime& runtime, GlRenderBackend& backend, SdlWindow& window)
    : runtime_(runtime), backend_(backend), window_(window) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the game
  io.BackendPlatformName = "brimwold";
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.92f;
  ImGui_ImplOpenGL3_Init("#version 330 core");
  for (LogRecord& r : Log::Records()) {
    records_.push_back(std::move(r));
    if (records_.size() > kKeptRecords) records_.pop_front();
  }
  // The lock pairs with the one in Draw, so the deque can't change under the loop that prints it,
  // even if a record comes from another thread.
  logListener_ = Log::AddListener([this](const LogRecord& record) {
    std::lock_guard lock(logMutex_);
    records_.push_back(record);
    while (records_.size() > kKeptRecords)
      records_.pop_front();
  });
  backend_.SetOverlay([this] { Draw(); });
}

DevOverlay::~DevOverlay() {
  // Both callbacks capture this, so they are detached before anything they use goes away. The
  // OpenGL part of ImGui then shuts down while its context still exists.
  backend_.SetOverlay(nullptr);
  Log::RemoveListener(logListener_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
}

// Panels appear in the order added, between the Rendering and Log sections. Whatever the callback
// captures must stay valid as long as the overlay can draw.
void DevOverlay::AddPanel(std::string title, std::function<void()> draw) {
  panels_.push_back({std::move(title), std::move(draw)});
}

void DevOverlay::Draw() {
  ImGuiIO& io = ImGui::GetIO();
  const float width = static_cast<float>(window_.drawableWidth());
  const float height = static_cast<float>(window_.drawableHeight());
  io.DisplaySize = ImVec2(width, height);
  const float dt = runtime_.time().unscaledDeltaTime();
  // ImGui needs a time step above zero, so a frame without elapsed time counts as 1/60 s.
  io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
  // The game's pointer has its origin at the bottom left; ImGui's at the top left.
  const Input& input = runtime_.input();
  const Vec3 mouse = input.mousePosition();
  // At a height of 720, a pointer at y = 700 becomes 20.
  io.MousePos = ImVec2(mouse.x, height - mouse.y);
  for (int b = 0; b < 3; ++b)
    io.MouseDown[b] = input.GetMouseButton(b);
  const Vec2 wheel = input.mouseScrollDelta();
  io.MouseWheelH = wheel.x;
  io.MouseWheel = wheel.y;

  // A ring of milliseconds: a step of 0.016 s is stored as 16, and frame 120 overwrites slot 0.
  frameTimes_[frameIndex_ % kHistory] = dt * 1000.0f;
  ++frameIndex_;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  // The pivot (1, 0) places the window's top right corner, so at a width of 1280 its right edge
  // starts at 1270. FirstUseEver leaves the window where the user later drags it.
  ImGui::SetNextWindowPos(ImVec2(width - 10.0f, 10.0f), ImGuiCond_FirstUseEver, ImVec2(1.0f, 0.0f));
  ImGui::SetNextWindowSize(ImVec2(430.0f, 520.0f), ImGuiCond_FirstUseEver);
  if (showLog_) ImGui::SetNextWindowCollapsed(false);
  if (ImGui::Begin("Developer")) {
    float total = 0.0f, worst = 0.0f;
    // Until the ring has filled, only the slots written so far count towards the mean.
    const std::size_t n = std::min(frameIndex_, kHistory);
    for (std::size_t i = 0; i < n; ++i) {
      total += frameTimes_[i];
      worst = std::max(worst, frameTimes_[i]);
    }
    const float mean = n ? total / static_cast<float>(n) : 0.0f;
    ImGui::Text("Frame %.2f ms (%.0f fps), worst %.2f ms", mean, mean > 0 ? 1000.0f / mean : 0.0f, worst);
    // The offset is the next slot to be overwritten, which is the oldest once the ring is full, so
    // the plot runs from old to new. Its top is 33 ms, or the worst frame if that took longer.
    ImGui::PlotLines("##frames", frameTimes_.data(), static_cast<int>(kHistory),
                     static_cast<int>(frameIndex_ % kHistory), nullptr, 0.0f, std::max(33.0f, worst),
                     ImVec2(-1, 50));

    if (ImGui::CollapsingHeader("Rendering", ImGuiTreeNodeFlags_DefaultOpen)) {
      const RenderStats& s = backend_.stats();
      ImGui::Text("Draw calls %d (cameras %d)", s.drawCalls, s.views);
      ImGui::Text("  opaque %d, transparent %d, shadows %d", s.opaqueDrawCalls, s.transparentDrawCalls,
                  s.shadowDrawCalls);
      ImGui::Text("  lines %d, interface %d, resolve %d", s.lineDrawCalls, s.uiDrawCalls, s.postDrawCalls);
      ImGui::Text("Instances %lld, renderers %zu, batches %zu", s.instances,
                  runtime_.renderScene().rendererCount(), runtime_.renderScene().batches().size());
      ImGui::Text("Point lights %d, sun %s, shadows %s", s.pointLights, s.sun ? "on" : "off",
                  s.shadows ? "on" : "off");
      ImGui::Text("Objects %zu, screen %dx%d", runtime_.objectCount(), window_.drawableWidth(),
                  window_.drawableHeight());
    }
    for (const Panel& panel : panels_) {
      if (ImGui::CollapsingHeader(panel.title.c_str())) panel.draw();
    }
    if (showLog_) ImGui::SetNextItemOpen(true);
    // Cleared only here, so one request unfolds both the window above and the log header.
    showLog_ = false;
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
      ImGui::BeginChild("log", ImVec2(0, 0), true);
      {
        // Held only while the records are printed. Panels run outside it, so a panel may log
        // without locking the mutex twice.
        std::lock_guard lock(logMutex_);
        for (const LogRecord& r : records_)
          ImGui::TextColored(LogColor(r.type), "%s", r.message.c_str());
      }
      // Follows new records only while the view is already at the bottom; a reader who scrolled up
      // stays in place.
      if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
      ImGui::EndChild();
    }
  }
  // ImGui requires End after every Begin, even one that returned false.
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  wantsPointer_ = io.WantCaptureMouse;
}

}  // namespace engine
