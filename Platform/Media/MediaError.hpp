#pragma once

#include <string>

#include "Platform/Foundation/Error.hpp"

namespace media {

// Failures of reading, decoding and encoding media. The domain is "media"; the code is the kind.
class MediaError : public foundation::Error {
public:
    enum class Kind : long {
        unreadable = 1,     // no such file, not a media file, or a container that cannot be parsed
        noImage = 2,        // no video frame for the request (no video track, time out of range)
        decodingFailed = 3,
        encodingFailed = 4,
        invalidArgument = 5,
    };

    MediaError(Kind kind, std::string message);
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace media
