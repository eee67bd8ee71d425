#include "Tools/ImageFixtures/ShotGenerator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Platform/Imaging/ImageCodec.hpp"

namespace imagefixtures {
namespace {

std::uint8_t toByte(double value) { return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Box-filter weights of one axis for shrinking `source` samples to `destination`.
struct Span {
    int first;
    std::vector<double> weights;
};
std::vector<Span> shrinkSpans(int source, int destination) {
    std::vector<Span> spans;
    const double step = double(source) / destination;
    for (int i = 0; i < destination; ++i) {
        const double begin = i * step, end = (i + 1) * step;
        Span span{static_cast<int>(begin), {}};
        for (int s = span.first; s < source && s < end; ++s) {
            span.weights.push_back((std::min(end, s + 1.0) - std::max(begin, double(s))) / step);
        }
        spans.push_back(std::move(span));
    }
    return spans;
}

imaging::PixelBuffer shrunk(const imaging::PixelBuffer& image, int width, int height) {
    const auto columns = shrinkSpans(image.width, width);
    const auto rows = shrinkSpans(image.height, height);
    imaging::PixelBuffer result = imaging::PixelBuffer::make(width, height);
    std::vector<double> line(static_cast<std::size_t>(width) * 4);
    for (int j = 0; j < height; ++j) {
        std::fill(line.begin(), line.end(), 0.0);
        for (std::size_t k = 0; k < rows[j].weights.size(); ++k) {
            const std::uint8_t* in = image.row(rows[j].first + static_cast<int>(k));
            const double wy = rows[j].weights[k];
            for (int i = 0; i < width; ++i) {
                for (std::size_t m = 0; m < columns[i].weights.size(); ++m) {
                    const std::uint8_t* p = in + 4 * (columns[i].first + m);
                    const double w = wy * columns[i].weights[m];
                    for (int c = 0; c < 4; ++c) line[4 * i + c] += w * p[c];
                }
            }
        }
        for (int i = 0; i < width * 4; ++i) result.row(j)[i] = toByte(line[i]);
    }
    return result;
}

}  // namespace

double sample(const imaging::PixelBuffer& image, double x, double y, int channel) {
    x = std::clamp(x - 0.5, 0.0, image.width - 1.0);
    y = std::clamp(y - 0.5, 0.0, image.height - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
    const double fx = x - x0, fy = y - y0;
    const double top = image.pixel(x0, y0)[channel] * (1 - fx) + image.pixel(x1, y0)[channel] * fx;
    const double bottom = image.pixel(x0, y1)[channel] * (1 - fx) + image.pixel(x1, y1)[channel] * fx;
    return top * (1 - fy) + bottom * fy;
}


std::vector<std::filesystem::path> samplePhotos() {
    static constexpr const char* names[] = {"Aqua",        "Blinds",    "Dune",      "FreshFlower", "Garden", "GreenMeadow",
                                            "LadyBird",    "RainDrops", "Storm",     "TwoWings",    "Wood",   "YellowFlower"};
    std::vector<std::filesystem::path> paths;
    for (const char* name : names) {
        paths.push_back(std::filesystem::path("/usr/share/backgrounds/mate/nature") / (std::string(name) + ".jpg"));
    }
    return paths;
}

std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::uniform(double low, double high) { return low + (high - low) * double(next() >> 11) * 0x1.0p-53; }

double Random::normal() {
    const double u1 = uniform(0, 1), u2 = uniform(0, 1);
    return std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(2 * std::numbers::pi * u2);
}

double minimumZoom(double shiftX, double shiftY, double rotationDegrees, int width, int height) {
    const double angle = std::abs(rotationDegrees) * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    // The shot's half extents, turned into the photo, plus the shift, must stay inside the photo's half extents.
    const double zoomX = (width / 2.0 * c + height / 2.0 * s) / (width / 2.0 - std::abs(shiftX) * width);
    const double zoomY = (width / 2.0 * s + height / 2.0 * c) / (height / 2.0 - std::abs(shiftY) * height);
    return std::max({1.0, zoomX, zoomY});
}

ShotVariation randomVariation(Random& random, int width, int height, const BurstRange& range) {
    ShotVariation v;
    v.shiftX = random.uniform(-range.shift, range.shift);
    v.shiftY = random.uniform(-range.shift, range.shift);
    v.rotationDegrees = random.uniform(-range.rotationDegrees, range.rotationDegrees);
    v.zoom = minimumZoom(v.shiftX, v.shiftY, v.rotationDegrees, width, height) + random.uniform(0, range.zoom);
    v.exposureStops = random.uniform(-range.exposureStops, range.exposureStops);
    v.blurSigma = random.uniform(0, range.blurSigma);
    v.noiseSigma = random.uniform(0, range.noiseSigma);
    v.jpegQuality = static_cast<int>(random.uniform(range.lowestJpegQuality, range.highestJpegQuality + 1));
    return v;
}

imaging::PixelBuffer applyVariation(const imaging::PixelBuffer& photo, const ShotVariation& variation, std::uint64_t seed) {
    const int width = photo.width, height = photo.height;
    imaging::PixelBuffer shot = imaging::PixelBuffer::make(width, height, 255);
    const double angle = variation.rotationDegrees * std::numbers::pi / 180;
    const double c = std::cos(angle), s = std::sin(angle);
    const double zoom = std::max(variation.zoom, 1e-3);
    const double centreX = width / 2.0 + variation.shiftX * width, centreY = height / 2.0 + variation.shiftY * height;
    // Exposure acts on linear light.
    std::array<std::uint8_t, 256> exposure{};
    const double gain = std::pow(2.0, variation.exposureStops);
    for (int v = 0; v < 256; ++v) exposure[v] = toByte(255.0 * std::pow(std::pow(v / 255.0, 2.2) * gain, 1 / 2.2));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - width / 2.0) / zoom, dy = (y + 0.5 - height / 2.0) / zoom;
            const double sx = centreX + c * dx - s * dy, sy = centreY + s * dx + c * dy;
            std::uint8_t* out = shot.pixel(x, y);
            for (int channel = 0; channel < 3; ++channel) out[channel] = exposure[toByte(sample(photo, sx, sy, channel))];
        }
    }
    if (variation.blurSigma > 0.05) shot = blurred(shot, variation.blurSigma);
    if (variation.noiseSigma > 0) {
        Random random(seed);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = shot.row(y);
            for (int i = 0; i < width * 4; ++i) {
                if (i % 4 != 3) row[i] = toByte(row[i] + random.normal() * variation.noiseSigma);
            }
        }
    }
    if (variation.jpegQuality > 0) shot = imaging::decodeData(imaging::encodeJPEG(shot, variation.jpegQuality));
    return shot;
}

