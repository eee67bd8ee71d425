/*
 * Passes the kind's number to the base error: noImage gives code 2.
 */
#include "Platform/Media/MediaError.hpp"

namespace media {

MediaError::MediaError(Kind kind, std::string message)
    : foundation::Error("media", static_cast<long>(kind), std::move(message)), kind_(kind) {}

}  // namespace media
