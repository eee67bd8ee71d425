#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace foundation {

// Writes a duration positionally ("1:05", "01:02:05") in hours, minutes and seconds. The duration is
// rounded to the nearest whole second (halves away from zero) before it is split; the largest allowed
// unit takes whatever does not fit below it ("62:05" when hours are not allowed), and what lies below the
// smallest allowed unit is dropped (3725 s in hours and minutes is "1:02"). A negative duration
// gets a leading "-". None for an infinite or undefined duration, or one beyond the range of whole seconds.
class DateComponentsFormatter {
  public:
    enum Units : uint32_t { hour = 1u << 5, minute = 1u << 6, second = 1u << 7 };
    // pad: every allowed unit, two digits each. default_ and dropLeading: leading zero units are left out
    // (the last two always stay) and the first unit shown is not padded.
    enum class ZeroFormattingBehavior { default_, dropLeading, pad };

    uint32_t allowedUnits = hour | minute | second;
    ZeroFormattingBehavior zeroFormattingBehavior = ZeroFormattingBehavior::default_;

    std::optional<std::string> string(double timeInterval) const;
};

}  // namespace foundation
