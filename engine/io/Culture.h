#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A date and time of the proleptic Gregorian calendar as plain fields, with no time zone, so that
// the same fields give the same text on every machine. Years run from 1 to 9999.
struct CivilDateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Day numbers count from 1 January of year 1 (day 0) to 31 December 9999 (day 3652058).
  // Out of that range: std::out_of_range.
  static CivilDateTime FromDays(std::int64_t days);
  std::int64_t ToDays() const;
  // Keeps the time of day.
  CivilDateTime AddDays(std::int64_t days) const;
  int DayOfWeek() const;  // 0 Sunday .. 6 Saturday
  int DayOfYear() const;  // 1 .. 366
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);
  bool IsValid() const;

  // The local date and time of the machine's time zone at `tp` (whole seconds), as a save file's
  // time is shown to the player.
  static CivilDateTime FromLocalTime(std::chrono::system_clock::time_point tp);

  friend bool operator==(const CivilDateTime&, const CivilDateTime&) = default;
};

// One of the cultures the game's languages use, backed by ICU data. Names, compiled date patterns and
// the case mapper are made on first use and kept. Safe to use from several threads.
class Culture {
 public:
  static constexpr std::array<std::string_view, 11> kNames = {
      "en-US", "it-IT", "es-ES", "pt-BR", "de-DE", "ru-RU", "tr-TR", "fr-FR", "ko-KR", "zh-CN", "ja-JP"};

  // One of kNames (letter case does not matter); anything else: std::invalid_argument naming it.
  explicit Culture(std::string_view name);
  Culture(const Culture& other);
  Culture& operator=(const Culture& other);
  // A moved-from culture may only be assigned to or destroyed.
  Culture(Culture&&) noexcept;
  Culture& operator=(Culture&&) noexcept;
  ~Culture();

  const std::string& Name() const;

  // A custom date pattern in the platform's letters: d dd (day), ddd dddd (weekday name), M MM (month),
  // MMM MMMM (month name), y yy yyyy (year), h hh H HH m mm s ss, t tt (AM/PM designator), ':' and
  // any other character as it is, 'quoted' or "quoted" text, \x for one character, %x for one letter
  // alone. Month names take their form for use beside a day number when the pattern has d or dd,
  // their stand-alone form otherwise; weekday names are always stand-alone. The letters f F g K z
  // and '/' are not supported: a malformed or unsupported pattern throws FormatError. An invalid date
  // throws std::invalid_argument.
  std::string FormatDate(const CivilDateTime& dt, std::string_view pattern) const;
  void FormatDateTo(std::string& out, const CivilDateTime& dt, std::string_view pattern) const;

  // Full Unicode case mapping with the culture's rules (Turkish dotted and dotless i; "ß" upper-cases
  // to "SS"), UTF-8 in and out.
  std::string ToLower(std::string_view text) const;
  std::string ToUpper(std::string_view text) const;

  // The general number text the game shows for a decimal value: at most 7 significant digits, no
  // trailing zeros, the invariant "." in every culture. A value that is exactly a float reads as
  // engine::ToString(float).
  static std::string FormatNumberGeneral(double value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
