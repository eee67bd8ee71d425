#pragma once

#include <string>

#include "Platform/Foundation/JSONCoding.hpp"

namespace vevizor {

// One ad click passed on to the backend user: browser id, click id and the click's user agent.
struct Capi {
    std::string fbp;
    std::string fbc;
    std::string ua;
    bool operator==(const Capi&) const = default;
};
NIMBORA_JSON_FIELDS(Capi, fbp, fbc, ua)

}  // namespace vevizor
