#pragma once

#include "Platform/Foundation/Error.hpp"

namespace device {

// A device folder that cannot be read or written, or a setting or prompt answer that makes no sense.
class DeviceError : public foundation::Error {
public:
    explicit DeviceError(std::string message) : foundation::Error("DeviceError", 1, std::move(message)) {}
};

}  // namespace device
