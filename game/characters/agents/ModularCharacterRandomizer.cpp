/*
 * Draws a character's look from a seeded generator as plain data, then switches the scene objects
 * to match it. Randomize and RandomizeGuard read the current state with CurrentLook, run the same
 * draw functions as the scene-free DrawLook and DrawGuardLook, and pass the result to Apply. One
 * generator feeds the colours and then the groups in turn, so the order and number of draws are
 * part of the result: adding or removing one changes what follows it for existing seeds. The two
 * costume components at the end use the runtime's generator instead and only switch objects on.
 */
#include "game/characters/agents/ModularCharacterRandomizer.h"

#include <algorithm>
#include <utility>

#include "engine/core/Runtime.h"
#include "game/core/VisualSettings.h"

namespace {

using Look = ModularCharacterRandomizer::Look;
using Group = ModularCharacterRandomizer::Group;

std::size_t At(Group group) {
  return static_cast<std::size_t>(group);
}

// The colours of a look, the first draws of its generator.
CharacterLookMaterial DrawColors(engine::SystemRandom& rng) {
  // Used twice: below 0.1 it selects the hair position 0.97, and further down it also rules out
  // the darker skin range.
  const double d1 = rng.NextDouble();
  float hairPosition = 0.0f;
  bool isLightHair = false;
  // The branches take different numbers of draws. With d1 = 0.05 no further one is taken; with 0.5
  // then 0.03 the hair is light; with 0.5, 0.4, 0.6 the position is 0.6 * 0.95 = 0.57, which stays
  // below the two special positions.
  if (d1 < 0.1) {
    hairPosition = 0.97f;
  } else if (rng.NextDouble() < 0.05) {
    hairPosition = 1.0f;
    isLightHair = true;
  } else {
    hairPosition = static_cast<float>(rng.NextDouble() * 0.95);
  }
  const double d2 = rng.NextDouble();
  // Dark skins only for a tenth of those without grey or light hair; both bounds are included.
  const int s = d1 >= 0.1 && d2 < 0.1 && !isLightHair ? rng.Next(6, 11) : rng.Next(0, 7);

  const VisualSettings& catalogue = *VisualSettings::I();
  CharacterLookMaterial material;
  material.Hair = catalogue.HairColor.Evaluate(hairPosition);
  // Next excludes its upper bound, so s is 6 to 10 or 0 to 6 and the gradient is read at 0.6 to
  // 1.0 or 0.0 to 0.6. Stubble uses the same position, which keeps it matched to the skin.
  material.Skin = catalogue.SkinColor.Evaluate(static_cast<float>(s) / 10.0f);
  material.Stubble = catalogue.StubbleColor.Evaluate(static_cast<float>(s) / 10.0f);
  return material;
}

// Leaves the hasLookMaterial marks alone; Apply reads them only for parts that are shown.
void DisableAll(Look& look, Group group) {
  std::fill(look.shown[At(group)].begin(), look.shown[At(group)].end(), false);
}

void SetSpecificPiece(Look& look, Group group, int index) {
  DisableAll(look, group);
  std::vector<bool>& shown = look.shown[At(group)];
  if (index >= 0 && index < static_cast<int>(shown.size())) shown[static_cast<std::size_t>(index)] = true;
}

// A hidden group takes one draw and a shown one takes two, so the outcome here moves the position
// in the sequence at which the next group starts.
void RandomizeGroup(Look& look, Group group, engine::SystemRandom& rng, bool withMaterial,
                    float chanceToHideAll) {
  DisableAll(look, group);
  if (rng.NextDouble() < chanceToHideAll) return;
  std::vector<bool>& shown = look.shown[At(group)];
  const int size = static_cast<int>(shown.size());
  // An empty group still takes its draw, so that the rest of the look stays the same.
  const int index = rng.Next(0, size);
  if (index >= size) return;
  shown[static_cast<std::size_t>(index)] = true;
  if (withMaterial) look.hasLookMaterial[At(group)][static_cast<std::size_t>(index)] = true;
}

}  // namespace

int ModularCharacterRandomizer::Look::ShownPart(Group group) const {
  const std::vector<bool>& parts = shown[At(group)];
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i]) return static_cast<int>(i);
  }
  return -1;
}

ModularCharacterRandomizer::Look ModularCharacterRandomizer::Look::WithGroupSizes(
    const std::array<std::size_t, GroupCount>& sizes) {
  Look look;
  for (std::size_t g = 0; g < GroupCount; ++g) {
    // Both lists need the same length, because RandomizeGroup writes to them with one index.
    look.shown[g].assign(sizes[g], false);
    look.hasLookMaterial[g].assign(sizes[g], false);
  }
  return look;
}

