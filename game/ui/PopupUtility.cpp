#include "game/ui/PopupUtility.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <thread>

#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/io/Format.h"
#include "game/core/AllSavableModels.h"
#include "game/core/GameDate.h"
#include "game/core/LocalizationModel.h"
#include "game/publisher/ButtonPanel.h"
#include "game/publisher/PublisherPlatform.h"
#include "game/ui/GuestsCounterController.h"
#include "game/ui/PopupOpener.h"
#include "game/ui/PopupTemplates.h"
#include "game/ui/SmallPopups.h"
#include "game/ui/SummaryPopup.h"

extern char** environ;

namespace {

// A screen whose template is not registered yet opens nothing and says so.
bool TemplateReady(const engine::Prefab& prefab) {
  if (prefab.build) return true;
  engine::Log::Warning("PopupUtility: no template for " + prefab.name + " yet");
  return false;
}

Popup* OpenAtOnce(const engine::Prefab& prefab) {
  PopupOpener* opener = PopupOpener::I;
  if (!opener || !TemplateReady(prefab)) return nullptr;
  return opener->OpenPopup(prefab);
}

// At once, or through the when-free scheduler.
void OpenWhenAsked(bool shouldOpenInstantly, std::function<void()> open) {
  if (shouldOpenInstantly) {
    open();
  } else if (PopupOpener* opener = PopupOpener::I) {
    opener->SchedulePopupOpen(std::move(open));
  }
}

// How the system's link opener ended, told from the thread that waits for it.
enum class LinkLaunch { Running, Opened, Failed };

void TellNoBrowser(const std::string& link) {
  engine::Log::Warning("PopupUtility: no browser could be started");
  PopupUtility::OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                                 engine::Format(LocalizationModel::GetText("messagePopup_noBrowser"), link),
                                 true);
}

// The opener's answer reaches the player on the main thread, whenever the opener ends (some wait for
// the browser they started); the watch ends with the scene. A lambda, not a free function: clang 14
// cannot assemble a free coroutine under the fuzz targets' instrumentation.
const auto kWatchLinkLaunch = [](std::shared_ptr<std::atomic<LinkLaunch>> launch,
                                 std::string link) -> engine::Routine {
  while (launch->load() == LinkLaunch::Running)
    co_await engine::WaitForSecondsRealtime{0.1f};
  if (launch->load() == LinkLaunch::Failed) TellNoBrowser(link);
};

void OpenLink(std::string_view link) {
  if (!link.starts_with("https://")) {
    engine::Log::Warning("PopupUtility: only https links are opened");
    return;
  }
  std::string url(link);
  char opener[] = "xdg-open";
  char* argv[] = {opener, url.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    TellNoBrowser(url);
    return;
  }
  auto launch = std::make_shared<std::atomic<LinkLaunch>>(LinkLaunch::Running);
  // Reaped aside, so the opener leaves no zombie behind; its exit status says whether a browser took
  // the link.
  std::thread([pid, launch] {
    int status = 0;
    const bool opened = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    launch->store(opened ? LinkLaunch::Opened : LinkLaunch::Failed);
  }).detach();
  if (PopupOpener* popups = PopupOpener::I) popups->StartRoutine(kWatchLinkLaunch(launch, url));
}

}  // namespace

void PopupUtility::OpenMessagePopup(const std::string& title, const std::string& message,
                                    bool shouldOpenInstantly) {
  // Set at once, also when the popup waits its turn.
  GameDate::IsOpenMessage = true;
  OpenWhenAsked(shouldOpenInstantly, [title, message] {
    if (auto* popup = dynamic_cast<MessagePopup*>(OpenAtOnce(PopupTemplates::MessagePopup()))) {
      popup->Setup(title, message);
    }
  });
}

void PopupUtility::OpenNotEnoughMoneyPopup() {
  // Beside the message, a video for coins, where a video can come.
  if (engine::Object* coins = ButtonPanel::AddMoney.get())
    coins->SetActive(PublisherPlatform::Current().hasAdNetwork());
  OpenMessagePopup(LocalizationModel::GetText("messagePopup_notEnoughTitle"),
                   LocalizationModel::GetText("messagePopup_notEnoughMoney"), true);
}

void PopupUtility::OpenSummaryPopup(std::vector<DayFinancialData> dataList, int tabToOpen, int customerId,
                                    bool shouldOpenInstantly) {
  OpenWhenAsked(shouldOpenInstantly, [dataList = std::move(dataList), tabToOpen, customerId] {
    if (auto* popup = dynamic_cast<SummaryPopup*>(OpenAtOnce(PopupTemplates::SummaryPopup()))) {
      popup->Setup(dataList, tabToOpen, customerId);
    }
  });
}

// The save, settings, pause, name, bar and kitchen screens open through their own files (game/core,
// game/characters), which set them up.

// The hotel screens' openers are defined with the screens, in game/progression/HotelScreens.cpp.

// The party screens' openers are defined with the screens, in game/ui/EventPopups.cpp.

// The staff screens' openers (staff, hire, employee and band booking) are defined with the screens,
// in game/staff/StaffPopupOpeners.cpp.

// The guard screens' openers are defined with the screens, in game/progression/GuardScreenTemplates.cpp.

// The quests screen's opener is defined with the screen, in game/progression/QuestScreenTemplates.cpp.

// The research screen's opener is defined with the screen, in game/progression/TechTreeScreenTemplates.cpp.

// The adventure screens' openers are defined with the screens, in game/progression/AdventureScreens.cpp.

Popup* PopupUtility::OpenGuestsPerDayInfoPopup() {
  Popup* opened = OpenAtOnce(PopupTemplates::GuestsPerDayInfoPopup());
  if (auto* popup = dynamic_cast<GuestsPerDayInfoPopup*>(opened)) popup->Setup();
  return opened;
}

Popup* PopupUtility::OpenAutoRefillPopup() {
  return OpenAtOnce(PopupTemplates::AutoRefillPopup());
}

Popup* PopupUtility::OpenHelpPopup() {
  return OpenAtOnce(PopupTemplates::HelpPopup());
}

AreYouSurePopup* PopupUtility::OpenWatchVideoPopup(std::string_view questionKey, std::function<void()> onYes,
                                                   std::function<void()> onNo) {
  if (!PublisherPlatform::Current().hasAdNetwork()) {
    OpenNoVideoPopup();
    return nullptr;
  }
  auto* dialog = dynamic_cast<AreYouSurePopup*>(OpenAtOnce(PopupTemplates::AreYouSurePopup()));
  if (dialog) dialog->Setup(LocalizationModel::GetText(questionKey), std::move(onYes), std::move(onNo));
  return dialog;
}

void PopupUtility::OpenNoVideoPopup() {
  OpenMessagePopup(LocalizationModel::GetText("messagePopup_infoTitle"),
                   LocalizationModel::GetText("watchVideo_noVideo"), true);
}

void PopupUtility::OpenDiscord() {
  OpenLink(DiscordLink);
}

void PopupUtility::OpenQQ() {
  OpenLink(QQLink);
}

void PopupUtility::OpenPage(std::string_view link) {
  OpenLink(link);
}
