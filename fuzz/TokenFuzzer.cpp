// Tokens the backend hands out and the app reads claims from.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Platform/Net/JWT.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        auto token = net::JWT::decode(text);
        token.stringClaim("internalId");
        token.claim("exp");
    } catch (const net::JWTDecodeError&) {
    }
    if (auto bytes = net::base64URLDecode(text)) net::base64URLEncode(*bytes);
    return 0;
}
