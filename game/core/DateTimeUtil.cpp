/*
 * Turns date ids and file times into text through one culture. The chosen language is looked up
 * again on every call, so a language change shows in the next text. Ids become civil dates by day
 * arithmetic from a fixed first day, and file times become local civil times, before the culture
 * formats them.
 */
#include "game/core/DateTimeUtil.h"

#include <array>
#include <stdexcept>
#include <string>

#include "game/core/SettingsModel.h"

namespace {

// One per culture name, in the engine's order.
const std::array<engine::Culture, 11>& Cultures() {
  // Built once and kept, so the references handed out by ByName stay valid.
  static const std::array<engine::Culture, 11> cultures = {
      engine::Culture("en-US"), engine::Culture("it-IT"), engine::Culture("es-ES"), engine::Culture("pt-BR"),
      engine::Culture("de-DE"), engine::Culture("ru-RU"), engine::Culture("tr-TR"), engine::Culture("fr-FR"),
      engine::Culture("ko-KR"), engine::Culture("zh-CN"), engine::Culture("ja-JP")};
  return cultures;
}

const engine::Culture& ByName(std::string_view name) {
  for (const auto& culture : Cultures()) {
    if (culture.Name() == name) return culture;
  }
  throw std::logic_error("No culture " + std::string(name));
}

// Day number of 1 January 2019 in the engine's civil calendar.
std::int64_t FirstDateDays() {
  static const std::int64_t days = engine::CivilDateTime{2019, 1, 1, 0, 0, 0}.ToDays();
  return days;
}

}  // namespace

const engine::Culture& DateTimeUtil::CultureFor(LanguageType language) {
  if (const LanguageInfo* info = FindLanguageInfo(language)) return ByName(info->culture);
  throw std::logic_error("No culture for language " + std::to_string(static_cast<int>(language)));
}

const engine::Culture& DateTimeUtil::selectedCulture() {
  return CultureFor(SettingsModel::I()->ChosenLanguage);
}

engine::CivilDateTime DateTimeUtil::DateIdToDate(int dateId) {
  // Id 1 adds nothing to the first day, id 32 adds 31 days and gives 1 February 2019, and id 366
  // gives 1 January 2020.
  return engine::CivilDateTime::FromDays(FirstDateDays() + (dateId - 1));
}

std::string DateTimeUtil::DateIdToHumanReadable(int dateId) {
  return selectedCulture().FormatDate(DateIdToDate(dateId), "MMM d");
}

std::string DateTimeUtil::DayOfTheWeek(int dateId) {
  return selectedCulture().FormatDate(DateIdToDate(dateId), "dddd");
}

std::string DateTimeUtil::DateTimeToHumanReadable(const engine::CivilDateTime& date) {
  return selectedCulture().FormatDate(date, "hh:mm tt, MMM d yyyy");
}

std::string DateTimeUtil::DateTimeToHumanReadable(std::chrono::system_clock::time_point time) {
  return DateTimeToHumanReadable(engine::CivilDateTime::FromLocalTime(time));
}
