/*
 * Checks how a numeric seed becomes a character's look, and how that look appears on the parts of
 * a modular character and on the drawn figure. The usual test builds a character whose parts are
 * all switched on, randomizes it and reads back which parts of a group are still active. The same
 * seed is also drawn without any objects, and both results have to agree. Scripted random sources
 * replace the engine's where a draw has to be known in advance. Group order ties the enum, the
 * size table and the arrays of parts together.
 */
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "game/characters/agents/CharacterFigureLooks.h"
#include "game/characters/agents/ModularCharacterRandomizer.h"
#include "game/core/VisualSettings.h"
#include "tests/support/GameTestServices.h"

namespace {

using G = ModularCharacterRandomizer::Group;
using Look = ModularCharacterRandomizer::Look;

// A part that remembers the material it was given.
class FakePart : public engine::Component, public ILookPart {
 public:
  // Stores the last material given. An empty optional means that this part was never coloured,
  // which is how the tests tell hair-coloured groups from clothes.
  void SetLookMaterial(const CharacterLookMaterial& m) override { material = m; }
  std::optional<CharacterLookMaterial> material;
};

// The group sizes of a modular character: 4 heads, 2 eyebrows, 5 hairs, 3 beards, 4 torsos, 3 legs,
// 2 attachments, 4 head covers (the second hides the face), 4 weapons.
constexpr std::array<std::size_t, ModularCharacterRandomizer::GroupCount> kSizes = {4, 2, 5, 3, 4,
                                                                                    3, 2, 4, 4};

struct LooksTest : ::testing::Test {
  // Declared before the runtime, so the services exist when it is built and outlive it when the
  // fixture is torn down.
  testsupport::GameTestServices services;
  engine::Runtime rt;

