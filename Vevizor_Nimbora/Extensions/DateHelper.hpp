#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/DateFormatter.hpp"

namespace vevizor {

class DateHelper {
  public:
    static DateHelper& shared();

    // "05 March 2024", in en_US_POSIX, with a formatter of its own per call (safe on any thread).
    // The year is the calendar year: a week-based year would write 31 December 2024 as 2025.
    static std::string string(foundation::Date date);

    // Shared by its callers, who set the format they need before each use; main thread only.
    std::shared_ptr<foundation::DateFormatter> dateFormatter = std::make_shared<foundation::DateFormatter>();
};

// Things that can be empty: texts, arrays, dictionaries, sets.
template <class Occupiable>
bool isNotEmpty(const Occupiable& value) {
    return !value.empty();
}

}  // namespace vevizor
