#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace imaging {

// Failures of decoding and encoding. The domain is "imaging"; the code is the kind.
class ImagingError : public foundation::Error {
public:
    enum class Kind : long { unreadable = 1, unsupportedFormat = 2, decodingFailed = 3, encodingFailed = 4, invalidArgument = 5, tooLarge = 6 };

    ImagingError(Kind kind, std::string message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace imaging