  // A character whose parts are all on, as in the template.
  ModularCharacterRandomizer& Character() {
    engine::Object& o = rt.CreateObject("Character");
    auto& randomizer = o.AddComponent<ModularCharacterRandomizer>();
    // The order has to match Group and kSizes, because the same index serves all three. Index 2,
    // for example, is the hair group and receives kSizes[2] = 5 parts, named Part 2.0 to Part 2.4.
    ModularCharacterRandomizer::PartGroup* groups[] = {
        &randomizer.heads,       &randomizer.eyebrows,   &randomizer.hairs,
        &randomizer.facialHairs, &randomizer.torsos,     &randomizer.upperLegs,
        &randomizer.attachments, &randomizer.headCovers, &randomizer.weapons,
    };
    for (std::size_t g = 0; g < ModularCharacterRandomizer::GroupCount; ++g) {
      for (std::size_t i = 0; i < kSizes[g]; ++i) {
        engine::Object& part = rt.CreateObject("Part " + std::to_string(g) + "." + std::to_string(i), &o);
        part.AddComponent<FakePart>();
        groups[g]->emplace_back(&part);
      }
    }
    return randomizer;
  }
  // Gives the active indices in rising order, so a test can compare the whole group with one
  // vector: {2} means part 2 and no other, {} means nothing.
  static std::vector<int> Shown(const ModularCharacterRandomizer::PartGroup& group) {
    std::vector<int> shown;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (group[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    }
    return shown;
  }
  // Draws with the sizes that Character() builds, so an index from here names the same part there.
  static Look Draw(int seed) {
    return ModularCharacterRandomizer::DrawLook(seed, Look::WithGroupSizes(kSizes));
  }
};

TEST_F(LooksTest, TheCatalogueHasTheLookGradients) {
  const VisualSettings& catalogue = *VisualSettings::I();
  for (const engine::Gradient* g : {&catalogue.HairColor, &catalogue.SkinColor, &catalogue.StubbleColor})
    EXPECT_GE(g->colorKeys().size(), 2u);
  EXPECT_GT(catalogue.SkinColor.Evaluate(0.0f).r, catalogue.SkinColor.Evaluate(1.0f).r) << "light to dark";
}

TEST_F(LooksTest, TheSameSeedGivesTheSamePersonEverywhere) {
  ModularCharacterRandomizer& a = Character();
  ModularCharacterRandomizer& b = Character();
  a.Randomize(1234);
  // The second character gets another look first. Seed 1234 then has to bring back any part it
  // needs that seed 99 hid, so the result must not depend on what was worn before.
  b.Randomize(99);
  b.Randomize(1234);
  const Look look = Draw(1234);
  const ModularCharacterRandomizer::PartGroup* ga[] = {&a.heads,       &a.eyebrows,  &a.hairs,
                                                       &a.facialHairs, &a.torsos,    &a.upperLegs,
                                                       &a.attachments, &a.headCovers};
  const ModularCharacterRandomizer::PartGroup* gb[] = {&b.heads,       &b.eyebrows,  &b.hairs,
                                                       &b.facialHairs, &b.torsos,    &b.upperLegs,
                                                       &b.attachments, &b.headCovers};
  for (std::size_t g = 0; g < 8; ++g) {
    EXPECT_EQ(Shown(*ga[g]), Shown(*gb[g])) << "group " << g;
    const int part = look.ShownPart(static_cast<G>(g));
    EXPECT_EQ(Shown(*ga[g]), part < 0 ? std::vector<int>{} : std::vector<int>{part})
        << "as drawn without objects";
  }
  EXPECT_EQ(a.hairMaterial(), b.hairMaterial());
  EXPECT_EQ(*a.hairMaterial(), look.material);
  EXPECT_EQ(Shown(a.weapons).size(), 4u) << "a look leaves the weapons as they are";

  // The hair-coloured groups carry the look's material; the clothes keep theirs.
  const auto* head = a.heads[static_cast<std::size_t>(Shown(a.heads)[0])]->GetComponent<FakePart>();
  ASSERT_TRUE(head->material);
  EXPECT_EQ(*head->material, look.material);
  const auto* torso = a.torsos[static_cast<std::size_t>(Shown(a.torsos)[0])]->GetComponent<FakePart>();
  EXPECT_FALSE(torso->material);
}

TEST_F(LooksTest, LooksOverManySeedsKeepTheirRules) {
  const VisualSettings& catalogue = *VisualSettings::I();
  const engine::Color grey = catalogue.HairColor.Evaluate(0.97f);
  std::set<int> skins;
  int covered = 0, bareWithHair = 0, greyHaired = 0;
  for (int seed = 0; seed < 2000; ++seed) {
    const Look look = Draw(seed);
    for (G always : {G::Heads, G::Eyebrows, G::Torsos, G::UpperLegs, G::Attachments})
      EXPECT_GE(look.ShownPart(always), 0);
    const bool cover = look.ShownPart(G::HeadCovers) >= 0;
    const bool hair = look.ShownPart(G::Hairs) >= 0;
    EXPECT_FALSE(cover && hair) << "seed " << seed << ": a head cover hides the hair";
    if (look.ShownPart(G::HeadCovers) == 1) {
      EXPECT_LT(look.ShownPart(G::FacialHairs), 0) << "and the face";
    }
    covered += cover;
    bareWithHair += !cover && hair;

    // The look holds a colour and not an index, so the index is found by comparing with the eleven
    // tenths of the gradient. They have to differ from each other, since the last match wins. A
    // skin found at s = 3 then demands the stubble colour at 0.3.
    int skin = -1;
    for (int s = 0; s <= 10; ++s) {
      if (catalogue.SkinColor.Evaluate(static_cast<float>(s) / 10.0f) == look.material.Skin) skin = s;
    }
    ASSERT_GE(skin, 0) << "skin at a tenth of the gradient";
    EXPECT_EQ(look.material.Stubble, catalogue.StubbleColor.Evaluate(static_cast<float>(skin) / 10.0f));
    skins.insert(skin);
    if (look.material.Hair == grey) {
      ++greyHaired;
      EXPECT_LE(skin, 6) << "grey hair comes with skins 0 to 6";
    }
  }
  // 40 % wear a head cover; of the others 90 % show hair; a tenth are grey.
  EXPECT_NEAR(covered / 2000.0, 0.4, 0.04);
  // The seeds are fixed, so the shares come from the same 2000 looks in each run. About 800 should
  // have a cover, 1080 a bare head with hair and 200 grey hair, and the tolerances allow 80, 80
  // and 50 either way.
  EXPECT_NEAR(bareWithHair / 2000.0, 0.6 * 0.9, 0.04);
  EXPECT_NEAR(greyHaired / 2000.0, 0.1, 0.025);
  EXPECT_EQ(skins.size(), 11u) << "every skin from 0 to 10 occurs";
}

TEST_F(LooksTest, TheFigureWearsTheDrawnLook) {
  int hats = 0, hoods = 0;
  for (int seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    const Look look = ModularCharacterRandomizer::DrawLook(seed, CharacterFigureLooks::Parts());
    const engine::FigureLooks figure = CharacterFigureLooks::ToFigureLooks(look);
    EXPECT_EQ(figure.skin, look.material.Skin);
    EXPECT_EQ(figure.hairColor, look.material.Hair);
    EXPECT_EQ(figure.beardColor, look.material.Hair) << "the beard takes the hair material";
    EXPECT_EQ(figure.hair, look.ShownPart(G::Hairs) >= 0);
    EXPECT_EQ(figure.beard, look.ShownPart(G::FacialHairs) >= 0);
    EXPECT_EQ(figure.hat != engine::FigureHat::None, look.ShownPart(G::HeadCovers) >= 0);
    EXPECT_FALSE(figure.hat != engine::FigureHat::None && figure.hair);
    hats += figure.hat != engine::FigureHat::None;
    if (look.ShownPart(G::HeadCovers) == 1) {
      ++hoods;
      EXPECT_FALSE(figure.beard) << "the hood hides the face";
    }
  }
  // If 40 % holds here too, about 120 of the 300 figures wear a hat, so 60 is a loose lower limit.
  // The count of hoods makes sure that the beard rule in the loop was really exercised.
  EXPECT_GT(hats, 60);
  EXPECT_GT(hoods, 10);
}

TEST_F(LooksTest, AGuardWearsItsEquipment) {
  TavernData::GuardInfo guard;
  guard.BodyId = 77;
  struct Case {
    int helmet, armor, weapon;
  };
  // The levels serve as part indices. Helmet 0 shows no head cover, while armour 0 and weapon 0
  // still show part 0 of their groups. Of these cases helmet 3 is the one that covers the whole
  // head, so head, eyebrows and beard go too.
  for (const Case& c : {Case{3, 2, 1}, Case{1, 0, 3}, Case{0, 3, 0}}) {
    SCOPED_TRACE("helmet " + std::to_string(c.helmet));
    guard.Helmet = c.helmet;
    guard.BodyArmor = c.armor;
    guard.Weapon = c.weapon;
    // A new character for each case, since a guard's look leaves legs and attachments alone: their
    // 3 and 2 parts are still on from the template.
    ModularCharacterRandomizer& character = Character();
    character.RandomizeGuard(guard);
    EXPECT_EQ(Shown(character.torsos), std::vector<int>{c.armor});
    EXPECT_EQ(Shown(character.weapons), std::vector<int>{c.weapon});
    EXPECT_EQ(Shown(character.headCovers), c.helmet >= 1 ? std::vector<int>{c.helmet} : std::vector<int>{});
    if (c.helmet >= 1) {
      EXPECT_TRUE(Shown(character.hairs).empty());
    }
    if (c.helmet == 3) {
      EXPECT_TRUE(Shown(character.heads).empty());
      EXPECT_TRUE(Shown(character.eyebrows).empty());
      EXPECT_TRUE(Shown(character.facialHairs).empty());
    } else {
      EXPECT_EQ(Shown(character.heads).size(), 1u);
    }
    EXPECT_EQ(Shown(character.upperLegs).size(), 3u) << "legs and attachments keep what they showed";
    EXPECT_EQ(Shown(character.attachments).size(), 2u);

    // The portrait draws the same person without objects.
    std::array<std::size_t, ModularCharacterRandomizer::GroupCount> sizes = kSizes;
    const Look look = ModularCharacterRandomizer::DrawGuardLook(guard, Look::WithGroupSizes(sizes));
    EXPECT_EQ(look.material, *character.hairMaterial());
    const int head = look.ShownPart(G::Heads);
    EXPECT_EQ(Shown(character.heads), head < 0 ? std::vector<int>{} : std::vector<int>{head});
  }

  // Bareheaded guards mostly show hair.
  int withHair = 0;
  for (int body = 0; body < 1000; ++body) {
    guard.BodyId = body;
    guard.Helmet = 0;
    withHair +=
        ModularCharacterRandomizer::DrawGuardLook(guard, Look::WithGroupSizes(kSizes)).ShownPart(G::Hairs) >=
        0;
  }
  EXPECT_NEAR(withHair / 1000.0, 0.9, 0.04);
}

TEST_F(LooksTest, TheGuardsFigureShowsItsHelmetAndArmourByLevel) {
  struct Case {
    const char* name;
    int helmet, armour, weapon;
    bool hasHelmet, hasArmour;
    engine::FigureItem item;
  };
  // Helmet 9 counts as 3 and -2 as 0. Weapon 0 is a dagger and levels 1 and 3 are swords, so 12
  // ends as a sword and -4 as a dagger.
  const Case cases[] = {
      {"bare", 0, 0, 0, false, false, engine::FigureItem::Dagger},
      {"helmet only", 2, 0, 1, true, false, engine::FigureItem::Sword},
      {"full gear", 3, 3, 3, true, true, engine::FigureItem::Sword},
      // A save may carry levels outside 0..3: they wear the nearest level.
      {"levels past the top", 9, 7, 12, true, true, engine::FigureItem::Sword},
      {"negative levels", -2, -1, -4, false, false, engine::FigureItem::Dagger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TavernData::GuardInfo guard;
    guard.BodyId = 4321;
    guard.Helmet = c.helmet;
    guard.BodyArmor = c.armour;
    guard.Weapon = c.weapon;
    const engine::FigureLooks looks = CharacterFigureLooks::ForGuard(guard);
    EXPECT_EQ(looks.hat == engine::FigureHat::Helmet, c.hasHelmet);
    EXPECT_EQ(looks.armour, c.hasArmour);
    EXPECT_FALSE(c.hasHelmet && looks.hair) << "no hair shows under a helmet";
    EXPECT_EQ(CharacterFigureLooks::GuardWeaponItem(c.weapon), c.item);
  }
  // Better gear looks brighter, and a past-the-top level looks as level 3.
  TavernData::GuardInfo low, high, past;
  // The three guards are given different helmet and armour levels and nothing else, so a
  // difference in colour comes from the level.
  low.Helmet = low.BodyArmor = 1;
  high.Helmet = high.BodyArmor = 3;
  past.Helmet = past.BodyArmor = 8;
  const auto brightness = [](const engine::Color& c) { return c.r + c.g + c.b; };
  EXPECT_LT(brightness(CharacterFigureLooks::ForGuard(low).hatColor),
            brightness(CharacterFigureLooks::ForGuard(high).hatColor));
  EXPECT_LT(brightness(CharacterFigureLooks::ForGuard(low).armourColor),
            brightness(CharacterFigureLooks::ForGuard(high).armourColor));
  EXPECT_EQ(CharacterFigureLooks::ForGuard(past).armourColor,
            CharacterFigureLooks::ForGuard(high).armourColor);
}

TEST_F(LooksTest, GroupsDrawADoubleThenAnIndex) {
  ModularCharacterRandomizer& character = Character();
  character.Randomize(5);
  CharacterLookMaterial hair;
  hair.Hair = engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
  // The last argument acts as the chance of showing nothing and is compared with a draw between 0
  // and 1. At -1 each draw lies above it, so a part is shown; at 1 none does.
  character.RandomizeGroup(character.hairs, &hair, -1.0f);
  ASSERT_EQ(Shown(character.hairs).size(), 1u) << "-1 always shows one";
  EXPECT_EQ(*character.hairs[static_cast<std::size_t>(Shown(character.hairs)[0])]
                 ->GetComponent<FakePart>()
                 ->material,
            hair);
  character.RandomizeGroup(character.hairs, nullptr, 1.0f);
  EXPECT_TRUE(Shown(character.hairs).empty()) << "1 never does";
  ModularCharacterRandomizer::PartGroup empty;
  character.RandomizeGroup(empty, nullptr, -1.0f);  // nothing to show, no fault

  ModularCharacterRandomizer::SetSpecificPiece(character.torsos, 2);
  EXPECT_EQ(Shown(character.torsos), std::vector<int>{2});
  // The group has torsos 0 to 3. Index 9 matches none of them, so torso 2, shown just before, is
  // switched off as well.
  ModularCharacterRandomizer::SetSpecificPiece(character.torsos, 9);
  EXPECT_TRUE(Shown(character.torsos).empty()) << "an index outside the group shows none";
}

TEST_F(LooksTest, ACharacterMarkedInTheTemplateGetsARandomLookWhenItStarts) {
  // The scripted source has to be in place before the first frame, where the component starts and
  // takes its seed from it. The one number, 1234, becomes that seed, so the look equals
  // Draw(1234).
  rt.SetRandom(std::make_unique<engine::ScriptedRandom>(std::vector<int>{1234}));
  ModularCharacterRandomizer& character = Character();
  character.shouldRandomizeAtStart = true;
  rt.Frame(1.0 / 60.0);
  ASSERT_TRUE(character.hairMaterial());
  EXPECT_EQ(*character.hairMaterial(), Draw(1234).material);
}

TEST_F(LooksTest, VikingAndPirateAccessories) {
  engine::Object& o = rt.CreateObject("Viking");
  auto hidden = [&](const std::string& name) {
    engine::Object& part = rt.CreateObject(name, &o);
    // Accessories begin switched off, unlike the parts of Character(), so whatever is active later
    // was turned on by the randomizer.
    part.SetActive(false);
    return engine::Handle<engine::Object>(&part);
  };
  struct Case {
    std::vector<float> values;
    std::vector<int> indices;
    std::string shown;
  };
  // The first two values decide left and right and have to be below 0.7: 0.69 shows the left
  // object picked by index 1, while 0.7 shows none. The third value is for the shoulders and the
  // fourth for the back. At 0.1 nothing shows, at 0.3 the first object, at 0.5 or 0.6 the second,
  // and a shoulder value of 0.8 shows both guards.
  const Case cases[] = {
      {{0.69f, 0.2f, 0.1f, 0.1f}, {1, 0}, "L1 R0"},
      {{0.7f, 0.7f, 0.3f, 0.3f}, {}, "S0 B0"},
      {{0.9f, 0.9f, 0.5f, 0.6f}, {}, "S1 B1"},
      {{0.9f, 0.9f, 0.8f, 0.0f}, {}, "S0 S1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    rt.SetRandom(std::make_unique<engine::ScriptedRandom>(c.indices, c.values));
    engine::Object& viking = rt.CreateObject("Viking", &o);
    auto& accessories = viking.AddComponent<VikingCharacterRandomizer>();
    // The lists are filled after AddComponent, which works because the choice is made in the next
    // frame and not when the component is added.
    accessories.objectsOnTheLeft = {hidden("L0"), hidden("L1")};
    accessories.objectsOnTheRight = {hidden("R0"), hidden("R1")};
    accessories.shoulderGuards = {hidden("S0"), hidden("S1")};
    accessories.objectsOnTheBack = {hidden("B0"), hidden("B1")};
    rt.Frame(1.0 / 60.0);
    std::string shown;
    for (const auto* list : {&accessories.objectsOnTheLeft, &accessories.objectsOnTheRight}) {
      for (const auto& h : *list)
        if (h->activeSelf()) shown += (shown.empty() ? "" : " ") + h->name();
    }
    for (const auto& h : accessories.shoulderGuards)
      if (h->activeSelf()) shown += (shown.empty() ? "" : " ") + h->name();
    for (const auto& h : accessories.objectsOnTheBack)
      if (h->activeSelf()) shown += (shown.empty() ? "" : " ") + h->name();
    EXPECT_EQ(shown, c.shown);
  }

  // A pirate: both chances of 0.1 drawn first, then the picks.
  rt.SetRandom(
      std::make_unique<engine::ScriptedRandom>(std::vector<int>{1}, std::vector<float>{0.05f, 0.5f}));
  engine::Object& pirate = rt.CreateObject("Pirate");
  auto& pirateAccessories = pirate.AddComponent<PirateCharacterRandomizer>();
  pirateAccessories.objectsOnTheLeft = {hidden("P0"), hidden("P1")};
  pirateAccessories.objectsOnTheRight = {hidden("Q0")};
  rt.Frame(1.0 / 60.0);
  // 0.05 is below 0.1, so the left side shows an object and index 1 picks P1. 0.5 is above it, so
  // the right side stays empty and needs no index.
  EXPECT_FALSE(pirateAccessories.objectsOnTheLeft[0]->activeSelf());
  EXPECT_TRUE(pirateAccessories.objectsOnTheLeft[1]->activeSelf());
  EXPECT_FALSE(pirateAccessories.objectsOnTheRight[0]->activeSelf());
}

}  // namespace
