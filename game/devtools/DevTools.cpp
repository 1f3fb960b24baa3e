/*
 * The constructor registers the developer scenes under their names, subscribes to scene loads and,
 * if asked, makes the command link. From then on the load handler does the work: it passes the
 * hooks on to the icon studio or the test client, or adds the cheat keys and the path-cell view to
 * the tavern.
 */
#include "game/devtools/DevTools.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/core/shell/SceneIndices.h"
#include "game/devtools/CheatCodes.h"
#include "game/devtools/CommandLink.h"
#include "game/devtools/IconStudio.h"
#include "game/devtools/PathCellsView.h"
#include "game/devtools/TechTreeEditorScene.h"
#include "game/devtools/ToolClientsScene.h"

DevTools::DevTools(engine::Runtime& runtime, Hooks hooks) : runtime_(runtime), hooks_(std::move(hooks)) {
  runtime_.scenes().Register(-1, kTechTreeEditorSceneName, BuildTechTreeEditorScene);
  runtime_.scenes().Register(-1, kIconStudioSceneName, BuildIconStudioScene);
  runtime_.scenes().Register(-1, kToolClientsSceneName, BuildToolClientsScene);
  sceneLoaded_ =
      runtime_.scenes().sceneLoaded.Subscribe([this](const engine::Scene& s) { OnSceneLoaded(s); });
  if (hooks_.commandLink) {
    engine::Object& link = runtime_.CreateObject("CommandLink");
    // The port has to be in place before the link starts, since it connects from there.
    link.AddComponent<CommandEngineCore>().port = hooks_.commandLinkPort;
    runtime_.DontDestroyOnLoad(link);
  }
}

void DevTools::OnSceneLoaded(const engine::Scene& scene) {
  if (scene.name == kIconStudioSceneName) {
    if (IconStudio* studio = runtime_.FindObjectOfType<IconStudio>()) {
      studio->outputFolder = hooks_.iconFolder;
      studio->quitWhenDone = hooks_.quitAfterIcons;
    }
    return;
  }
  if (scene.name == kToolClientsSceneName) {
    if (ClientFTP* client = runtime_.FindObjectOfType<ClientFTP>()) client->port = hooks_.commandLinkPort;
    return;
  }
  if (scene.buildIndex != SceneIndices::Tavern) return;
  // Made anew on each load of the tavern and, unlike the link, not marked to outlive the scene.
  engine::Object& tools = runtime_.CreateObject("DevTools");
  tools.AddComponent<CheatCodes>().openLogViewer = hooks_.openLogViewer;
  tools.AddComponent<PathCellsView>();
}
