#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/render/figure/Figure.h"

namespace engine {
class Camera;
struct Image2D;
class ModelLibrary;
class Object;
class Runtime;
}  // namespace engine
class ScreenshotTaker;

// The developer scene that makes the shops' and portraits' icons with the screenshot tool: every
// catalogue prop (the hotel's too) and barrel that has a model, alone and framed, then every staff role's
// looks and every adventurer's, head and shoulders. The tool writes its full-size captures; the studio then
// writes each one at icon size into outputFolder under the sprite's own path
// ("icons/props/simpleBench.png"), props on a clear backdrop, portraits on their own.
inline constexpr const char* kIconStudioSceneName = "IconStudio";
void BuildIconStudioScene(engine::Runtime& runtime);

class IconStudio : public engine::Component {
 public:
  static constexpr int IconPixels = 128;

  struct Shot {
    std::string sprite;   // the sprite the icon stands for
    std::string file;     // under outputFolder
    std::string model;    // props: the model drawn
    std::string capture;  // the screenshot tool's name for it
    bool portrait = false;
    engine::FigureLooks looks;  // portraits
  };

  // Empty: only the screenshot tool's own files are written.
  std::filesystem::path outputFolder;
  // Non-empty: only the shots of these sprites.
  std::vector<std::string> onlySprites;
  bool quitWhenDone = false;

  // Every shot the catalogue and the staff settings ask for, props first.
  static std::vector<Shot> AllShots();
  // The capture made small: each icon pixel is the mean of the capture's pixels it covers, and with
  // keyBackdrop the backdrop's colour (the capture's upper right corner) becomes transparent, partly at
  // edges.
  static engine::Image2D Shrink(const engine::Image2D& capture, int size, bool keyBackdrop);

  IconStudio();
  ~IconStudio() override;

  bool done() const { return done_; }
  int written() const { return written_; }

 protected:
  void Start() override;

 private:
  engine::Routine Run();
  void PoseCameraForProps();
  void PoseCameraForPortraits();
  void WriteIcon(const Shot& shot);

  std::vector<Shot> shots_;
  engine::Handle<engine::Camera> camera_;
  engine::Handle<ScreenshotTaker> taker_;
  engine::Handle<engine::Object> props_;
  engine::RoutineHandle propsRoutine_;
  engine::FigureKit kit_;
  std::unique_ptr<engine::ModelLibrary> ownModels_;  // when the run has no shared one
  bool done_ = false;
  int written_ = 0;
};
