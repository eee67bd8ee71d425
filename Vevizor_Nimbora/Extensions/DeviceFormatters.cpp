/*
 * Turns whole numbers and byte counts into display text, with a fixed locale for the former and
 * the shared byte-count set-up for the latter.
 */
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/NumberFormatter.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"

namespace vevizor {

std::string decimalString(int64_t value) {
    foundation::NumberFormatter formatter;
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    formatter.setNumberStyle(foundation::NumberFormatter::Style::decimal);
    formatter.setMaximumFractionDigits(0);
    return formatter.string(value).value_or("");
}

std::string byteCountString(int64_t bytes, uint32_t allowedUnits, ZeroByteCount zero) {
    // Zero is answered before the formatter is asked, so it reads in gigabytes even when
    // allowedUnits leaves them out.
    if (bytes == 0 && zero == ZeroByteCount::gigabytes) return "0 " + localizedText("main.gb", "GB");
    return byteCountFormatter(allowedUnits).string(bytes);
}

}  // namespace vevizor
