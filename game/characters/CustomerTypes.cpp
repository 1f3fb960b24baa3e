#include "game/characters/CustomerTypes.h"

#include <iterator>

namespace {

enum class Class { None, Common, Rare, Gold, Royal };

struct TypeRow {
  Class customerClass;
  std::string_view templateName;
};

constexpr std::string_view kDefault = "DefaultCustomer";

constexpr TypeRow kTypes[] = {
    {Class::None, kDefault},                       // None
    {Class::Common, kDefault},                  // Peasant
    {Class::Common, kDefault},               // Blacksmith
    {Class::Common, kDefault},              // Executioner
    {Class::Gold, "ModularCustomer"},            // Knight
    {Class::Royal, kDefault},                      // King
    {Class::Royal, kDefault},                     // Queen
    {Class::Royal, "FantasyPackCustomer"},       // Wizard
    {Class::Gold, "PirateCustomer"},             // Pirate
    {Class::Gold, "VikingCustomer"},             // Viking
    {Class::Royal, kDefault},                    // Prince
    {Class::Rare, kDefault},                // PeasantRare
    {Class::Rare, kDefault},             // BlacksmithRare
    {Class::Rare, kDefault},            // ExecutionerRare
};
static_assert(std::size(kTypes) == kCustomerTypeCount, "one row per customer type");

const TypeRow* Row(CustomerType type) {
  const int value = static_cast<int>(type);
  return value >= 0 && value < kCustomerTypeCount ? &kTypes[value] : nullptr;
}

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
