/*
 * Implements the user record's date parsing and hashing, along with two helpers that do not depend
 * on a record: the stored client identifier and a shared day formatter. The identifier lives in
 * the standard user defaults, and uuidMutex guards its reading and creation as one step.
 */
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Locale.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Foundation/UserDefaults.hpp"

namespace vevizor {

namespace {
constexpr const char* authorizationUserIdKey = "userId";
std::mutex uuidMutex;
}  // namespace

foundation::Date AuthorizationUserInfo::formattedDate() const {
    foundation::DateFormatter formatter;
    // A fixed locale keeps the device's region and clock settings from affecting the parse.
    formatter.setLocale(foundation::Locale("en_US_POSIX"));
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSSZ");
    return formatter.date(createdAt).value_or(foundation::Date());
}

std::string AuthorizationUserInfo::uuid() {
    // Two start-up tasks may ask at once; both must see the same identifier.
    std::lock_guard lock(uuidMutex);
    auto defaults = foundation::UserDefaults::standard();
    // A stored value is returned as it is; lower-casing applies to a new one alone.
    if (auto stored = defaults->stringForKey(authorizationUserIdKey)) return *stored;
    auto text = foundation::UUID().uuidString();
    // Taking unsigned char matters because std::tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    defaults->set(foundation::Value(text), authorizationUserIdKey);
    return text;
}

const foundation::DateFormatter& AuthorizationUserInfo::dayFormatter() {
    // A local static is initialised once even when several threads make the first call.
    static const auto formatter = [] {
        auto made = std::make_shared<foundation::DateFormatter>();
        made->setDateFormat("yyyy-MM-dd");
        return made;
    }();
    return *formatter;
}

}  // namespace vevizor

size_t std::hash<vevizor::AuthorizationUserInfo>::operator()(const vevizor::AuthorizationUserInfo& info) const noexcept {
    std::hash<std::string> text;
    size_t seed = text(info.id);
    // Mixes in the remaining fields that operator== compares, so equal records hash equally. The
    // shifts of seed make the order count: swapping email and fullName normally changes the
    // result.
    for (const auto* part : {&info.email, &info.fullName, &info.createdAt})
        seed ^= text(*part) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}
