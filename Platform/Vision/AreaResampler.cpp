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

void AreaResampler::resampleRGB(const imaging::PixelBuffer& source, float* red, float* green, float* blue) const {
    const int dw = x_.length;
    const int dh = y_.length;
    if (dw == 0 || dh == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return;
    // Horizontal pass into rows of the destination width, then the vertical pass.
    std::vector<float> rows(static_cast<std::size_t>(dw) * sourceHeight_ * 3);
    std::vector<float> premultiplied(static_cast<std::size_t>(sourceWidth_) * 3);
    for (int y = 0; y < sourceHeight_; ++y) {
        const std::uint8_t* p = source.row(y);
        for (int x = 0; x < sourceWidth_; ++x) {
            const float alpha = p[4 * x + 3] * (1.0f / (255.0f * 255.0f));
            premultiplied[3 * x + 0] = p[4 * x + 0] * alpha;
            premultiplied[3 * x + 1] = p[4 * x + 1] * alpha;
            premultiplied[3 * x + 2] = p[4 * x + 2] * alpha;
        }
        float* out = rows.data() + static_cast<std::size_t>(y) * dw * 3;
        for (int i = 0; i < dw; ++i) {
            const float* w = x_.weights.data() + x_.offset[i];
            const float* in = premultiplied.data() + 3 * x_.first[i];
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < x_.count[i]; ++k) {
                r += w[k] * in[3 * k + 0];
                g += w[k] * in[3 * k + 1];
                b += w[k] * in[3 * k + 2];
            }
            out[3 * i + 0] = r;
            out[3 * i + 1] = g;
            out[3 * i + 2] = b;
        }
    }
    std::vector<float> accumulator(static_cast<std::size_t>(dw) * 3);
    for (int j = 0; j < dh; ++j) {
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        const float* w = y_.weights.data() + y_.offset[j];
        for (int k = 0; k < y_.count[j]; ++k) {
            const float* row = rows.data() + static_cast<std::size_t>(y_.first[j] + k) * dw * 3;
            const float weight = w[k];
            for (int i = 0; i < dw * 3; ++i) accumulator[i] += weight * row[i];
        }
        float* r = red + static_cast<std::size_t>(j) * dw;
        float* g = green + static_cast<std::size_t>(j) * dw;
        float* b = blue + static_cast<std::size_t>(j) * dw;
        for (int i = 0; i < dw; ++i) {
            r[i] = accumulator[3 * i + 0];
            g[i] = accumulator[3 * i + 1];
            b[i] = accumulator[3 * i + 2];
        }
    }
}

imaging::PixelBuffer AreaResampler::resampleRGBA(const imaging::PixelBuffer& source) const {
    const int dw = x_.length;
    const int dh = y_.length;
    if (dw == 0 || dh == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return {};
    imaging::PixelBuffer result = imaging::PixelBuffer::make(dw, dh);
    const std::size_t rowFloats = static_cast<std::size_t>(dw) * 4;
    // Each source row is resampled horizontally once, when the first destination row needs it, into
    // a window of as many rows as one destination row covers; colours are premultiplied so that
    // transparent pixels lend none.
    const int windowRows = std::max(1, *std::max_element(y_.count.begin(), y_.count.end()));
    std::vector<float> window(rowFloats * windowRows);
    std::vector<float> premultiplied(static_cast<std::size_t>(sourceWidth_) * 4);
    int resampledUpTo = -1;
    auto resampleRow = [&](int y) {
        const std::uint8_t* p = source.row(y);
        bool opaque = true;
        for (int x = 0; x < sourceWidth_ && opaque; ++x) opaque = p[4 * x + 3] == 255;
        if (opaque) {
            for (int i = 0; i < sourceWidth_ * 4; ++i) premultiplied[i] = p[i];
        } else {
            for (int x = 0; x < sourceWidth_; ++x) {
                const float alpha = p[4 * x + 3] * (1.0f / 255.0f);
                premultiplied[4 * x + 0] = p[4 * x + 0] * alpha;
                premultiplied[4 * x + 1] = p[4 * x + 1] * alpha;
                premultiplied[4 * x + 2] = p[4 * x + 2] * alpha;
                premultiplied[4 * x + 3] = p[4 * x + 3];
            }
        }
        float* out = window.data() + static_cast<std::size_t>(y % windowRows) * rowFloats;
        for (int i = 0; i < dw; ++i) {
            const float* w = x_.weights.data() + x_.offset[i];
            const float* in = premultiplied.data() + 4 * x_.first[i];
            float r = 0, g = 0, b = 0, a = 0;
            for (int k = 0; k < x_.count[i]; ++k) {
                r += w[k] * in[4 * k + 0];
                g += w[k] * in[4 * k + 1];
                b += w[k] * in[4 * k + 2];
                a += w[k] * in[4 * k + 3];
            }
            out[4 * i + 0] = r;
            out[4 * i + 1] = g;
            out[4 * i + 2] = b;
            out[4 * i + 3] = a;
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
        std::uint8_t* out = result.row(j);
        for (int i = 0; i < dw; ++i) {
            const float alpha = accumulator[4 * i + 3];
            const float unpremultiply = alpha >= 254.5f ? 1.0f : alpha > 0 ? 255.0f / alpha : 0.0f;
            for (int c = 0; c < 3; ++c)
                out[4 * i + c] = static_cast<std::uint8_t>(std::clamp(accumulator[4 * i + c] * unpremultiply + 0.5f, 0.0f, 255.0f));
            out[4 * i + 3] = static_cast<std::uint8_t>(std::clamp(alpha + 0.5f, 0.0f, 255.0f));
        }
    }
    return result;
}

}  // namespace vision
