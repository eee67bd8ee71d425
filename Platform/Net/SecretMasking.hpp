#pragma once

#include <set>
#include <string>
#include <string_view>

#include "Platform/Foundation/URLSession.hpp"

namespace net {

// What a log or a record must never show in the clear, and the text shown instead.
struct SecretMasking {
    static constexpr const char* mask = "***";

    // Header names compare without regard to case.
    std::set<std::string, foundation::CaseInsensitiveLess> headers{"Authorization", "Proxy-Authorization", "Bearer",
                                                                    "Cookie", "Set-Cookie"};
    // Names of JSON members, form fields and query items, compared exactly.
    std::set<std::string> fields{"token", "refresh", "refresh_token", "access_token", "id_token",
                                 "code", "client_secret", "password"};

    static const SecretMasking& standard();

    foundation::HTTPHeaders maskHeaders(const foundation::HTTPHeaders& headers) const;
    // A JSON body has every member named in `fields` replaced by the mask, at any depth; a form body
    // (a=b&c=d) its fields; other text is returned unchanged.
    std::string maskBody(std::string_view body) const;
    // The query items of the URL named in `fields`.
    std::string maskURL(std::string_view url) const;
};

}  // namespace net