namespace {

Look DrawLookWith(engine::SystemRandom& rng, Look look) {
  look.material = DrawColors(rng);
  // One draw settles two groups: with a cover the hair is certain to be hidden and the cover
  // certain to be drawn, without one the cover is hidden and hair is missing in about a tenth of
  // cases. A drawn look therefore does not combine hair with a cover.
  const bool hasHeadCover = rng.NextDouble() < 0.4;
  ::RandomizeGroup(look, Group::Heads, rng, true, -1.0f);
  ::RandomizeGroup(look, Group::Eyebrows, rng, true, -1.0f);
  ::RandomizeGroup(look, Group::Hairs, rng, true, hasHeadCover ? 1.0f : 0.1f);
  ::RandomizeGroup(look, Group::FacialHairs, rng, true, 0.4f);
  ::RandomizeGroup(look, Group::Torsos, rng, false, -1.0f);
  ::RandomizeGroup(look, Group::UpperLegs, rng, false, -1.0f);
  ::RandomizeGroup(look, Group::Attachments, rng, false, -1.0f);
  ::RandomizeGroup(look, Group::HeadCovers, rng, false, hasHeadCover ? -1.0f : 1.0f);
  // The beard has already been drawn by now, so it has to be taken off afterwards. This costs one
  // more draw, which is harmless to the other groups because it comes last.
  const std::vector<bool>& covers = look.shown[At(Group::HeadCovers)];
  // The second cover hides the face.
  if (covers.size() >= 2 && covers[1]) ::RandomizeGroup(look, Group::FacialHairs, rng, false, 1.0f);
  return look;
}

// Torsos, head covers and weapons follow from the equipment without any draw. Upper legs and
// attachments are not touched, so they stay as the starting look has them: the current parts on a
// scene character, none on an all-off look.
Look DrawGuardLookWith(engine::SystemRandom& rng, const TavernData::GuardInfo& guard, Look look) {
  look.material = DrawColors(rng);
  ::RandomizeGroup(look, Group::Heads, rng, true, -1.0f);
  ::RandomizeGroup(look, Group::Eyebrows, rng, true, -1.0f);
  ::RandomizeGroup(look, Group::Hairs, rng, true, guard.Helmet > 0 ? 1.0f : 0.1f);
  ::RandomizeGroup(look, Group::FacialHairs, rng, true, 0.4f);
  ::SetSpecificPiece(look, Group::Torsos, guard.BodyArmor);
  // Level 0 has to clear the covers explicitly, since index 0 is a real part. Armour and weapon
  // differ: their level 0 shows part 0 of their group.
  if (guard.Helmet >= 1) {
    ::SetSpecificPiece(look, Group::HeadCovers, guard.Helmet);
  } else {
    ::DisableAll(look, Group::HeadCovers);
  }
  ::SetSpecificPiece(look, Group::Weapons, guard.Weapon);
  // The level 3 helmet replaces the whole head. The parts are removed after their draws rather
  // than skipped, so the sequence is the same as for the lower helmet levels.
  if (guard.Helmet == 3) {
    ::DisableAll(look, Group::Heads);
    ::DisableAll(look, Group::Eyebrows);
    ::DisableAll(look, Group::FacialHairs);
  }
  if (guard.Helmet >= 1) ::DisableAll(look, Group::Hairs);
  return look;
}

}  // namespace

ModularCharacterRandomizer::Look ModularCharacterRandomizer::DrawLook(int seed, Look start) {
  engine::SystemRandom rng(seed);
  return DrawLookWith(rng, std::move(start));
}

ModularCharacterRandomizer::Look ModularCharacterRandomizer::DrawGuardLook(const TavernData::GuardInfo& guard,
                                                                           Look start) {
  engine::SystemRandom rng(guard.BodyId);
  return DrawGuardLookWith(rng, guard, std::move(start));
}

// Look's arrays are indexed by the enum's value, and CurrentLook and Apply cast 0 to GroupCount -
// 1 back to a Group, so a new group needs a case here as well as a larger GroupCount.
ModularCharacterRandomizer::PartGroup& ModularCharacterRandomizer::GroupOf(Group group) {
  switch (group) {
    case Group::Heads:
      return heads;
    case Group::Eyebrows:
      return eyebrows;
    case Group::Hairs:
      return hairs;
    case Group::FacialHairs:
      return facialHairs;
    case Group::Torsos:
      return torsos;
    case Group::UpperLegs:
      return upperLegs;
    case Group::Attachments:
      return attachments;
    case Group::HeadCovers:
      return headCovers;
    case Group::Weapons:
      break;
  }
  return weapons;
}

// Starting from the live state lets groups that a draw skips come through Apply unchanged. An
// empty handle counts as off but keeps its place, so indices still match the part lists.
ModularCharacterRandomizer::Look ModularCharacterRandomizer::CurrentLook() {
  Look look;
  for (std::size_t g = 0; g < GroupCount; ++g) {
    const PartGroup& group = GroupOf(static_cast<Group>(g));
    look.shown[g].resize(group.size());
    look.hasLookMaterial[g].assign(group.size(), false);
    for (std::size_t i = 0; i < group.size(); ++i)
      look.shown[g][i] = group[i] && group[i]->activeSelf();
  }
  return look;
}

