/*
 * Formats an asset for display, with media type and subtypes as raw numbers.
 */
#include "Platform/Photos/Asset.hpp"

namespace photos {

std::string Asset::description() const {
    return "<Asset " + record_.localIdentifier + " mediaType=" + std::to_string(static_cast<int64_t>(record_.mediaType)) +
           " subtypes=" + std::to_string(record_.mediaSubtypes) + ">";
}

}  // namespace photos
