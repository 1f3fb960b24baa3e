/*
 * Checks that the customer types are split into classes without gaps or overlaps and that each
 * kind of guest is built from the right character template.
 */
#include <gtest/gtest.h>

#include "game/characters/CustomerTypes.h"

namespace {

using E = CustomerTypeExtensions;

TEST(CustomerTypes, EveryTypeButNoneHasExactlyOneClass) {
  for (const CustomerType type : engine::EnumValues<CustomerType>()) {
    // Each predicate counts as 0 or 1, so a sum of 2 reveals a type in two classes and 0 one that
    // was forgotten.
    const int classes = E::IsCommon(type) + E::IsRare(type) + E::IsGold(type) + E::IsRoyal(type);
    EXPECT_EQ(classes, type == CustomerType::None ? 0 : 1) << engine::EnumName(type);
  }
  EXPECT_TRUE(E::IsCommon(CustomerType::Executioner));
  EXPECT_TRUE(E::IsRare(CustomerType::BlacksmithRare));
  EXPECT_TRUE(E::IsGold(CustomerType::Viking));
  EXPECT_TRUE(E::IsRoyal(CustomerType::Prince));
  // An unknown value must fall through to false instead of landing in the last class.
  EXPECT_FALSE(E::IsRoyal(static_cast<CustomerType>(99))) << "a value the enum does not name";
}

TEST(CustomerTypes, SpecialGuestsHaveTheirOwnTemplates) {
  EXPECT_EQ(E::TemplateName(CustomerType::Peasant), "DefaultCustomer");
  // Royal guests do not all need a template of their own; the King shares the ordinary one.
  EXPECT_EQ(E::TemplateName(CustomerType::King), "DefaultCustomer");
  EXPECT_EQ(E::TemplateName(CustomerType::Knight), "ModularCustomer");
  EXPECT_EQ(E::TemplateName(CustomerType::Wizard), "FantasyPackCustomer");
  EXPECT_EQ(E::TemplateName(CustomerType::Pirate), "PirateCustomer");
  EXPECT_EQ(E::TemplateName(CustomerType::Viking), "VikingCustomer");
}

}  // namespace
