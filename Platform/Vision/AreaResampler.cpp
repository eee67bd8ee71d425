#include "Platform/Vision/AreaResampler.hpp"

#include <algorithm>
#include <cmath>

namespace vision {

AreaResampler::Axis AreaResampler::makeAxis(int sourceLength, int destinationLength, double sourcePerDestination) {
    Axis axis;
    axis.length = std::max(destinationLength, 0);
    for (int i = 0; i < axis.length; ++i) {
        const double begin = std::clamp(i * sourcePerDestination, 0.0, double(sourceLength));
        const double end = std::clamp((i + 1) * sourcePerDestination, 0.0, double(sourceLength));
        int first = std::min(static_cast<int>(std::floor(begin)), sourceLength - 1);
        int last = std::max(static_cast<int>(std::ceil(end)) - 1, first);
        last = std::min(last, sourceLength - 1);
        axis.first.push_back(first);
        axis.offset.push_back(static_cast<int>(axis.weights.size()));
        const std::size_t start = axis.weights.size();
        double total = 0;
        for (int s = first; s <= last; ++s) {
            const double overlap = std::min(end, s + 1.0) - std::max(begin, double(s));
            const double weight = std::max(overlap, 0.0);
            axis.weights.push_back(static_cast<float>(weight));
            total += weight;
        }
        if (total <= 0) {  // a degenerate interval: take the nearest pixel
            std::fill(axis.weights.begin() + static_cast<long>(start), axis.weights.end(), 0.0f);
            axis.weights[start] = 1.0f;
            total = 1.0;
        }
        // Fixed-point weights sum to exactly one (largest remainders get the units left), so a flat
        // area stays flat.
        constexpr double unit = 1 << fixedBits;
        int given = 0;
        std::vector<std::pair<double, std::size_t>> remainders;
        for (std::size_t w = start; w < axis.weights.size(); ++w) {
            const double exact = axis.weights[w] / total * unit;
            const auto whole = static_cast<std::uint16_t>(std::floor(exact));
            axis.fixedWeights.push_back(whole);
            given += whole;
            remainders.emplace_back(exact - whole, w);
        }
        std::sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t k = 0; given < int(unit) && k < remainders.size(); ++k, ++given) ++axis.fixedWeights[remainders[k].second];
        for (std::size_t w = start; w < axis.weights.size(); ++w) axis.weights[w] = static_cast<float>(axis.weights[w] / total);
        axis.count.push_back(last - first + 1);
    }
    return axis;
}

AreaResampler::AreaResampler(int sourceWidth, int sourceHeight, int destinationWidth, int destinationHeight,
                             double sourcePerDestinationX, double sourcePerDestinationY)
    : sourceWidth_(sourceWidth),
      sourceHeight_(sourceHeight),
      x_(makeAxis(sourceWidth, destinationWidth, sourcePerDestinationX)),
      y_(makeAxis(sourceHeight, destinationHeight, sourcePerDestinationY)) {}

// Both passes for `Channels` interleaved floats per pixel. Each source row is made into floats
// (`premultiply`) and resampled horizontally once, when the first destination row needs it, into a
// window of as many rows as one destination row covers; `emit(j, row)` takes destination row j.
template <int Channels, class Premultiply, class Emit>
void AreaResampler::resample(const imaging::PixelBuffer& source, Premultiply premultiply, Emit emit) const {
    const int dw = x_.length;
    const int dh = y_.length;
    const std::size_t rowFloats = static_cast<std::size_t>(dw) * Channels;
    const int windowRows = std::max(1, *std::max_element(y_.count.begin(), y_.count.end()));
    std::vector<float> window(rowFloats * windowRows);
    std::vector<float> premultiplied(static_cast<std::size_t>(sourceWidth_) * Channels);
    int resampledUpTo = -1;
    auto resampleRow = [&](int y) {
        premultiply(source.row(y), premultiplied.data());
        float* out = window.data() + static_cast<std::size_t>(y % windowRows) * rowFloats;
        for (int i = 0; i < dw; ++i) {
            const float* w = x_.weights.data() + x_.offset[i];
            const float* in = premultiplied.data() + Channels * x_.first[i];
            float sum[Channels] = {};
            for (int k = 0; k < x_.count[i]; ++k)
                for (int c = 0; c < Channels; ++c) sum[c] += w[k] * in[Channels * k + c];
            for (int c = 0; c < Channels; ++c) out[Channels * i + c] = sum[c];
        }
    };
    std::vector<float> accumulator(rowFloats);
    for (int j = 0; j < dh; ++j) {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        const float* w = y_.weights.data() + y_.offset[j];
        for (int y = std::max(resampledUpTo + 1, y_.first[j]); y < y_.first[j] + y_.count[j]; ++y) resampleRow(y);
        resampledUpTo = std::max(resampledUpTo, y_.first[j] + y_.count[j] - 1);
        for (int k = 0; k < y_.count[j]; ++k) {
            const float* row = window.data() + static_cast<std::size_t>((y_.first[j] + k) % windowRows) * rowFloats;
            const float weight = w[k];
            for (std::size_t i = 0; i < rowFloats; ++i) accumulator[i] += weight * row[i];
        }
        emit(j, accumulator.data());
    }
}

