/*
 * Runs a list of requests, one after the other, on a single shared image that stays constant.
 */
#include "Platform/Vision/ImageRequestHandler.hpp"

#include "Platform/Vision/VisionError.hpp"

namespace vision {

ImageRequestHandler::ImageRequestHandler(std::shared_ptr<const imaging::PixelBuffer> image) : image_(std::move(image)) {}

ImageRequestHandler::ImageRequestHandler(imaging::PixelBuffer image)
    : image_(std::make_shared<const imaging::PixelBuffer>(std::move(image))) {}

void ImageRequestHandler::perform(const std::vector<std::shared_ptr<Request>>& requests) {
    // All requests are reset before anything can throw; otherwise those after a failure would
    // still show results of an earlier image. Null entries are skipped.
    for (const auto& request : requests) {
        if (request) request->reset();
    }
    if (!image_ || !image_->isValid()) throw VisionError(VisionError::Kind::invalidImage, "The image has no pixels");
    for (const auto& request : requests) {
        if (request) request->perform(*image_);
    }
}

}  // namespace vision
