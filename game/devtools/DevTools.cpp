#include "game/devtools/DevTools.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/core/shell/SceneIndices.h"
#include "game/devtools/CheatCodes.h"
#include "game/devtools/CommandLink.h"
#include "game/devtools/PathCellsView.h"
#include "game/devtools/TechTreeEditorScene.h"

DevTools::DevTools(engine::Runtime& runtime, Hooks hooks) : runtime_(runtime), hooks_(std::move(hooks)) {
  runtime_.scenes().Register(-1, kTechTreeEditorSceneName, BuildTechTreeEditorScene);
  sceneLoaded_ =
      runtime_.scenes().sceneLoaded.Subscribe([this](const engine::Scene& s) { OnSceneLoaded(s); });
  if (hooks_.commandLink) {
    engine::Object& link = runtime_.CreateObject("CommandLink");
    link.AddComponent<CommandEngineCore>().port = hooks_.commandLinkPort;
    runtime_.DontDestroyOnLoad(link);
  }
}

void DevTools::OnSceneLoaded(const engine::Scene& scene) {
  if (scene.buildIndex != SceneIndices::Tavern) return;
  engine::Object& tools = runtime_.CreateObject("DevTools");
  tools.AddComponent<CheatCodes>().openLogViewer = hooks_.openLogViewer;
  tools.AddComponent<PathCellsView>();
}