std::vector<imaging::PixelBuffer> makeBurst(const imaging::PixelBuffer& photo, int count, std::uint64_t seed,
                                            const BurstRange& range) {
    Random random(seed);
    std::vector<imaging::PixelBuffer> shots;
    for (int i = 0; i < count; ++i) {
        const ShotVariation variation = randomVariation(random, photo.width, photo.height, range);
        shots.push_back(applyVariation(photo, variation, random.next()));
    }
    return shots;
}

imaging::PixelBuffer resized(const imaging::PixelBuffer& image, int width, int height) {
    if (width <= image.width && height <= image.height) return shrunk(image, width, height);
    imaging::PixelBuffer result = imaging::PixelBuffer::make(width, height);
    const double scaleX = double(image.width) / width, scaleY = double(image.height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* out = result.pixel(x, y);
            for (int c = 0; c < 4; ++c) out[c] = toByte(sample(image, (x + 0.5) * scaleX, (y + 0.5) * scaleY, c));
        }
    }
    return result;
}

imaging::PixelBuffer blurred(const imaging::PixelBuffer& image, double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> kernel(2 * radius + 1);
    double total = 0;
    for (int i = -radius; i <= radius; ++i) total += kernel[i + radius] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel) k /= total;
    const int width = image.width, height = image.height;
    std::vector<double> horizontal(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i) sum += kernel[i + radius] * image.pixel(std::clamp(x + i, 0, width - 1), y)[c];
                horizontal[(static_cast<std::size_t>(y) * width + x) * 3 + c] = sum;
            }
        }
    }
    imaging::PixelBuffer result = image;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i) {
                    sum += kernel[i + radius] * horizontal[(static_cast<std::size_t>(std::clamp(y + i, 0, height - 1)) * width + x) * 3 + c];
                }
                result.pixel(x, y)[c] = toByte(sum);
            }
        }
    }
    return result;
}

}  // namespace imagefixtures
