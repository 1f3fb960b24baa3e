#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/core/TechTreeModel.h"

namespace engine {
class LineRenderer;
class Text;
}  // namespace engine

// One box of the research-tree editor: its record's id and kind, the label with its costs, and the
// link lines that start (outgoing) or end (incoming) at it.
class TechTreeNode : public engine::Component {
 public:
  engine::Handle<engine::Text> label;
  std::vector<engine::Handle<engine::LineRenderer>> OutgoingLines;
  std::vector<engine::Handle<engine::LineRenderer>> IncomingLines;
  int Id = 0;
  TechTreeModel::TechTreeResearchType ResearchType = TechTreeModel::TechTreeResearchType::None;

  void Init(int id, TechTreeModel::TechTreeResearchType researchType, int common, int rare, int gold,
            int royal, int lightBulb);
  // The id in red and the kind's name, then one line per cost above 0 with its icon.
  void Refresh(int common, int rare, int gold, int royal, int lightBulb);
  const std::string& labelText() const { return labelText_; }

 private:
  std::string labelText_;
};

// One entry of the editor's research-kind picker.
class ResearchTypeButton : public engine::Component {
 public:
  using Callback = std::function<void(TechTreeModel::TechTreeResearchType)>;

  engine::Handle<engine::Text> Label;
  TechTreeModel::TechTreeResearchType researchType = TechTreeModel::TechTreeResearchType::None;
  Callback callback;

  // Shows the kind's name.
  void Init(TechTreeModel::TechTreeResearchType type, Callback onPicked);
  void OnClick();
};
