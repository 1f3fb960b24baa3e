#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/core/StaffUtil.h"
#include "game/core/TavernData.h"

// Small texts the staff screens share.
namespace StaffScreenText {

// At most this many characters (code points) in an employee's name.
inline constexpr std::size_t MaxNameLength = StaffUtil::MaxNameLength;

// The sprite of a mood icon index (0 happiest to 4).
std::string MoodIconName(int index);
// A typed name, trimmed; none when it is empty, too long or holds control characters.
std::optional<std::string> ValidName(std::string_view typed);
// "<color=#B0B0B0>{0} </color>{1}" with the salary label's text and the salary.
std::string SalaryLine(int salary);

}  // namespace StaffScreenText
