/*
 * Turns a node's id, kind and costs into its label text, and passes a picker entry's kind to its
 * callback when clicked. The costs are not kept in the node, so whoever changes them must call
 * Refresh with all five again.
 */
#include "game/devtools/TechTreeNode.h"

#include "engine/core/EnumInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

void TechTreeNode::Init(int id, TechTreeModel::TechTreeResearchType researchType, int common, int rare,
                        int gold, int royal, int lightBulb) {
  // Id and kind must be stored first, since Refresh reads both.
  Id = id;
  ResearchType = researchType;
  Refresh(common, rare, gold, royal, lightBulb);
}

void TechTreeNode::Refresh(int common, int rare, int gold, int royal, int lightBulb) {
  std::string text =
      "<color=#FF0000>" + std::to_string(Id) + "</color> " + std::string(engine::EnumName(ResearchType));
  const struct {
    int count;
    const char* icon;
  } costs[] = {{common, "<sprite index=1>"},
               {rare, "<sprite index=5>"},
               {gold, "<sprite index=2>"},
               {royal, "<sprite index=3>"},
               {lightBulb, "<sprite index=12>"}};
  // With id 7, common 3, gold 2 and the rest 0, the id line is followed by a line with 3 and
  // sprite 1, then one with 2 and sprite 2.
  for (const auto& cost : costs) {
    if (cost.count > 0) text += "\n" + std::to_string(cost.count) + cost.icon;
  }
  labelText_ = text;
  if (engine::Text* t = label.get()) t->set_text(text);
}

void ResearchTypeButton::Init(TechTreeModel::TechTreeResearchType type, Callback onPicked) {
  researchType = type;
  callback = std::move(onPicked);
  if (engine::Text* t = Label.get()) t->set_text(std::string(engine::EnumName(type)));
}

// Does nothing until Init has supplied a callback.
void ResearchTypeButton::OnClick() {
  if (callback) callback(researchType);
}