void AreaResampler::resampleRGB(const imaging::PixelBuffer& source, float* red, float* green, float* blue) const {
    const int dw = x_.length;
    if (dw == 0 || y_.length == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return;
    const int sw = sourceWidth_;
    resample<3>(
        source,
        [sw](const std::uint8_t* p, float* out) {
            for (int x = 0; x < sw; ++x) {
                const float alpha = p[4 * x + 3] * (1.0f / (255.0f * 255.0f));
                out[3 * x + 0] = p[4 * x + 0] * alpha;
                out[3 * x + 1] = p[4 * x + 1] * alpha;
                out[3 * x + 2] = p[4 * x + 2] * alpha;
            }
        },
        [&](int j, const float* row) {
            float* r = red + static_cast<std::size_t>(j) * dw;
            float* g = green + static_cast<std::size_t>(j) * dw;
            float* b = blue + static_cast<std::size_t>(j) * dw;
            for (int i = 0; i < dw; ++i) {
                r[i] = row[3 * i + 0];
                g[i] = row[3 * i + 1];
                b[i] = row[3 * i + 2];
            }
        });
}

// Opaque images (every decoded JPEG) need no premultiplying: integer weights, and the vertical pass
// first, so that the horizontal one runs over destination rows only. Each axis' weights are off by
// under 2^-fixedBits per tap; with at most 16 taps that moves a result by under a quarter of a level.
void AreaResampler::resampleOpaque(const imaging::PixelBuffer& source, imaging::PixelBuffer& result) const {
    constexpr int narrowBits = fixedBits - 8;  // vertical sums kept with 8 bits of fraction
    const int dw = x_.length;
    const std::size_t rowBytes = static_cast<std::size_t>(sourceWidth_) * 4;
    std::vector<std::uint32_t> column(rowBytes);
    std::vector<std::uint16_t> narrowed(rowBytes);
    for (int j = 0; j < y_.length; ++j) {
        const std::uint16_t* w = y_.fixedWeights.data() + y_.offset[j];
        const std::uint8_t* first = source.row(y_.first[j]);
        const std::uint32_t w0 = w[0];
        for (std::size_t i = 0; i < rowBytes; ++i) column[i] = w0 * first[i];
        for (int k = 1; k < y_.count[j]; ++k) {
            const std::uint8_t* row = source.row(y_.first[j] + k);
            const std::uint32_t wk = w[k];
            for (std::size_t i = 0; i < rowBytes; ++i) column[i] += wk * row[i];
        }
        for (std::size_t i = 0; i < rowBytes; ++i)
            narrowed[i] = static_cast<std::uint16_t>((column[i] + (1u << (narrowBits - 1))) >> narrowBits);
        std::uint8_t* out = result.row(j);
        for (int i = 0; i < dw; ++i) {
            const std::uint16_t* weights = x_.fixedWeights.data() + x_.offset[i];
            const std::uint16_t* in = narrowed.data() + 4 * static_cast<std::size_t>(x_.first[i]);
            std::uint32_t sum[4] = {};  // alpha too: four lanes take one vector operation
            for (int k = 0; k < x_.count[i]; ++k)
                for (int c = 0; c < 4; ++c) sum[c] += std::uint32_t(weights[k]) * in[4 * k + c];
            constexpr int shift = fixedBits + 8;
            for (int c = 0; c < 3; ++c) out[4 * i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>((sum[c] + (1u << (shift - 1))) >> shift, 255));
            out[4 * i + 3] = 255;
        }
    }
}

imaging::PixelBuffer AreaResampler::resampleRGBA(const imaging::PixelBuffer& source) const {
    const int dw = x_.length;
    if (dw == 0 || y_.length == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return {};
    imaging::PixelBuffer result = imaging::PixelBuffer::make(dw, y_.length);
    constexpr int mostTaps = 16;
    const auto taps = [](const Axis& axis) { return *std::max_element(axis.count.begin(), axis.count.end()); };
    if (taps(x_) <= mostTaps && taps(y_) <= mostTaps && source.isOpaque()) {
        resampleOpaque(source, result);
        return result;
    }
    const int sw = sourceWidth_;
    // Colours are premultiplied so that transparent pixels lend none.
    resample<4>(
        source,
        [sw](const std::uint8_t* p, float* out) {
            bool opaque = true;
            for (int x = 0; x < sw && opaque; ++x) opaque = p[4 * x + 3] == 255;
            if (opaque) {
                for (int i = 0; i < sw * 4; ++i) out[i] = p[i];
                return;
            }
            for (int x = 0; x < sw; ++x) {
                const float alpha = p[4 * x + 3] * (1.0f / 255.0f);
                out[4 * x + 0] = p[4 * x + 0] * alpha;
                out[4 * x + 1] = p[4 * x + 1] * alpha;
                out[4 * x + 2] = p[4 * x + 2] * alpha;
                out[4 * x + 3] = p[4 * x + 3];
            }
        },
        [&](int j, const float* row) {
            std::uint8_t* out = result.row(j);
            for (int i = 0; i < dw; ++i) {
                const float alpha = row[4 * i + 3];
                const float unpremultiply = alpha >= 254.5f ? 1.0f : alpha > 0 ? 255.0f / alpha : 0.0f;
                for (int c = 0; c < 3; ++c)
                    out[4 * i + c] = static_cast<std::uint8_t>(std::clamp(row[4 * i + c] * unpremultiply + 0.5f, 0.0f, 255.0f));
                out[4 * i + 3] = static_cast<std::uint8_t>(std::clamp(alpha + 0.5f, 0.0f, 255.0f));
            }
        });
    return result;
}

}  // namespace vision
