#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {
class Material;
class MeshRenderer;
class Object;
struct Image2D;
}  // namespace engine
class ModularCharacterRandomizer;

// Icons for the shops and portraits, taken in a developer scene where a staff model, props or a
// dressed character stand before the camera: R photographs every look of the staff model, T every
// prop under propsParent, Y a character dressed from a random seed. Each picture is a fixed square
// of the drawn screen, written as a PNG under the writable data folder's icon folders.
class ScreenshotTaker : public engine::Component {
 public:
  struct Capture {
    int left, bottom, width, height;  // screen pixels, origin at the lower left corner
    const char* folder;
  };
  static constexpr Capture Portrait{256, 142, 256, 256, "Staff"};
  static constexpr Capture Prop{704, 284, 512, 512, "Props"};

  engine::Handle<engine::MeshRenderer> meshRenderer;
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::string namePrefix;
  engine::Handle<engine::Object> propsParent;
  engine::Handle<ModularCharacterRandomizer> modularCharacter;

  // The icons are taken from the next drawn frame; false once a write has failed.
  void TakeScreenshotForPortrait(const std::string& name);
  void TakeScreenshotForProp(const std::string& name);
  static std::string GetPath(const std::string& name, const std::string& folder);

  // What R and T start, for a tool that photographs without keys.
  engine::RoutineHandle PhotographLooks();
  engine::RoutineHandle PhotographProps();

  // How many pictures are still waiting for their frame.
  int pendingCaptures() const { return pending_; }

 protected:
  void Update() override;

 private:
  engine::Routine Help();
  engine::Routine HelpForProps();
  engine::Routine HelpForModularCharacter(int seed);
  // Asks for the next frame's picture; *failed is set when its file cannot be written.
  void TakeScreenshot(const std::string& name, const Capture& capture, std::shared_ptr<bool> failed);
  // Waits until the capture asked for last has been written (or has failed).
  engine::WaitUntil Written() const;

  int pending_ = 0;
  std::shared_ptr<bool> lastFailed_;
};
