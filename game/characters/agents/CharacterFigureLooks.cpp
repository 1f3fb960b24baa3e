/*
 * Turns a drawn look, which is a set of part indices and colours, into values for the articulated
 * figure by using the indices to pick from small constant tables. The lengths of those tables also
 * go out as the group sizes, so a look drawn on Parts() holds indices the tables cover. A guard
 * takes the same path first and then has its shirt, hat and armour replaced according to its
 * equipment levels.
 */
#include "game/characters/agents/CharacterFigureLooks.h"

#include <algorithm>

namespace {

using G = ModularCharacterRandomizer::Group;
using engine::Color;
using engine::FigureHat;

constexpr float kHeadSizes[] = {0.94f, 1.0f, 1.05f, 1.1f};

// Madder, moss, woad, ochre, plum, russet, linen, charcoal.
constexpr Color kShirts[] = {
    Color(0.55f, 0.23f, 0.17f), Color(0.33f, 0.44f, 0.23f), Color(0.24f, 0.35f, 0.5f),
    Color(0.69f, 0.54f, 0.23f), Color(0.42f, 0.25f, 0.37f), Color(0.6f, 0.36f, 0.18f),
    Color(0.79f, 0.73f, 0.6f),  Color(0.29f, 0.27f, 0.26f),
};
constexpr Color kTrousers[] = {
    Color(0.29f, 0.23f, 0.16f), Color(0.23f, 0.25f, 0.29f), Color(0.35f, 0.31f, 0.25f),
    Color(0.18f, 0.17f, 0.16f), Color(0.42f, 0.35f, 0.27f),
};
constexpr Color kShoes[] = {
    Color(0.18f, 0.13f, 0.1f),
    Color(0.25f, 0.17f, 0.11f),
    Color(0.12f, 0.1f, 0.09f),
    Color(0.35f, 0.24f, 0.15f),
};
struct Hat {
  FigureHat kind;
  Color color;
};
// The second hides the face: a tall hood.
constexpr Hat kHats[] = {
    {FigureHat::Cap, Color(0.42f, 0.29f, 0.18f)},
    {FigureHat::Tall, Color(0.29f, 0.35f, 0.23f)},
    {FigureHat::Pointed, Color(0.25f, 0.23f, 0.4f)},
    {FigureHat::Cap, Color(0.54f, 0.18f, 0.16f)},
};

// Heads, eyebrows, hairs, beards, torsos, trousers, shoes, hats, weapons.
const std::array<std::size_t, ModularCharacterRandomizer::GroupCount> kSizes = {
    std::size(kHeadSizes), 1, 3, 2, std::size(kShirts), std::size(kTrousers), std::size(kShoes),
    std::size(kHats),      0,
};

}  // namespace

// The sizes are the ranges of the index draws, so a longer or shorter table can change which entry
// an existing seed picks. Hairs and beards need only a count, since the figure asks no more than
// whether one shows.
const std::array<std::size_t, ModularCharacterRandomizer::GroupCount>& CharacterFigureLooks::GroupSizes() {
  return kSizes;
}

engine::FigureLooks CharacterFigureLooks::ToFigureLooks(const ModularCharacterRandomizer::Look& look) {
  engine::FigureLooks f;
  f.skin = look.material.Skin;
  f.hairColor = look.material.Hair;
  f.beardColor = look.material.Hair;
  // The range check covers both -1, when no part shows, and a look drawn for larger groups; in
  // either case the figure keeps its default. The other tables below follow the same rule.
  if (const int i = look.ShownPart(G::Heads); i >= 0 && i < static_cast<int>(std::size(kHeadSizes)))
    f.headSize = kHeadSizes[i];
  f.hair = look.ShownPart(G::Hairs) >= 0;
  f.beard = look.ShownPart(G::FacialHairs) >= 0;
  if (const int i = look.ShownPart(G::Torsos); i >= 0 && i < static_cast<int>(std::size(kShirts)))
    f.shirt = kShirts[i];
  if (const int i = look.ShownPart(G::UpperLegs); i >= 0 && i < static_cast<int>(std::size(kTrousers)))
    f.trousers = kTrousers[i];
  if (const int i = look.ShownPart(G::Attachments); i >= 0 && i < static_cast<int>(std::size(kShoes)))
    f.shoes = kShoes[i];
  f.hat = FigureHat::None;
  if (const int i = look.ShownPart(G::HeadCovers); i >= 0 && i < static_cast<int>(std::size(kHats))) {
    f.hat = kHats[i].kind;
    f.hatColor = kHats[i].color;
  }
  return f;
}

namespace {

// Leather, iron, steel: by equipment level 1 to 3.
constexpr Color kHelmetColors[] = {Color(0.42f, 0.28f, 0.16f), Color(0.45f, 0.46f, 0.48f),
                                   Color(0.8f, 0.82f, 0.86f)};
constexpr Color kArmourColors[] = {Color(0.48f, 0.32f, 0.18f), Color(0.5f, 0.51f, 0.53f),
                                   Color(0.84f, 0.85f, 0.88f)};
constexpr Color kWeaponGrips[] = {Color(0.45f, 0.3f, 0.16f), Color(0.3f, 0.22f, 0.14f),
                                  Color(0.35f, 0.3f, 0.32f), Color(0.78f, 0.62f, 0.2f)};

// Keeps a level usable as a table index: 5 becomes 3, which is entry 2 of the helmet and armour
// colours (level - 1) and entry 3 of the weapon grips, which start at level 0.
int Level(int level) {
  return std::clamp(level, 0, 3);
}

}  // namespace

engine::FigureLooks CharacterFigureLooks::ForGuard(const TavernData::GuardInfo& guard) {
  // The guard draw stores equipment levels as part indices, so a level 1 helmet comes back as
  // kHats[1], the tall hood, and the armour level as a shirt. The lines below therefore replace
  // both.
  engine::FigureLooks f = ToFigureLooks(ModularCharacterRandomizer::DrawGuardLook(guard, Parts()));
  // The tavern's livery under whatever it wears.
  f.shirt = Color(0.2f, 0.3f, 0.5f);
  f.hat = FigureHat::None;
  if (const int helmet = Level(guard.Helmet); helmet > 0) {
    f.hat = FigureHat::Helmet;
    f.hatColor = kHelmetColors[helmet - 1];
    f.hair = false;
  }
  if (const int armour = Level(guard.BodyArmor); armour > 0) {
    f.armour = true;
    f.armourColor = kArmourColors[armour - 1];
  }
  return f;
}

engine::Color CharacterFigureLooks::GuardWeaponColor(int level) {
  return kWeaponGrips[Level(level)];
}
