#pragma once

#include <string>

#include "Platform/Foundation/JSONCoding.hpp"

namespace vevizor {

// The backend's token pair after Sign in with Apple.
struct TokenType {
    std::string token;    // the access token (a JWT)
    std::string refresh;  // the refresh token
    bool operator==(const TokenType&) const = default;
};
NIMBORA_JSON_FIELDS(TokenType, token, refresh)

// The same pair as the sign-up and refresh answers carry it; the API facade names it API::JWTTokenType.
struct APIJWTTokenType {
    std::string token;
    std::string refresh;
    bool operator==(const APIJWTTokenType&) const = default;
};
NIMBORA_JSON_FIELDS(APIJWTTokenType, token, refresh)

}  // namespace vevizor
