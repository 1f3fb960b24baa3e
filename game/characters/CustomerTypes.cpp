/*
 * Answers which class a customer type belongs to and which character template it uses, both read
 * from one table, so a type is described in a single place.
 */
#include "game/characters/CustomerTypes.h"

#include "game/core/StatsModel.h"

namespace {

using Class = StatsModel::CustomerClass;

struct TypeRow {
  Class customerClass;
  std::string_view templateName;
};

constexpr std::string_view kDefault = "DefaultCustomer";

// The rows stand in the enum's order, from None at 0 to ExecutionerRare at 13; a new type needs
// its row at the matching place, for example value 14 after the last one.
constexpr TypeRow kTypes[] = {
    {Class::None, kDefault},                // None
    {Class::Common, kDefault},              // Peasant
    {Class::Common, kDefault},              // Blacksmith
    {Class::Common, kDefault},              // Executioner
    {Class::Gold, "ModularCustomer"},       // Knight
    {Class::Royal, kDefault},               // King
    {Class::Royal, kDefault},               // Queen
    {Class::Royal, "FantasyPackCustomer"},  // Wizard
    {Class::Gold, "PirateCustomer"},        // Pirate
    {Class::Gold, "VikingCustomer"},        // Viking
    {Class::Royal, kDefault},               // Prince
    {Class::Rare, kDefault},                // PeasantRare
    {Class::Rare, kDefault},                // BlacksmithRare
    {Class::Rare, kDefault},                // ExecutionerRare
};
const TypeRow* Row(CustomerType type) {
  return engine::EnumRow(kTypes, type);
}

// A value without a row belongs to no class. None does have a row, but with Class::None, so all
// four public checks answer false for it too.
bool Is(CustomerType type, Class c) {
  const TypeRow* row = Row(type);
  return row && row->customerClass == c;
}

}  // namespace

bool CustomerTypeExtensions::IsCommon(CustomerType type) {
  return Is(type, Class::Common);
}
bool CustomerTypeExtensions::IsRare(CustomerType type) {
  return Is(type, Class::Rare);
}
bool CustomerTypeExtensions::IsGold(CustomerType type) {
  return Is(type, Class::Gold);
}
bool CustomerTypeExtensions::IsRoyal(CustomerType type) {
  return Is(type, Class::Royal);
}

std::string_view CustomerTypeExtensions::TemplateName(CustomerType type) {
  const TypeRow* row = Row(type);
  return row ? row->templateName : kDefault;
}
