/*
 * Wraps an optional identifier: with one stored the locale is fixed, without one each identifier()
 * call reads the environment again. The language, region and direction are worked out by ICU on
 * each call, with nothing cached here.
 */
#include "Platform/Foundation/Locale.hpp"

#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/IcuSupport.hpp"

namespace foundation {

Locale::Locale(std::string identifier) : identifier_(std::move(identifier)) {}

Locale Locale::current() { return Locale(environment().localeIdentifier); }

Locale Locale::autoupdatingCurrent() { return Locale(); }

std::string Locale::identifier() const { return identifier_ ? *identifier_ : environment().localeIdentifier; }

std::optional<std::string> Locale::languageCode() const {
    std::string code = icu_support::toIcuLocale(*this).getLanguage();
    // ICU returns an empty string for a missing part, which becomes none here.
    if (code.empty()) return std::nullopt;
    return code;
}

std::optional<std::string> Locale::regionCode() const {
    std::string code = icu_support::toIcuLocale(*this).getCountry();
    if (code.empty()) return std::nullopt;
    return code;
}

bool Locale::isRightToLeft() const { return icu_support::toIcuLocale(*this).isRightToLeft(); }

}  // namespace foundation
