// The Google sign-in client's outside input: the stored sign-in record as the keychain gives it back,
// and a token endpoint's answer taken into a user. A record that reads is written and read back equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/Services/GoogleSignIn.hpp"

namespace {
bool sameUser(const sdk::GoogleUser& a, const sdk::GoogleUser& b) {
    auto sameToken = [](const sdk::GoogleToken& x, const sdk::GoogleToken& y) {
        return x.tokenString == y.tokenString && x.expirationDate.has_value() == y.expirationDate.has_value();
    };
    return a.userID() == b.userID() && a.profile().email == b.profile().email && a.profile().name == b.profile().name &&
           sameToken(a.accessToken(), b.accessToken()) && sameToken(a.refreshToken(), b.refreshToken()) &&
           a.grantedScopes() == b.grantedScopes();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto user = sdk::GoogleSignIn::userFromRecord(text)) {
        auto again = sdk::GoogleSignIn::userFromRecord(sdk::GoogleSignIn::record(*user));
        if (!again || !sameUser(*user, *again)) std::abort();
    }
    if (auto answer = sdk::GoogleSignIn::tokenAnswer(text)) {
        auto user = sdk::GoogleSignIn::userFromRecord(R"({"userID":"u","email":"me@mail.test","scopes":["email"]})");
        user->takeTokens(*answer);
        if (user->accessToken().tokenString != (*answer)["access_token"].get<std::string>()) std::abort();
    }
    return 0;
}
