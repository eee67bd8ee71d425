#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Vision/Request.hpp"

namespace vision {

// Performs requests on one upright image. Handlers share nothing; many may work at once.
class ImageRequestHandler : public foundation::Object {
public:
    explicit ImageRequestHandler(std::shared_ptr<const imaging::PixelBuffer> image);
    explicit ImageRequestHandler(imaging::PixelBuffer image);

    // Runs the requests in order. Throws the first VisionError: an image without pixels fails before any
    // request runs; requests after a failed one are not run and keep no results.
    void perform(const std::vector<std::shared_ptr<Request>>& requests);

private:
    std::shared_ptr<const imaging::PixelBuffer> image_;
};

}  // namespace vision
