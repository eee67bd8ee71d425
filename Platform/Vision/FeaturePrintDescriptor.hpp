#pragma once

#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

namespace vision {

// The handcrafted image descriptor behind feature prints. Three blocks, each normalised on its own, then
// weighted, concatenated and normalised to unit length:
// - layout: low-frequency DCT coefficients of the luminance (what is bright and dark where),
// - colour: a 4 x 4 grid of opponent-colour means relative to the mean brightness (exposure cancels out),
// - edges: histograms of gradient orientation in 3 x 3 overlapping cells at two scales, weighted by
//   magnitude (texture and shape).
// The image is first stretched to a square grid, so crops and aspect changes move little. The defaults
// were calibrated on bursts made from real photographs (Tools/ImageFixtures): shots of one scene land
// around 0.13 (at most about 0.3), different scenes around 0.9 (at least about 0.45).
struct FeaturePrintDescriptor {
    struct Parameters {
        int maximumFrequency = 4;      // layout keeps DCT coefficients with 1 <= u + v <= this
        float layoutWeight = 0.45f;
        float colourWeight = 0.40f;
        float edgeWeight = 0.80f;
        float colourNeutral = 0.15f;   // constant colour component: grey images stay close to each other
        int edgeCells = 3;             // edge histograms per side
    };

    static constexpr int revision = 1;

    // Empty for an empty or inconsistent buffer.
    static std::vector<float> compute(const imaging::PixelBuffer& image, const Parameters& parameters);
    static std::vector<float> compute(const imaging::PixelBuffer& image) { return compute(image, Parameters{}); }
};

}  // namespace vision
