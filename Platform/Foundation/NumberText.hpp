#pragma once

#include <string>

namespace foundation {

// The shortest text that reads back as the same double, in the app language's own notation: decimal
// with at least one fraction digit ("12.0", "0.1", "0.0001") from 1e-4 up to 2^53, exponential outside
// that ("1e-05", "1.5e+20"); "inf", "-inf", "nan", "-0.0".
std::string doubleDescription(double value);
// The same for a 32-bit float (decimal up to 2^24).
std::string floatDescription(float value);

// "%.Nf": rounded to `fractionDigits` digits, C conventions, no grouping, '.' as separator.
std::string fixedDescription(double value, int fractionDigits);
// "%g": six significant digits, trailing zeros dropped ("0.5", "1e+06"): for descriptions and logs.
std::string shortDescription(double value);

// "%.0f%%": a whole number followed by a percent sign ("46%").
std::string percentDescription(double value);

}  // namespace foundation
