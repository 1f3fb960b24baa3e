#include "game/core/shell/ApplicationStarter.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/core/DataFileError.h"
#include "game/core/HotelSettings.h"
#include "game/core/LocalizationModel.h"
#include "game/core/SettingsModel.h"
#include "game/core/VisualSettings.h"
#include "game/core/shell/SceneIndices.h"

void ApplicationStarter::Awake() {
  if (engine::Object* o = backgroundMusic.get()) runtime().DontDestroyOnLoad(*o);
  if (engine::Object* o = soundManager.get()) runtime().DontDestroyOnLoad(*o);
  LocalizationModel::I()->Language = SettingsModel::I()->ChosenLanguage;
  // The catalogue and its hotel settings are loaded once for the whole run. A broken one stops
  // every game, and the menu says so when one is asked for.
  try {
    (void)VisualSettings::I()->hotelSettings();
  } catch (const DataFileError& e) {
    engine::Log::Error(e.what());
  }
}

void ApplicationStarter::Start() {
  runtime().scenes().LoadScene(SceneIndices::MainMenuName);
}