void ModularCharacterRandomizer::Apply(const Look& look) {
  hairMaterial_ = look.material;
  for (std::size_t g = 0; g < GroupCount; ++g) {
    PartGroup& group = GroupOf(static_cast<Group>(g));
    for (std::size_t i = 0; i < group.size() && i < look.shown[g].size(); ++i) {
      engine::Object* part = group[i].get();
      if (!part) continue;
      part->SetActive(look.shown[g][i]);
      // Only shown parts that were drawn with the material receive it; torsos, for example, are
      // merely switched on or off.
      if (look.shown[g][i] && look.hasLookMaterial[g][i]) {
        if (ILookPart* lookPart = part->GetComponent<ILookPart>()) lookPart->SetLookMaterial(look.material);
      }
    }
  }
}

void ModularCharacterRandomizer::Randomize(int seed) {
  // Restarts the sequence from the seed. The generator is kept as a member, so a later call of the
  // public RandomizeGroup continues after the draws of this look.
  rng.emplace(seed);
  Apply(DrawLookWith(*rng, CurrentLook()));
}

void ModularCharacterRandomizer::RandomizeGuard(const TavernData::GuardInfo& guard) {
  rng.emplace(guard.BodyId);
  Apply(DrawGuardLookWith(*rng, guard, CurrentLook()));
}

void ModularCharacterRandomizer::RandomizeGroup(PartGroup& group, const CharacterLookMaterial* hairMat,
                                                float chanceToHideAll) {
  // Without an earlier Randomize or RandomizeGuard the sequence starts from seed 0.
  if (!rng) rng.emplace(0);
  DisableAll(group);
  if (rng->NextDouble() < chanceToHideAll) return;
  const int size = static_cast<int>(group.size());
  const int index = rng->Next(0, size);
  if (index >= size) return;
  engine::Object* part = group[static_cast<std::size_t>(index)].get();
  if (!part) return;
  part->SetActive(true);
  if (hairMat) {
    if (ILookPart* lookPart = part->GetComponent<ILookPart>()) lookPart->SetLookMaterial(*hairMat);
  }
}

void ModularCharacterRandomizer::SetSpecificPiece(PartGroup& group, int index) {
  DisableAll(group);
  if (index < 0 || index >= static_cast<int>(group.size())) return;
  if (engine::Object* part = group[static_cast<std::size_t>(index)].get()) part->SetActive(true);
}

void ModularCharacterRandomizer::DisableAll(PartGroup& group) {
  for (const engine::Handle<engine::Object>& part : group) {
    if (part) part->SetActive(false);
  }
}

void ModularCharacterRandomizer::Start() {
  if (shouldRandomizeAtStart) Randomize(runtime().random().Range(0, 2147483647));
}

// ---- Costume accessories ---------------------------------------------------------------------------

namespace {
void ShowOneOf(engine::Random& random, const std::vector<engine::Handle<engine::Object>>& objects) {
  // An empty list returns before the index draw.
  if (objects.empty()) return;
  const int index = random.Range(0, static_cast<int>(objects.size()));
  if (engine::Object* o = objects[static_cast<std::size_t>(index)].get()) o->SetActive(true);
}
void Show(const engine::Handle<engine::Object>& object) {
  if (object) object->SetActive(true);
}
}  // namespace

void VikingCharacterRandomizer::Start() {
  engine::Random& random = runtime().random();
  if (random.value() < 0.7f) ShowOneOf(random, objectsOnTheLeft);
  if (random.value() < 0.7f) ShowOneOf(random, objectsOnTheRight);
  const float v = random.value();
  // Four equal ranges: below 0.25 no guard, then the first, then the second, and from 0.75 both.
  if (v >= 0.75f) {
    Show(shoulderGuards[0]);
    Show(shoulderGuards[1]);
  } else if (v >= 0.5f) {
    Show(shoulderGuards[1]);
  } else if (v >= 0.25f) {
    Show(shoulderGuards[0]);
  }
  const float w = random.value();
  // Below 0.3 the back stays bare; 0.45 would show the first object and 0.8 the second.
  if (w >= 0.6f) {
    Show(objectsOnTheBack[1]);
  } else if (w >= 0.3f) {
    Show(objectsOnTheBack[0]);
  }
}

void PirateCharacterRandomizer::Start() {
  engine::Random& random = runtime().random();
  // Both chances are drawn before either pick, so whether the right side shows does not depend on
  // the left side having used an extra draw.
  const float left = random.value();
  const float right = random.value();
  if (left < 0.1f) ShowOneOf(random, objectsOnTheLeft);
  if (right < 0.1f) ShowOneOf(random, objectsOnTheRight);
}
