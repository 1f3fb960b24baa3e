#include "game/staff/StaffScreenText.h"

#include "engine/io/Format.h"
#include "game/core/LocalizationModel.h"

namespace StaffScreenText {

std::string MoodIconName(int index) {
  return "MoodIcons/" + std::to_string(index);
}

std::optional<std::string> ValidName(std::string_view typed) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!typed.empty() && space(typed.front()))
    typed.remove_prefix(1);
  while (!typed.empty() && space(typed.back()))
    typed.remove_suffix(1);
  if (typed.empty()) return std::nullopt;
  std::size_t codePoints = 0;
  for (unsigned char c : typed) {
    if (c < 0x20 || c == 0x7f) return std::nullopt;
    // Tags would turn the name into markup on every label that shows it.
    if (c == '<' || c == '>') return std::nullopt;
    if ((c & 0xc0) != 0x80) ++codePoints;
  }
  if (codePoints > MaxNameLength) return std::nullopt;
  return std::string(typed);
}

std::string SalaryLine(int salary) {
  return engine::Format("<color=#B0B0B0>{0} </color>{1}", LocalizationModel::GetText("staff_salary"), salary);
}

}  // namespace StaffScreenText
