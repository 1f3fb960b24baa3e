/*
 * Remembers the last icon name shown and touches the bubble object and the icon colour only when
 * that name changes. An empty name hides the bubble and leaves the colour as it was.
 */
#include "game/staff/StaffTaskBubble.h"

#include "engine/core/Object.h"

void StaffTaskBubble::Show(std::string_view icon) {
  if (icon == icon_) return;
  icon_ = icon;
  if (engine::Object* b = bubble.get()) b->SetActive(!icon_.empty());
  if (engine::MeshRenderer* r = iconRenderer.get(); r && !icon_.empty())
    r->set_instanceColor(IconColor(icon_));
}

engine::Color StaffTaskBubble::IconColor(std::string_view icon) {
  // Pour and CarryDrink are both "beer", so carrying a drink gets this colour too.
  if (icon == Pour) return engine::Color(0.95f, 0.68f, 0.15f, 1.0f);       // amber beer
  if (icon == TakeOrder) return engine::Color(0.96f, 0.93f, 0.78f, 1.0f);  // parchment
  if (icon == CarryDish) return engine::Color(0.62f, 0.3f, 0.18f, 1.0f);   // roast
  if (icon == Cook) return engine::Color(0.95f, 0.35f, 0.1f, 1.0f);        // flame
  if (icon == Clean) return engine::Color(0.45f, 0.7f, 0.9f, 1.0f);        // soapy water
  if (icon == Read) return engine::Color(0.25f, 0.35f, 0.7f, 1.0f);        // book cover
  if (icon == Leave) return engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
  return engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}
