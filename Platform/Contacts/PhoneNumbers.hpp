#pragma once

#include <string>
#include <string_view>

namespace contacts {

// The characters of `text` that are decimal digits in the Unicode sense (general category Nd, so
// Arabic-Indic and other scripts' digits too), in their order, as UTF-8.
std::string decimalDigits(std::string_view text);

// One text per number, whatever form it was typed in: "+49 171 7654321", "0171 7654321" and
// "+49-171-7654321" read with the region "DE" all give "+491717654321". A number without its country
// is read as one of `defaultRegion` (an ISO 3166 code such as "DE"; empty or unknown: only numbers
// with a country code are understood). Text that is no phone number gives "digits:" and its decimal
// digits, so it still compares equal to the same digits typed otherwise.
std::string normalizedPhoneNumber(std::string_view text, std::string_view defaultRegion);

}  // namespace contacts
