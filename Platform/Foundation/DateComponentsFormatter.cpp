/*
 * Splits a rounded duration into the allowed units, largest first, then drops leading zeros and
 * joins the rest with colons.
 */
#include "Platform/Foundation/DateComponentsFormatter.hpp"

#include <cmath>
#include <vector>

namespace foundation {

std::optional<std::string> DateComponentsFormatter::string(double timeInterval) const {
    if (!std::isfinite(timeInterval)) return std::nullopt;
    double rounded = std::round(std::fabs(timeInterval));
    // Stays below the int64_t maximum of about 9.22e18, so the cast that follows is defined.
    if (rounded >= 9.2e18) return std::nullopt;
    auto remaining = static_cast<int64_t>(rounded);

    uint32_t units = allowedUnits & (hour | minute | second);
    if (units == 0) units = hour | minute | second;
    const std::pair<uint32_t, int64_t> sizes[] = {{hour, 3600}, {minute, 60}, {second, 1}};
    std::vector<int64_t> values;
    for (auto [unit, size] : sizes) {
        // 3725 with all units gives 1, then 2 from the remaining 125, then 5.
        if (!(units & unit)) continue;
        values.push_back(remaining / size);
        remaining %= size;
    }
    // Seconds not allowed: what is left below the smallest unit is dropped.

    size_t first = 0;
    // Stops with two values left: 5 seconds gives "0:05", not "5".
    if (zeroFormattingBehavior != ZeroFormattingBehavior::pad)
        while (first + 2 < values.size() && values[first] == 0) ++first;

    // -0.4 rounds to zero and gets no sign.
    std::string text = timeInterval < 0 && rounded > 0 ? "-" : "";
    for (size_t i = first; i < values.size(); ++i) {
        auto digits = std::to_string(values[i]);
        bool padded = zeroFormattingBehavior == ZeroFormattingBehavior::pad || i > first;
        if (padded && digits.size() < 2) digits.insert(0, "0");
        if (i > first) text += ':';
        text += digits;
    }
    return text;
}

}  // namespace foundation
