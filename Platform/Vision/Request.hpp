#pragma once

#include "Platform/Foundation/Object.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"

namespace vision {

class ImageRequestHandler;

// An analysis that an ImageRequestHandler performs on its image. A request is used by one thread at a time.
class Request : public foundation::Object {
public:
    ~Request() override;

protected:
    friend class ImageRequestHandler;
    // Forgets the results of an earlier perform.
    virtual void reset() = 0;
    // Throws VisionError on failure.
    virtual void perform(const imaging::PixelBuffer& image) = 0;
};

}  // namespace vision
