#pragma once

#include <memory>
#include <string>

#include "Platform/Net/TargetType.hpp"

namespace vevizor {

// A target type whose type can make the request that renews the tokens: it provides
// `static std::shared_ptr<const net::TargetType> refreshTarget(const std::string& refreshToken)`.
class TargetTypeJWTRefresh : public net::TargetType {};

// A target that says whether it must carry the bearer token.
class TargetTypeJWT : public TargetTypeJWTRefresh {
public:
    virtual bool requiresAuthorization() const = 0;
};

}  // namespace vevizor
