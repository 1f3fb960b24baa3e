/*
 * Builds the sprite names and the localized salary line that the staff screens show, and hands
 * name checking to StaffUtil, whose answer comes back unchanged.
 */
#include "game/staff/StaffScreenText.h"

#include "engine/io/Format.h"
#include "game/core/LocalizationModel.h"
#include "game/core/StaffUtil.h"

namespace StaffScreenText {

std::string MoodIconName(int index) {
  return "MoodIcons/" + std::to_string(index);
}

std::optional<std::string> ValidName(std::string_view typed) {
  return StaffUtil::ValidName(typed);
}

std::string SalaryLine(int salary) {
  return engine::Format("<color=#B0B0B0>{0} </color>{1}", LocalizationModel::GetText("staff_salary"), salary);
}

}  // namespace StaffScreenText
