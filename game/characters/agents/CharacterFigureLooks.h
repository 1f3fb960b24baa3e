#pragma once

#include <array>
#include <cstddef>

#include "engine/render/figure/Figure.h"
#include "game/characters/agents/ModularCharacterRandomizer.h"

// The part groups of a modular character as the articulated figure shows them: head sizes, hair and
// beard, shirts, trousers, shoes and hats, in warm, low-saturated colours. A look drawn for these
// group sizes becomes the figure's looks; the hair-coloured parts take the look's material.
class CharacterFigureLooks {
 public:
  // The number of parts per group (ModularCharacterRandomizer::Group order).
  static const std::array<std::size_t, ModularCharacterRandomizer::GroupCount>& GroupSizes();
  // An empty look of these sizes, to draw on.
  static ModularCharacterRandomizer::Look Parts() {
    return ModularCharacterRandomizer::Look::WithGroupSizes(GroupSizes());
  }
  static engine::FigureLooks ToFigureLooks(const ModularCharacterRandomizer::Look& look);
  // A guard's look (seeded with its BodyId) in its equipment: the helmet and the armour of the equipped
  // levels, darker leather at level 1 up to bright steel at level 3; level 0 wears neither.
  static engine::FigureLooks ForGuard(const TavernData::GuardInfo& guard);
  // The held weapon of a level: a cudgel-like knife at 0, then swords of better steel.
  static engine::FigureItem GuardWeaponItem(int level) {
    return level <= 0 ? engine::FigureItem::Dagger : engine::FigureItem::Sword;
  }
  static engine::Color GuardWeaponColor(int level);
  // The look of a seed on the figure.
  static engine::FigureLooks FromSeed(int seed) {
    return ToFigureLooks(ModularCharacterRandomizer::DrawLook(seed, Parts()));
  }
};
