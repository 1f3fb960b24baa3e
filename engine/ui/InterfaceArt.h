#pragma once

namespace engine {

class SpriteTable;
class UiAtlas;

// Draws the interface pieces into the atlas and adds them to the sprite table under "ui/..." names:
// parchment panels on dark wood frames with brass corners ("ui/panel"), plain parchment
// ("ui/parchment"), wooden plaque buttons ("ui/button", "ui/button_hover", "ui/button_pressed",
// "ui/button_disabled"), the gold focus frame ("ui/highlight"), slider, toggle, input, dropdown and
// scrollbar parts, a dark tooltip box, tintable white shapes ("ui/circle", "ui/rounded") and tintable
// white sky pieces ("ui/sun", "ui/moon", "ui/cloud", "ui/stars").
// Every piece with a border is meant to be drawn 9-sliced.
void DrawInterfaceArt(UiAtlas& atlas, SpriteTable& sprites);

}  // namespace engine
