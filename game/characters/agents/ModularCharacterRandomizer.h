#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "game/core/TavernData.h"

// The colours of a look, set on a copy of the character's material under these property names.
struct CharacterLookMaterial {
  static constexpr const char* HairColorProperty = "_Color_Hair";
  static constexpr const char* SkinColorProperty = "_Color_Skin";
  static constexpr const char* StubbleColorProperty = "_Color_Stubble";

  engine::Color Hair{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color Skin{1.0f, 1.0f, 1.0f, 1.0f};
  engine::Color Stubble{1.0f, 1.0f, 1.0f, 1.0f};

  bool operator==(const CharacterLookMaterial&) const = default;
};

// A part object of a character whose mesh takes the look's material (the figure's hair, head,
// eyebrows and beard parts implement it on a component of the part).
class ILookPart {
 public:
  virtual void SetLookMaterial(const CharacterLookMaterial& material) = 0;

 protected:
  ~ILookPart() = default;
};

// Gives a modular character its look: for each group of alternative body parts (all present in the
// template, switched on or off) one part or none, and hair, skin and stubble colours from the
// catalogue's gradients. The look is a pure function of a seed, so the same seed gives the same person
// wherever it is drawn (a guard in the tavern, on its portrait and on its equipment screen).
class ModularCharacterRandomizer : public engine::Component {
 public:
  using PartGroup = std::vector<engine::Handle<engine::Object>>;

  enum class Group {
    Heads,
    Eyebrows,
    Hairs,
    FacialHairs,
    Torsos,
    UpperLegs,
    Attachments,
    HeadCovers,
    Weapons
  };
  static constexpr std::size_t GroupCount = 9;

  // Which parts of each group show, which of them were given the look's material, and the material.
  struct Look {
    std::array<std::vector<bool>, GroupCount> shown;
    std::array<std::vector<bool>, GroupCount> hasLookMaterial;
    CharacterLookMaterial material;

    // The first part shown of a group, or -1.
    int ShownPart(Group group) const;
    // A look whose groups have these numbers of parts, all off.
    static Look WithGroupSizes(const std::array<std::size_t, GroupCount>& sizes);
  };

  // Set with the template.
  bool shouldRandomizeAtStart = false;
  PartGroup heads, eyebrows, hairs, facialHairs, torsos, upperLegs, attachments, headCovers, weapons;
  // The head cover group holds the face-hiding cover second; guards' torsos, head covers and weapons
  // are in equipment order.
  CharacterLookMaterial defaultMat;

  const PartGroup& Weapons() const { return weapons; }

  // The look of the seed on this character's parts.
  void Randomize(int seed);
  // A guard's look: seeded with its BodyId, wearing its equipment.
  void RandomizeGuard(const TavernData::GuardInfo& guard);
  // Empties the group; then, unless the next double of rng is below chanceToHideAll, shows the part at
  // rng's next integer in 0 .. size - 1 and, with a material, gives it that material (-1 always
  // shows a part, 1 never does). Both draws happen in this order.
  void RandomizeGroup(PartGroup& group, const CharacterLookMaterial* hairMat, float chanceToHideAll);
  // Empties the group, then shows the part at index (none when the index is outside the group).
  static void SetSpecificPiece(PartGroup& group, int index);
  static void DisableAll(PartGroup& group);

  // The same looks without scene objects, from a starting state of the groups (portraits, tests).
  static Look DrawLook(int seed, Look start);
  static Look DrawGuardLook(const TavernData::GuardInfo& guard, Look start);

  // The material of the last look, or none before the first.
  const std::optional<CharacterLookMaterial>& hairMaterial() const { return hairMaterial_; }

 protected:
  void Start() override;

 private:
  PartGroup& GroupOf(Group group);
  Look CurrentLook();
  void Apply(const Look& look);

  std::optional<engine::SystemRandom> rng;
  std::optional<CharacterLookMaterial> hairMaterial_;
};

// Random accessories of a viking's costume: objects that are off in the template.
class VikingCharacterRandomizer : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Object>> objectsOnTheLeft;
  std::vector<engine::Handle<engine::Object>> objectsOnTheRight;
  std::array<engine::Handle<engine::Object>, 2> shoulderGuards;
  std::array<engine::Handle<engine::Object>, 2> objectsOnTheBack;

 protected:
  void Start() override;
};

// Random accessories of a pirate's costume: objects that are off in the template.
class PirateCharacterRandomizer : public engine::Component {
 public:
  std::vector<engine::Handle<engine::Object>> objectsOnTheLeft;
  std::vector<engine::Handle<engine::Object>> objectsOnTheRight;

 protected:
  void Start() override;
};
