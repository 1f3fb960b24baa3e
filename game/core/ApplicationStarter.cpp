/*
 * Sets up what has to outlive a scene change, namely the audio objects, the catalogue and the
 * chosen language, and then leaves for the main menu.
 */
#include "game/core/ApplicationStarter.h"

#include "engine/core/Runtime.h"
#include "game/core/HotelSettings.h"
#include "game/core/SceneIndices.h"
#include "game/core/SettingsModel.h"
#include "game/core/VisualSettings.h"
#include "game/ui/LocalizationModel.h"

void ApplicationStarter::Awake() {
  // The scene load in Start would otherwise destroy this object.
  if (engine::Object* o = backgroundMusic.get()) runtime().DontDestroyOnLoad(*o);
  if (engine::Object* o = soundManager.get()) runtime().DontDestroyOnLoad(*o);
  // The catalogue and its hotel settings are loaded once for the whole run.
  (void)VisualSettings::I()->hotelSettings();
  LocalizationModel::I()->Language = SettingsModel::I()->ChosenLanguage;
}

void ApplicationStarter::Start() {
  runtime().scenes().LoadScene(SceneIndices::MainMenuName);
}
