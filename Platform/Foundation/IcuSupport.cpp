/*
 * Thin conversions between the program's strings and locales and their ICU counterparts. Text
 * crosses as UTF-8 in both directions, and results are returned by value, so callers hold nothing
 * that belongs to an ICU object.
 */
#include "Platform/Foundation/IcuSupport.hpp"

#include "Platform/Foundation/Locale.hpp"

namespace foundation::icu_support {

icu::UnicodeString toUnicode(std::string_view utf8) {
    // The length is passed along because a string_view need not end in a null byte.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string result;
    text.toUTF8String(result);
    return result;
}

icu::Locale toIcuLocale(const Locale& locale) {
    auto identifier = locale.identifier();
    // A hyphen suggests a language tag such as "en-US", which is tried first. An identifier like
    // "en_US", or a tag ICU refuses, is read as an ICU locale name instead.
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

std::vector<std::string> symbolNames(const icu::DateFormatSymbols& symbols, SymbolKind kind) {
    using Table = icu::DateFormatSymbols;
    int32_t count = 0;
    // Points into a table owned by `symbols`, so the names are copied out before returning.
    const icu::UnicodeString* names = nullptr;
    switch (kind) {
        case SymbolKind::months:
            names = symbols.getMonths(count, Table::FORMAT, Table::WIDE);
            break;
        case SymbolKind::standaloneMonths:
            // Standalone names are for a month shown by itself; some languages inflect the name
            // inside a full date.
            names = symbols.getMonths(count, Table::STANDALONE, Table::WIDE);
            break;
        case SymbolKind::shortMonths:
            names = symbols.getMonths(count, Table::FORMAT, Table::ABBREVIATED);
            break;
        case SymbolKind::weekdays:
            names = symbols.getWeekdays(count, Table::FORMAT, Table::WIDE);
            break;
    }
    std::vector<std::string> result;
    // Weekday tables start with an empty slot so that index 1 is Sunday.
    for (int32_t i = kind == SymbolKind::weekdays ? 1 : 0; i < count; ++i) result.push_back(toUtf8(names[i]));
    return result;
}

}  // namespace foundation::icu_support
