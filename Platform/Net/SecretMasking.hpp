#pragma once

#include <set>
#include <string>
#include <string_view>

#include "Platform/Foundation/URLSession.hpp"

namespace net {

// What a log or a record must never show in the clear, and the text shown instead.
struct SecretMasking {
    static constexpr const char* mask = "***";

    // Orders names without regard to case, '_', '-', '.' and spaces: "accessToken", "access_token" and
    // "Access-Token" are one name.
    struct FoldedLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // Names whose values are secret wherever a name/value pair appears: headers, JSON members, form
    // fields, query and fragment items of URLs.
    std::set<std::string, FoldedLess> names{"Authorization", "Proxy-Authorization", "Bearer", "Cookie", "Set-Cookie",
                                            "token", "refresh", "refresh_token", "access_token", "id_token", "code",
                                            "code_verifier", "client_secret", "password", "api_key", "secret"};

    // And every name that ends in one of these ("X-Auth-Token", "googleRefreshToken", "clientSecret").
    std::set<std::string, FoldedLess> endings{"token", "secret", "password"};

    static const SecretMasking& standard();

    // Whether `name` is one of `names` or ends in one of `endings`. A name read from a URL or a form is
    // percent-decoded first.
    bool isSecret(std::string_view name) const;

    // Headers named in `names` lose their value; the others have their name=value pairs masked.
    foundation::HTTPHeaders maskHeaders(const foundation::HTTPHeaders& headers) const;
    // A JSON body (within the parse limits) has every member named in `names` replaced by the mask, at
    // any depth, and name=value pairs inside its strings masked; any other text goes through maskText.
    std::string maskBody(std::string_view body) const;
    // Without parsing, so it suits a cut-off body: quoted "name": value pairs (string, number, object
    // or array values) and name=value pairs (forms, also with raw spaces; queries; fragments).
    std::string maskText(std::string_view text) const;
    // The query and fragment items of the URL.
    std::string maskURL(std::string_view url) const;
};

}  // namespace net
