#include "game/characters/agents/CharacterFigureLooks.h"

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

const std::array<std::size_t, ModularCharacterRandomizer::GroupCount>& CharacterFigureLooks::GroupSizes() {
  return kSizes;
}

engine::FigureLooks CharacterFigureLooks::ToFigureLooks(const ModularCharacterRandomizer::Look& look) {
  engine::FigureLooks f;
  f.skin = look.material.Skin;
  f.hairColor = look.material.Hair;
  f.beardColor = look.material.Hair;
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
