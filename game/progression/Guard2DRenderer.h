#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/figure/Figure.h"
#include "game/core/TavernData.h"

namespace engine {
class Camera;
class Light;
class Object;
class RenderTexture;
}  // namespace engine

// Draws a guard's figure for the guard tiles and the guard screen, far below the tavern where no
// other camera looks. Its camera renders on demand only: each look given is drawn once.
class Guard2DRenderer : public engine::Component {
 public:
  static constexpr int TextureSize = 256;
  // The scene's one renderer, none before it is made and after it is gone.
  static Guard2DRenderer* I;

  engine::Handle<engine::Object> renderGroup;
  std::shared_ptr<engine::RenderTexture> renderTexture;
  engine::Handle<engine::Figure> modularCharacter;
  engine::Handle<engine::Camera> renderCamera;
  // On only while the camera draws, so that it takes no light of the tavern's.
  engine::Handle<engine::Light> renderLight;

  // Makes the renderer with its camera and light under a new object of the scene.
  static Guard2DRenderer& Create(engine::Runtime& runtime);
  // The figure's looks for a guard: its face from its BodyId, wearing its equipment.
  static engine::FigureLooks LooksOf(const TavernData::GuardInfo& guardInfo);

  // Gives the model the guard's look and draws it into a new texture of its own.
  std::shared_ptr<engine::RenderTexture> RenderToTexture(const TavernData::GuardInfo& guardInfo);
  // Gives the model the guard's look, drawn into renderTexture.
  void SetModularCharacterInfo(const TavernData::GuardInfo& guardInfo);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void RenderInto(const std::shared_ptr<engine::RenderTexture>& target);

  engine::FigureKit kit_;
};
