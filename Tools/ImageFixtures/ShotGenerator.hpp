#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Platform/Imaging/PixelBuffer.hpp"

// Test images made from real photographs. A burst is what a hand-held camera takes of one scene within
// seconds: the frame moves, turns and zooms a little, the exposure and focus drift, and every shot is
// JPEG-encoded again. Different photographs stand for different scenes. Everything is deterministic
// for a given seed.
namespace imagefixtures {

// The photographs the bootstrap installs (the desktop backgrounds' nature set, GPL-2+), in a fixed order.
std::vector<std::filesystem::path> samplePhotos();

struct ShotVariation {
    double shiftX = 0;  // fraction of the width the frame moved (positive: to the right)
    double shiftY = 0;  // fraction of the height
    double zoom = 1;    // at least 1: the shot covers 1 / zoom of the frame
    double rotationDegrees = 0;
    double exposureStops = 0;
    double blurSigma = 0;   // Gaussian blur, in pixels of the image
    double noiseSigma = 0;  // sensor noise, in levels of 0...255
    int jpegQuality = 0;    // 0: not encoded again
};

// The largest change between the shots of one burst.
struct BurstRange {
    double shift = 0.04;
    double zoom = 0.06;  // beyond what the shift and rotation need to stay inside the frame
    double rotationDegrees = 1.5;
    double exposureStops = 0.5;
    double blurSigma = 0.8;
    double noiseSigma = 2.5;
    int lowestJpegQuality = 70;
    int highestJpegQuality = 95;
};

// SplitMix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform(double low, double high);  // [low, high)
    double normal();                          // mean 0, deviation 1

private:
    std::uint64_t state_;
};

// A random shot of a `width` x `height` photo within `range`; the zoom always keeps the shot inside the photo.
ShotVariation randomVariation(Random& random, int width, int height, const BurstRange& range = {});

// The zoom a shift and rotation need so that the shot shows no area outside the photo.
double minimumZoom(double shiftX, double shiftY, double rotationDegrees, int width, int height);

// One shot of the photo's scene, the same size as the photo.
imaging::PixelBuffer applyVariation(const imaging::PixelBuffer& photo, const ShotVariation& variation, std::uint64_t seed);

// `count` shots, each with its own random variation.
std::vector<imaging::PixelBuffer> makeBurst(const imaging::PixelBuffer& photo, int count, std::uint64_t seed,
                                            const BurstRange& range = {});

// Bilinear sample of one channel at a continuous position (pixel centres at integer + 0.5), edges clamped.
double sample(const imaging::PixelBuffer& image, double x, double y, int channel);
// Area-weighted shrink or bilinear enlargement to exactly `width` x `height`.
imaging::PixelBuffer resized(const imaging::PixelBuffer& image, int width, int height);
// Separable Gaussian blur of the colour channels.
imaging::PixelBuffer blurred(const imaging::PixelBuffer& image, double sigma);

}  // namespace imagefixtures
