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

imaging::PixelBuffer AreaResampler::resampleRGBA(const imaging::PixelBuffer& source) const {
    const int dw = x_.length;
    if (dw == 0 || y_.length == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return {};
    imaging::PixelBuffer result = imaging::PixelBuffer::make(dw, y_.length);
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
