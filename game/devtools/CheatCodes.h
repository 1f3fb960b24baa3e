#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"

// Developer shortcuts in the tavern scene: function keys that change the current tavern's models,
// F2 for their list in a message popup and F3 for the log viewer. Every key needs Left Shift held
// while SettingsModel::RequireLeftShift is set. Added only with --dev.
class CheatCodes : public engine::Component {
 public:
  struct CheatCodeData {
    engine::KeyCode KeyCode = engine::KeyCode::None;
    std::function<void()> Action;
    std::string Description;
  };

  std::vector<CheatCodeData> CheatCodesList;
  // Shows the log viewer's console; none where there is no viewer (headless).
  std::function<void()> openLogViewer;

  // One line per entry, the key in colour before its description.
  std::string GetAllCheatsDescriptions() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool Pressed(engine::KeyCode key) const;
};
