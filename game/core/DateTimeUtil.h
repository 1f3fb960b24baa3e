#pragma once

// Date ids and file times as texts in the culture of the player's language. Date id 1 is
// 1 January 2019; each further day adds 1, across years.

#include <chrono>
#include <string>

#include "engine/io/Culture.h"
#include "game/localisation/Language.h"

class DateTimeUtil {
 public:
  // The culture of the language chosen in the settings.
  static const engine::Culture& selectedCulture();
  // Throws std::logic_error (invalid operation) for a value outside the enum.
  static const engine::Culture& CultureFor(LanguageType language);

  static engine::CivilDateTime DateIdToDate(int dateId);
  // "MMM d": "Jan 5" in English.
  static std::string DateIdToHumanReadable(int dateId);
  // "dddd": "Tuesday" in English.
  static std::string DayOfTheWeek(int dateId);
  // "hh:mm tt, MMM d yyyy", for the save list's file times.
  static std::string DateTimeToHumanReadable(const engine::CivilDateTime& date);
  // A file time shown in the device's local time.
  static std::string DateTimeToHumanReadable(std::chrono::system_clock::time_point time);
};
