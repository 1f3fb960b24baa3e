#pragma once

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class Button;

// A choice of one option from a list that opens below it (above when there is no room) when clicked
// or submitted, scrolled to the chosen option, with a scroll bar when it holds more than it shows.
// Clicking outside the open list, or Escape, closes it without a change. The caption shows the chosen
// option.
class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    const Sprite* image = nullptr;
  };

  ~Dropdown() override;

  const std::vector<OptionData>& options() const { return options_; }
  void set_options(std::vector<OptionData> options);
  void ClearOptions();
  void AddOption(std::string text, const Sprite* image = nullptr);
  void AddOptions(const std::vector<std::string>& texts);

  // Kept within the options (0 without any).
  int value() const { return value_; }
  void set_value(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  Event<int>& onValueChanged() { return onValueChanged_; }
  // Shows the chosen option's text (and picture) in the caption.
  void RefreshShownValue();

  Text* captionText() const { return caption_.get(); }
  void set_captionText(Text* t);
  Image* captionImage() const { return captionImage_.get(); }
  void set_captionImage(Image* i);

  // The list's look.
  float itemHeight() const { return itemHeight_; }
  void set_itemHeight(float h) { itemHeight_ = h; }
  int itemFontSize() const { return itemFontSize_; }
  void set_itemFontSize(int s) { itemFontSize_ = s; }
  float maxListHeight() const { return maxListHeight_; }
  void set_maxListHeight(float h) { maxListHeight_ = h; }

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }
  // The option buttons of the open list, in order (empty when closed).
  std::vector<Button*> itemButtons() const;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;

 protected:
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  void Choose(int index);

  std::vector<OptionData> options_;
  int value_ = 0;
  Handle<Text> caption_;
  Handle<Image> captionImage_;
  float itemHeight_ = 44;
  int itemFontSize_ = 24;
  float maxListHeight_ = 360;
  Handle<Object> list_;
  Handle<Object> blocker_;
  std::vector<Handle<Button>> items_;
  std::vector<Subscription> subscriptions_;
  Event<int> onValueChanged_;
};

// On each row of an open dropdown list: Escape there closes the list.
class DropdownItem : public Component, public ICancelHandler {
 public:
  void set_dropdown(Dropdown* d) { dropdown_ = Handle<Dropdown>(d); }
  void OnCancel(BaseEventData& e) override;

 private:
  Handle<Dropdown> dropdown_;
};

}  // namespace engine
