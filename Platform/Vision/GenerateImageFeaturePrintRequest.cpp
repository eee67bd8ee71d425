/*
 * Computes the feature print of one image and keeps it as the only entry of the results, which are
 * assigned last, so a failed perform stores nothing.
 */
#include "Platform/Vision/GenerateImageFeaturePrintRequest.hpp"

#include <string>

#include "Platform/Vision/FeaturePrintDescriptor.hpp"
#include "Platform/Vision/VisionError.hpp"

namespace vision {

Request::~Request() = default;

std::shared_ptr<GenerateImageFeaturePrintRequest> GenerateImageFeaturePrintRequest::make() {
    return std::make_shared<GenerateImageFeaturePrintRequest>();
}

void GenerateImageFeaturePrintRequest::perform(const imaging::PixelBuffer& image) {
    if (revision_ != revision1) {
        throw VisionError(VisionError::Kind::unsupportedRevision,
                          "Feature print revision " + std::to_string(revision_) + " is not supported");
    }
    // Stops the build if the descriptor's revision changes while prints would still be labelled
    // with revision 1.
    static_assert(FeaturePrintDescriptor::revision == revision1);
    auto values = FeaturePrintDescriptor::compute(image);
    // An empty vector is how compute reports an unusable buffer.
    if (values.empty()) throw VisionError(VisionError::Kind::invalidImage, "The image has no pixels");
    results_ = std::vector{std::make_shared<FeaturePrintObservation>(revision_, std::move(values))};
}

}  // namespace vision
