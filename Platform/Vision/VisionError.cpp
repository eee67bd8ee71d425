/*
 * Hands the kind to the base error as its numeric code and also keeps it typed.
 */
#include "Platform/Vision/VisionError.hpp"

#include <utility>

namespace vision {

VisionError::VisionError(Kind kind, std::string message)
    : foundation::Error("vision", static_cast<long>(kind), std::move(message)), kind_(kind) {}

}  // namespace vision
