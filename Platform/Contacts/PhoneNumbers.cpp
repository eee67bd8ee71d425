/*
 * Reduces phone numbers typed in different ways to one comparable text. normalizedPhoneNumber asks
 * the phone number library first and falls back on decimalDigits when that gives no possible
 * number. The library object is shared by all calls.
 */
#include "Platform/Contacts/PhoneNumbers.hpp"

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <mutex>

namespace contacts {

namespace {

const i18n::phonenumbers::PhoneNumberUtil& phoneNumbers() {
    static std::once_flag once;
    auto* util = i18n::phonenumbers::PhoneNumberUtil::GetInstance();
    // The library logs parse failures to standard output unless told otherwise.
    std::call_once(once, [util] { util->SetLogger(new i18n::phonenumbers::NullLogger()); });
    return *util;
}

}  // namespace

std::string decimalDigits(std::string_view text) {
    std::string out;
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        int32_t start = offset;
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        // U8_NEXT gives a negative value for ill-formed bytes, which are skipped. A digit is
        // copied as its original bytes, not turned into an ASCII one.
        if (c >= 0 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER) out.append(text.substr(start, offset - start));
    }
    return out;
}

std::string normalizedPhoneNumber(std::string_view text, std::string_view defaultRegion) {
    const auto& util = phoneNumbers();
    i18n::phonenumbers::PhoneNumber number;
    // "ZZ" is the library's code for an unknown region.
    std::string region = defaultRegion.empty() ? std::string("ZZ") : std::string(defaultRegion);
    if (util.Parse(std::string(text), region, &number) == i18n::phonenumbers::PhoneNumberUtil::NO_PARSING_ERROR &&
        util.IsPossibleNumber(number)) {
        std::string formatted;
        util.Format(number, i18n::phonenumbers::PhoneNumberUtil::E164, &formatted);
        return formatted;
    }
    // E.164 results start with "+", so this prefix keeps the two kinds of result from ever being
    // equal.
    return "digits:" + decimalDigits(text);
}

}  // namespace contacts
