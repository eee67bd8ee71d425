#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/Photos/ImageManager.hpp"

namespace imaging {
struct PixelBuffer;
}
namespace vision {
class FeaturePrintObservation;
}

namespace vevizor {

// Scores sharpness by the Laplacian of a drawn thumbnail: larger is sharper. One shared instance;
// calls share no mutable state, so any number of analysis threads may call it at once.
class BlurDetector {
public:
    static BlurDetector& shared();
    // The mean of the Laplacian's green channel as a byte, capped at 127 so that it stays
    // non-negative and keeps its order when stored as a signed byte.
    int8_t detect(const imaging::PixelBuffer& buffer) const;

private:
    BlurDetector() = default;
};

// The image's feature print; none for an image without pixels or a failed request (the failure is
// written to the debug output).
std::shared_ptr<vision::FeaturePrintObservation> featurePrint(const photos::Image& image);
// The image drawn opaque and upright into a new buffer of its size truncated to whole pixels; none
// for an image without pixels.
std::optional<imaging::PixelBuffer> pixelBuffer(const photos::Image& image);

}  // namespace vevizor
