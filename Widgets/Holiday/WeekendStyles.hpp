#pragma once

#include <string>

#include "Widgets/Holiday/HolidayData.hpp"

namespace vevizor {

// The weekend widgets' title from the running bundle's texts, capitalised, with one blank after it
// ("Weekend  " with the English text, which ends in a blank of its own).
std::string weekendTitle();

WeekendStyle mediumWeekendStyle(WeekendType type);
// The small and the large weekend widgets share one look.
WeekendStyle compactWeekendStyle(WeekendType type);

}  // namespace vevizor
