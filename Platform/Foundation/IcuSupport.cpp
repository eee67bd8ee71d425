#include "Platform/Foundation/IcuSupport.hpp"

#include "Platform/Foundation/Locale.hpp"

namespace foundation::icu_support {

icu::UnicodeString toUnicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::Locale toIcuLocale(const Locale& locale) {
    auto identifier = locale.identifier();
    if (identifier.find('-') != std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        auto tagged = icu::Locale::forLanguageTag(identifier, status);
        if (U_SUCCESS(status)) return tagged;
    }
    return icu::Locale::createFromName(identifier.c_str());
}

icu::Locale withKeyword(const icu::Locale& locale, const char* key, const char* value) {
    icu::Locale result(locale);
    UErrorCode status = U_ZERO_ERROR;
    result.setKeywordValue(key, value, status);
    return result;
}

}  // namespace foundation::icu_support
