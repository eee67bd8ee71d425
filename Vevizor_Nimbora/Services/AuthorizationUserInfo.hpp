#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/JSONCoding.hpp"

namespace foundation {
class DateFormatter;
}

namespace vevizor {

// The backend user as the app knows it, read from the claims of the backend's bearer token.
struct AuthorizationUserInfo {
    std::string id;
    std::string email;
    std::string fullName;
    std::string createdAt;

    // `createdAt` as an instant ("yyyy-MM-dd'T'HH:mm:ss.SSSZ", POSIX); now when it does not parse.
    foundation::Date formattedDate() const;

    // The client's user identifier under "userId": the stored one, or a new lower-case UUID stored first.
    static std::string uuid();
    // "yyyy-MM-dd", made once: the install date of analytics.
    static const foundation::DateFormatter& dayFormatter();

    bool operator==(const AuthorizationUserInfo&) const = default;
};
NIMBORA_JSON_FIELDS(AuthorizationUserInfo, id, email, fullName, createdAt)

}  // namespace vevizor

template <>
struct std::hash<vevizor::AuthorizationUserInfo> {
    size_t operator()(const vevizor::AuthorizationUserInfo& info) const noexcept;
};
