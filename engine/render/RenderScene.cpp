#include "engine/render/RenderScene.h"

#include <algorithm>

namespace engine {

void RenderScene::AddUiSource(UiLayerSource& source) {
  if (std::find(uiSources_.begin(), uiSources_.end(), &source) == uiSources_.end())
    uiSources_.push_back(&source);
}

void RenderScene::RemoveUiSource(UiLayerSource& source) { std::erase(uiSources_, &source); }

UiDrawQueue& RenderScene::PrepareUi() {
  uiQueue_.Clear();
  for (std::size_t i = 0; i < uiSources_.size(); ++i)
    uiSources_[i]->BuildDrawLists(uiQueue_);
  return uiQueue_;
}

}  // namespace engine
