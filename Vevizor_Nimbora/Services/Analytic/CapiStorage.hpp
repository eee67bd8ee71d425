#pragma once

#include <optional>

#include "Vevizor_Nimbora/Services/Analytic/Capi.hpp"

namespace vevizor {

// The read side of the stored ad-click record ("capi", JSON text).
class CapiStorage {
public:
    virtual ~CapiStorage() = default;
    // None when "capi" is absent, not text or does not decode.
    virtual std::optional<Capi> capi() const = 0;
};

}  // namespace vevizor
