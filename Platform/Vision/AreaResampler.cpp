/*
 * Resizes images in two separable passes, using per-axis weight tables that the constructor works
 * out once. The colour planes and images with transparency go through resample in floats,
 * horizontal pass first; opaque images with few enough taps go through opaqueRow in integers,
 * vertical pass first. OpaqueRows feeds that same integer step from a ring of rows: next and wrote
 * are called in turn until the source is used up, then take. The tables do not change after
 * construction, and each run keeps its own working buffers.
 */
#include "Platform/Vision/AreaResampler.hpp"

#include <algorithm>
#include <cmath>

namespace vision {

namespace {
constexpr int mostOpaqueTaps = 16;  // the integer path's 32-bit sums hold this many taps
}  // namespace

// For each destination pixel, finds the span of source pixels it covers and stores their weights
// as floats and as fixed point, back to back in shared arrays reached through offset. Going from
// 10 pixels to 4 at 2.5 each, pixel 1 covers 2.5 to 5: source pixels 2, 3 and 4 with overlaps 0.5,
// 1 and 1, so weights 0.2, 0.4 and 0.4.
AreaResampler::Axis AreaResampler::makeAxis(int sourceLength, int destinationLength, double sourcePerDestination) {
    Axis axis;
    // Nothing is made of an empty source.
    axis.length = sourceLength > 0 ? std::max(destinationLength, 0) : 0;
    for (int i = 0; i < axis.length; ++i) {
        const double begin = std::clamp(i * sourcePerDestination, 0.0, double(sourceLength));
        const double end = std::clamp((i + 1) * sourcePerDestination, 0.0, double(sourceLength));
        // An interval clipped to the very end would start one past the last pixel. These limits
        // keep first and last within the source, with at least one pixel in the span.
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
        // Rounding down loses under one unit per weight, so one pass over the remainders is
        // enough. Weights 0.2, 0.4 and 0.4 give 6553.6, 13107.2 and 13107.2 of 32768; the floors
        // sum to 32767, and the missing unit goes to the first, which becomes 6554.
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
        // Divided only now, since the fixed-point step above works from the raw overlaps and their
        // total.
        for (std::size_t w = start; w < axis.weights.size(); ++w) axis.weights[w] = static_cast<float>(axis.weights[w] / total);
        axis.count.push_back(last - first + 1);
    }
    axis.taps = axis.count.empty() ? 0 : std::min(*std::max_element(axis.count.begin(), axis.count.end()), sourceLength);
    for (int i = 0; i < axis.length; ++i) {
        // Near the far edge the fixed-length run is shifted back so that it does not read past the
        // source. From 8 pixels to 5 at 1.6 each, taps is 3 and the last pixel covers 6 and 7, so
        // its run starts at 5 with a leading zero weight.
        const int start = std::max(0, std::min(axis.first[i], sourceLength - axis.taps));
        axis.tapsFirst.push_back(start);
        const std::size_t at = axis.tapWeights.size();
        axis.tapWeights.resize(at + static_cast<std::size_t>(axis.taps), 0);
        for (int k = 0; k < axis.count[i]; ++k)
            axis.tapWeights[at + static_cast<std::size_t>(axis.first[i] - start + k)] = axis.fixedWeights[static_cast<std::size_t>(axis.offset[i] + k)];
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
    // Callers must have ruled out empty axes first: max_element would have nothing to point to.
    const int windowRows = std::max(1, *std::max_element(y_.count.begin(), y_.count.end()));
    std::vector<float> window(rowFloats * windowRows);
    std::vector<float> premultiplied(static_cast<std::size_t>(sourceWidth_) * Channels);
    int resampledUpTo = -1;
    auto resampleRow = [&](int y) {
        premultiply(source.row(y), premultiplied.data());
        // A destination row covers at most windowRows consecutive rows, so their numbers modulo
        // windowRows do not collide.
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
        // Neighbouring destination rows can share a border row: at 2.5 source rows each, row 2
        // serves both 0 and 1. Starting after resampledUpTo reuses it from the window instead of
        // resampling it.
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
    // With an empty destination, or a source of another size than the tables were built for, the
    // planes are left untouched.
    if (dw == 0 || y_.length == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return;
    const int sw = sourceWidth_;
    resample<3>(
        source,
        [sw](const std::uint8_t* p, float* out) {
            for (int x = 0; x < sw; ++x) {
                // One division by 255 brings alpha to 0...1, the other the colour: 200 at alpha
                // 128 becomes 200 * 128 / 65025, about 0.39.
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
namespace {

// The vertical pass's loops, each over distinct arrays (so that they vectorise).
inline void weighFirst(std::uint32_t* __restrict column, const std::uint8_t* __restrict row, std::uint32_t weight, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) column[i] = weight * row[i];
}
inline void weighMore(std::uint32_t* __restrict column, const std::uint8_t* __restrict row, std::uint32_t weight, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) column[i] += weight * row[i];
}
inline void narrow(std::uint16_t* __restrict narrowed, const std::uint32_t* __restrict column, int bits, std::size_t n) {
    const std::uint32_t half = 1u << (bits - 1);
    for (std::size_t i = 0; i < n; ++i) narrowed[i] = static_cast<std::uint16_t>((column[i] + half) >> bits);
}

}  // namespace

// Destination row j from the source rows it covers (`rows[k]` is row first + k). Built for the
// machine's widest vectors too: the sums are 32-bit products of 8- and 16-bit values.
__attribute__((target_clones("avx2", "default")))
void AreaResampler::opaqueRow(int j, const std::uint8_t* const* rows, std::uint32_t* column, std::uint16_t* narrowed,
                              std::uint8_t* out) const {
    constexpr int narrowBits = fixedBits - 8;  // vertical sums kept with 8 bits of fraction
    const int dw = x_.length;
    const std::size_t rowBytes = static_cast<std::size_t>(sourceWidth_) * 4;
    const std::uint16_t* w = y_.fixedWeights.data() + y_.offset[j];
    // The first row assigns instead of adding, which clears what the previous destination row left
    // in column.
    weighFirst(column, rows[0], w[0], rowBytes);
    for (int k = 1; k < y_.count[j]; ++k) weighMore(column, rows[k], w[k], rowBytes);
    // The weights sum to 32768, so a column is at most 255 * 32768; shifted right by 7 that is
    // 65280, which fits 16 bits.
    narrow(narrowed, column, narrowBits, rowBytes);
    // One pixel's four channels (alpha too) in one vector.
    using Lanes = std::uint32_t __attribute__((vector_size(16)));
    constexpr int shift = fixedBits + 8;
    const int taps = x_.taps;
    for (int i = 0; i < dw; ++i) {
        const std::uint16_t* weights = x_.tapWeights.data() + static_cast<std::size_t>(i) * taps;
        const std::uint16_t* in = narrowed + 4 * static_cast<std::size_t>(x_.tapsFirst[i]);
        Lanes sum = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k, in += 4) {
            const Lanes pixel = {in[0], in[1], in[2], in[3]};
            sum += pixel * std::uint32_t(weights[k]);
        }
        // The shift drops the 15 bits of the weights and the 8 of the vertical fraction, rounding
        // to nearest. At full white the sum is 65280 * 32768, under 2^32, and comes out as 255.
        sum = (sum + (1u << (shift - 1))) >> shift;
        for (int c = 0; c < 3; ++c) out[4 * i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(sum[c], 255));
        out[4 * i + 3] = 255;
    }
}

void AreaResampler::resampleOpaque(const imaging::PixelBuffer& source, imaging::PixelBuffer& result) const {
    const std::size_t rowBytes = static_cast<std::size_t>(sourceWidth_) * 4;
    std::vector<std::uint32_t> column(rowBytes);
    std::vector<std::uint16_t> narrowed(rowBytes);
    const std::uint8_t* rows[mostOpaqueTaps];
    for (int j = 0; j < y_.length; ++j) {
        for (int k = 0; k < y_.count[j]; ++k) rows[k] = source.row(y_.first[j] + k);
        opaqueRow(j, rows, column.data(), narrowed.data(), result.row(j));
    }
}

bool AreaResampler::takesOpaqueRows() const {
    // The vertical limit also matches the arrays of row pointers, which need one place per covered
    // row.
    return x_.length > 0 && y_.length > 0 && x_.taps <= mostOpaqueTaps && y_.taps <= mostOpaqueTaps;
}

// A ring of the rows the next destination row covers, plus room for a decoder's batch of 16.
AreaResampler::OpaqueRows::OpaqueRows(const AreaResampler& resampler)
    : resampler_(resampler),
      rowBytes_(static_cast<std::size_t>(std::max(resampler.sourceWidth_, 0)) * 4),
      ringRows_(resampler.y_.taps + 16),
      ring_(rowBytes_ * static_cast<std::size_t>(ringRows_)),
      column_(rowBytes_),
      narrowed_(rowBytes_),
      result_(imaging::PixelBuffer::make(resampler.x_.length, resampler.y_.length)) {}

// Hands out the ring slots after the last written row without moving written_, so calling it again
// before wrote gives the same slots. Returns 0 once every source row is in.
int AreaResampler::OpaqueRows::next(std::uint8_t** rows, int most) {
    const Axis& y = resampler_.y_;
    // Rows above the next destination row's first are done with.
    const int keptFrom = nextDestination_ < y.length ? std::min(y.first[nextDestination_], written_) : written_;
    // After wrote, fewer than taps rows are still held, so at least 17 slots are free. With no
    // destination rows left nothing is held, and the rest of the source can still be taken in.
    const int room = ringRows_ - (written_ - keptFrom);
    const int count = std::max(0, std::min({most, room, resampler_.sourceHeight_ - written_}));
    for (int i = 0; i < count; ++i) rows[i] = ring_.data() + static_cast<std::size_t>((written_ + i) % ringRows_) * rowBytes_;
    return count;
}

// Makes destination rows for as long as all their source rows are in. At 2.5 source rows each, a
// first batch of 16 completes destination rows 0 to 5, which need the first 3, 5, 8, 10, 13 and 15
// rows; row 6 needs 18 and waits. The count must not exceed what next returned, or slots that were
// not filled would be read as pixels.
void AreaResampler::OpaqueRows::wrote(int count) {
    written_ += std::max(count, 0);
    const Axis& y = resampler_.y_;
    // Relies on takesOpaqueRows being true for this resampler; more rows than that would not fit.
    const std::uint8_t* rows[mostOpaqueTaps];
    for (; nextDestination_ < y.length && y.first[nextDestination_] + y.count[nextDestination_] <= written_; ++nextDestination_) {
        const int j = nextDestination_;
        for (int k = 0; k < y.count[j]; ++k)
            rows[k] = ring_.data() + static_cast<std::size_t>((y.first[j] + k) % ringRows_) * rowBytes_;
        resampler_.opaqueRow(j, rows, column_.data(), narrowed_.data(), result_.row(j));
    }
}

imaging::PixelBuffer AreaResampler::resampleRGBA(const imaging::PixelBuffer& source) const {
    const int dw = x_.length;
    if (dw == 0 || y_.length == 0 || source.width != sourceWidth_ || source.height != sourceHeight_) return {};
    imaging::PixelBuffer result = imaging::PixelBuffer::make(dw, y_.length);
    // The integer path writes 255 as alpha throughout, so it is right only when the whole source
    // is opaque.
    if (takesOpaqueRows() && source.isOpaque()) {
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
                // Undoes the premultiplying by the mean alpha. Red 255 averaged evenly with a
                // transparent pixel gives 127.5 at alpha 127.5; times 2 that is 255 again, and
                // alpha rounds to 128. From 254.5 up alpha rounds to 255 and the colours stay as
                // they are; at 0 they become 0 without a division.
                const float unpremultiply = alpha >= 254.5f ? 1.0f : alpha > 0 ? 255.0f / alpha : 0.0f;
                for (int c = 0; c < 3; ++c)
                    out[4 * i + c] = static_cast<std::uint8_t>(std::clamp(row[4 * i + c] * unpremultiply + 0.5f, 0.0f, 255.0f));
                out[4 * i + 3] = static_cast<std::uint8_t>(std::clamp(alpha + 0.5f, 0.0f, 255.0f));
            }
        });
    return result;
}

}  // namespace vision
