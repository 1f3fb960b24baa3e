/*
 * Keeps the one configuration record in force and answers lookups on it by number or by name. The
 * record is built with its defaults on first use, and set_ins then overwrites it in place, so
 * readers go through ins() and see the newest values. The numbered getters map an index to a
 * member through a switch, and IsField checks a name against the record's own field list.
 */
#include "game/publisher/ConfigDyncmicClient.h"

#include <memory>
#include <set>

#include "game/core/SingleInstances.h"

namespace {

// Gives the record, building it when the pointer is null, so callers can dereference the result
// without a check.
std::unique_ptr<ConfigDyncmicClient>& InForce() {
  static std::unique_ptr<ConfigDyncmicClient> record;
  if (!record) {
    // The callback empties the pointer. The next call then finds it null, registers again and
    // builds a fresh default record, which is why the registration sits inside the null check.
    SingleInstances::Register(&record, [] { InForce().reset(); });
    record = std::make_unique<ConfigDyncmicClient>();
  }
  return record;
}

// The getters return references, so their fallback must be an object that outlives the call; a
// temporary string would dangle.
const std::string kEmpty;

}  // namespace

// The reference survives set_ins, but its contents change then. It must not be kept across the
// reset registered above, which destroys the record.
const ConfigDyncmicClient& ConfigDyncmicClient::ins() {
  return *InForce();
}

// Replaces the whole record and merges nothing: a field left at its default in the new record
// overwrites an earlier value too.
void ConfigDyncmicClient::set_ins(ConfigDyncmicClient record) {
  *InForce() = std::move(record);
}

const std::string& ConfigDyncmicClient::AdPos(int n) const {
  switch (n) {
    case 1:
      return AdPos1;
    case 2:
      return AdPos2;
    case 3:
      return AdPos3;
    case 4:
      return AdPos4;
    case 5:
      return AdPos5;
    case 6:
      return AdPos6;
    case 7:
      return AdPos7;
    case 8:
      return AdPos8;
    case 9:
      return AdPos9;
    case 10:
      return AdPos10;
    case 11:
      return AdPos11;
    case 12:
      return AdPos12;
    case 13:
      return AdPos13;
    case 14:
      return AdPos14;
    case 15:
      return AdPos15;
    case 16:
      return AdPos16;
    case 17:
      return AdPos17;
    case 18:
      return AdPos18;
    case 19:
      return AdPos19;
    // Zero, negative numbers and anything from 20 up end here.
    default:
      return kEmpty;
  }
}

// Works like AdPos with its own range: 43 gives AdPoint43, while 0 and 44 give the empty text.
const std::string& ConfigDyncmicClient::AdPoint(int n) const {
  switch (n) {
    case 1:
      return AdPoint1;
    case 2:
      return AdPoint2;
    case 3:
      return AdPoint3;
    case 4:
      return AdPoint4;
    case 5:
      return AdPoint5;
    case 6:
      return AdPoint6;
    case 7:
      return AdPoint7;
    case 8:
      return AdPoint8;
    case 9:
      return AdPoint9;
    case 10:
      return AdPoint10;
    case 11:
      return AdPoint11;
    case 12:
      return AdPoint12;
    case 13:
      return AdPoint13;
    case 14:
      return AdPoint14;
    case 15:
      return AdPoint15;
    case 16:
      return AdPoint16;
    case 17:
      return AdPoint17;
    case 18:
      return AdPoint18;
    case 19:
      return AdPoint19;
    case 20:
      return AdPoint20;
    case 21:
      return AdPoint21;
    case 22:
      return AdPoint22;
    case 23:
      return AdPoint23;
    case 24:
      return AdPoint24;
    case 25:
      return AdPoint25;
    case 26:
      return AdPoint26;
    case 27:
      return AdPoint27;
    case 28:
      return AdPoint28;
    case 29:
      return AdPoint29;
    case 30:
      return AdPoint30;
    case 31:
      return AdPoint31;
    case 32:
      return AdPoint32;
    case 33:
      return AdPoint33;
    case 34:
      return AdPoint34;
    case 35:
      return AdPoint35;
    case 36:
      return AdPoint36;
    case 37:
      return AdPoint37;
    case 38:
      return AdPoint38;
    case 39:
      return AdPoint39;
    case 40:
      return AdPoint40;
    case 41:
      return AdPoint41;
    case 42:
      return AdPoint42;
    case 43:
      return AdPoint43;
    default:
      return kEmpty;
  }
}

bool ConfigDyncmicClient::IsField(std::string_view name) {
  // Built once, on the first call. The transparent std::less<> lets contains() search with the
  // string_view directly, without making a string from it.
  static const std::set<std::string, std::less<>> names = [] {
    std::set<std::string, std::less<>> out;
    // A default record is enough, since only the keys are collected and the values are ignored.
    // Because the set comes from the visited fields, no second list of names needs upkeep here.
    ConfigDyncmicClient record;
    engine::json_detail::VisitFields(
        record, [&out](std::string_view key, const auto&) { out.insert(std::string(key)); });
    return out;
  }();
  return names.contains(name);
}
