/*
 * Connects a UiContext to SDL for each test and checks both ends: what the interface asks for is
 * read back through SDL's own calls, and what SDL holds is read back through the interface. SetUp
 * starts video first, then the backend, then the context, and joins them last; TearDown undoes the
 * link before the backend and video go.
 */
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/sdl/SdlInputBackend.h"
#include "engine/platform/sdl/SdlUiHooks.h"
#include "engine/ui/UiContext.h"

namespace engine {
namespace {

std::filesystem::path DataFolder() {
  const char* env = std::getenv("BRIMWOLD_TEST_DATA");
  return env ? std::filesystem::path(env) : std::filesystem::path("data");
}

// The interface's text-input requests and clipboard through SDL, with SDL's dummy video driver.
class SdlUiHooksTest : public ::testing::Test {
 protected:
  // SDL reads this variable when video starts, so it has to be set before any SetUp runs.
  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    backend = std::make_unique<SdlInputBackend>(SdlInputBackend::Options{false});
    ui = std::make_unique<UiContext>(DataFolder());
    // The lambda reads the field at each call, so a test can flip it after connecting.
    ConnectUiToSdl(*ui, *backend, [this] { return overlayHasPointer; });
  }
  void TearDown() override {
    // The context outlives the backend here, so the link is cut while both exist. A test may have
    // disconnected already.
    DisconnectUiFromSdl(*ui);
    backend.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  std::unique_ptr<SdlInputBackend> backend;
  std::unique_ptr<UiContext> ui;
  bool overlayHasPointer = false;
};

TEST_F(SdlUiHooksTest, TypedTextIsOnOnlyWhileAFieldAsks) {
  EXPECT_FALSE(SDL_IsTextInputActive()) << "video starts with text input on; the backend turns it off";
  ui->startTextInput(Rect(100, 50, 300, 40));
  EXPECT_TRUE(SDL_IsTextInputActive());
  ui->stopTextInput();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlUiHooksTest, CopyAndPasteGoThroughTheSystemClipboard) {
  // The letters take two, four and three bytes in UTF-8.
  ui->setClipboard("Пиво 🍺 酒");
  EXPECT_EQ(ui->getClipboard(), "Пиво 🍺 酒");
  SDL_SetClipboardText("from another program");
  EXPECT_EQ(ui->getClipboard(), "from another program");

  // Disconnected, the interface keeps a clipboard of its own again.
  DisconnectUiFromSdl(*ui);
  ui->setClipboard("kept here");
  EXPECT_EQ(ui->getClipboard(), "kept here");
  // SDL hands over a copy that the caller must release with SDL_free.
  char* system = SDL_GetClipboardText();
  EXPECT_STREQ(system, "from another program");
  SDL_free(system);
}

TEST_F(SdlUiHooksTest, TheOverlaysHoldOnThePointerReachesTheInterface) {
  ASSERT_TRUE(ui->pointerTaken);
  EXPECT_FALSE(ui->pointerTaken());
  overlayHasPointer = true;
  EXPECT_TRUE(ui->pointerTaken());
}

}  // namespace
}  // namespace engine
