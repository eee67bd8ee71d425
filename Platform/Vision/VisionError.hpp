#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace vision {

// Failures of requests and of comparing observations. The domain is "vision"; the code is the kind.
class VisionError : public foundation::Error {
public:
    enum class Kind : long { invalidImage = 1, unsupportedRevision = 2, incompatibleObservations = 3, invalidData = 4 };

    VisionError(Kind kind, std::string message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace vision
