#pragma once

#include <string_view>

namespace engine {
class Runtime;
class UiContext;
}  // namespace engine

// A small corner panel over the preview tavern, in the system language where it has one (English,
// Russian, Chinese, Japanese, Korean; English otherwise): the tavern's name, a greeting, the purse
// with its coin, a volume slider and a button.
void BuildPreviewPanel(engine::Runtime& runtime, engine::UiContext& ui, std::string_view language);
