/*
 * Measures how sharp an image is and computes its feature print. pixelBuffer draws an image into a
 * buffer and detect reduces a buffer to one signed byte, while featurePrint works on the image
 * itself through a Vision request. Both functions that take an image first turn away one without
 * pixels.
 */
#include "Vevizor_Nimbora/PhotoLibrary/BlurDetector.hpp"

#include <algorithm>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Vision/FeaturePrintObservation.hpp"
#include "Platform/Vision/GenerateImageFeaturePrintRequest.hpp"
#include "Platform/Vision/ImageRequestHandler.hpp"
#include "Platform/Vision/ImageStatistics.hpp"
#include "Platform/Vision/VisionError.hpp"

namespace vevizor {

namespace {
bool hasPixels(const photos::Image& image) {
    return image && image->width > 0 && image->height > 0 && !image->bytes.empty();
}
}  // namespace

BlurDetector& BlurDetector::shared() {
    static BlurDetector detector;
    return detector;
}

int8_t BlurDetector::detect(const imaging::PixelBuffer& buffer) const {
    // Entry 1 is the green channel's mean. A mean of 90 stays 90, while 130 and 200 both become
    // 127, so shots above the cap tie.
    auto statistics = vision::ImageStatistics::laplacianStatistics(buffer).unorm8();
    // A raw byte of 128 or more would turn negative as a signed byte and rank the sharpest shot last.
    return static_cast<int8_t>(std::min<int>(statistics[1], 127));
}

std::shared_ptr<vision::FeaturePrintObservation> featurePrint(const photos::Image& image) {
    if (!hasPixels(image)) return nullptr;
    try {
        vision::ImageRequestHandler handler(image);
        auto request = vision::GenerateImageFeaturePrintRequest::make();
        handler.perform({request});
        const auto& results = request->results();
        // A request can finish without throwing and still have no results, and front() needs at
        // least one.
        if (!results || results->empty()) return nullptr;
        return results->front();
    } catch (const foundation::Error& error) {
        foundation::debugPrint("Vision error: " + error.localizedDescription());
        return nullptr;
    }
}

std::optional<imaging::PixelBuffer> pixelBuffer(const photos::Image& image) {
    if (!hasPixels(image)) return std::nullopt;
    auto drawn = vision::ImageStatistics::draw(*image, image->width, image->height);
    // An empty drawing counts as no buffer, so a returned value has bytes to read.
    if (drawn.bytes.empty()) return std::nullopt;
    return drawn;
}

}  // namespace vevizor
