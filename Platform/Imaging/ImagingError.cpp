/*
 * Passes the kind to the base error as a number and keeps it typed.
 */
#include "Platform/Imaging/ImagingError.hpp"

#include <utility>

namespace imaging {

ImagingError::ImagingError(Kind kind, std::string message)
    : foundation::Error("imaging", static_cast<long>(kind), std::move(message)), kind_(kind) {}

}  // namespace imaging
