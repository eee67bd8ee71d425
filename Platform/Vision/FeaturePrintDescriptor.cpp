/*
 * Turns an image into one vector describing its layout, colours and edges. The whole image is
 * squeezed onto a 64 by 64 grid whatever its proportions, luminance is taken from the colour
 * planes, and three blocks are appended to the vector in a fixed order. Each block helper
 * normalises just the part it appended, so the weights applied afterwards set how much each block
 * counts. Layout and the coarse edges read a halved luminance grid, while colour reads the planes
 * directly.
 */
#include "Platform/Vision/FeaturePrintDescriptor.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Platform/Vision/AreaResampler.hpp"

namespace vision {
namespace {

constexpr int grid = 64;          // analysis grid for colour and edges
constexpr int dctSize = 32;       // luminance grid of the layout block
constexpr int colourCells = 4;
constexpr int orientationBins = 8;

void normalise(float* values, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += double(values[i]) * values[i];
    if (sum <= 1e-20) return;  // a flat block stays zero
    const float scale = static_cast<float>(1.0 / std::sqrt(sum));
    for (std::size_t i = 0; i < count; ++i) values[i] *= scale;
}

// Triangular weights of `cells` overlapping cells along one side of the analysis grid: a sample at the
// centre of a cell counts fully there and fades linearly into the neighbours, so a small shift of the
// content moves the statistics smoothly instead of across hard cell borders.
std::vector<float> cellWeights(int cells, int length = grid) {
    std::vector<float> weights(static_cast<std::size_t>(cells) * length);
    const float size = float(length) / cells;
    for (int c = 0; c < cells; ++c) {
        // With 4 cells over 64 samples, cells are 16 wide with centres at 8, 24, 40 and 56. Sample
        // 15 sits at 15.5 and gives 0.53 to the first cell and 0.47 to the second.
        const float centre = (c + 0.5f) * size;
        for (int x = 0; x < length; ++x) {
            weights[c * length + x] = std::max(0.0f, 1.0f - std::abs(x + 0.5f - centre) / size);
        }
    }
    return weights;
}

// Rows of the orthonormal DCT-II basis, as a table built once.
const std::array<float, dctSize * dctSize>& dctBasis() {
    static const std::array<float, dctSize * dctSize> basis = [] {
        std::array<float, dctSize * dctSize> table{};
        for (int u = 0; u < dctSize; ++u) {
            const double scale = u == 0 ? std::sqrt(1.0 / dctSize) : std::sqrt(2.0 / dctSize);
            for (int x = 0; x < dctSize; ++x) {
                table[u * dctSize + x] =
                    static_cast<float>(scale * std::cos(std::numbers::pi * (2 * x + 1) * u / (2.0 * dctSize)));
            }
        }
        return table;
    }();
    return basis;
}

// The analysis grid averaged down to the DCT grid.
std::array<float, dctSize * dctSize> halved(const std::vector<float>& luminance) {
    std::array<float, dctSize * dctSize> small{};
    for (int y = 0; y < dctSize; ++y) {
        for (int x = 0; x < dctSize; ++x) {
            // Works only while grid is twice dctSize: each small pixel is the mean of a 2 by 2
            // square.
            const float* a = luminance.data() + (2 * y) * grid + 2 * x;
            small[y * dctSize + x] = 0.25f * (a[0] + a[1] + a[grid] + a[grid + 1]);
        }
    }
    return small;
}

// Appends the low-frequency DCT coefficients of the small grid, found by a vertical pass and then
// a horizontal one. maximumFrequency must stay below 32, the number of rows in the basis table.
// For 3 it keeps the 10 pairs with u + v up to 3 less the constant one, so 9 values.
void layoutBlock(const std::array<float, dctSize * dctSize>& small, int maximumFrequency, std::vector<float>& out) {
    const auto& basis = dctBasis();
    const int k = maximumFrequency + 1;
    // rowsTransformed[v][x] = sum_y basis[v][y] * small[y][x], for the low frequencies only.
    std::vector<float> rowsTransformed(static_cast<std::size_t>(k) * dctSize, 0.0f);
    for (int v = 0; v < k; ++v) {
        for (int y = 0; y < dctSize; ++y) {
            const float b = basis[v * dctSize + y];
            for (int x = 0; x < dctSize; ++x) rowsTransformed[v * dctSize + x] += b * small[y * dctSize + x];
        }
    }
    const std::size_t start = out.size();
    for (int v = 0; v < k; ++v) {
        for (int u = 0; u < k; ++u) {
            // Without the constant term, adding the same amount to every pixel changes nothing
            // beyond rounding.
            if (u + v == 0 || u + v > maximumFrequency) continue;
            float c = 0;
            for (int x = 0; x < dctSize; ++x) c += basis[u * dctSize + x] * rowsTransformed[v * dctSize + x];
            out.push_back(c);
        }
    }
    normalise(out.data() + start, out.size() - start);
}

void colourBlock(const std::vector<float>& red, const std::vector<float>& green, const std::vector<float>& blue,
                 float neutral, std::vector<float>& out) {
    double brightness = 0;
    for (int i = 0; i < grid * grid; ++i) brightness += red[i] + green[i] + blue[i];
    brightness /= 3.0 * grid * grid;
    // Dividing by brightness makes the colours nearly independent of exposure; the 0.02 keeps a
    // black image from dividing by zero.
    const float scale = static_cast<float>(1.0 / (brightness + 0.02));
    const std::vector<float> weights = cellWeights(colourCells);
    const std::size_t start = out.size();
    for (int cy = 0; cy < colourCells; ++cy) {
        for (int cx = 0; cx < colourCells; ++cx) {
            double r = 0, g = 0, b = 0, total = 0;
            for (int y = 0; y < grid; ++y) {
                const float wy = weights[cy * grid + y];
                if (wy == 0) continue;
                for (int x = 0; x < grid; ++x) {
                    const float w = wy * weights[cx * grid + x];
                    r += w * red[y * grid + x];
                    g += w * green[y * grid + x];
                    b += w * blue[y * grid + x];
                    total += w;
                }
            }
            r /= total;
            g /= total;
            b /= total;
            // Two colour axes, both 0 when r, g and b are equal. An image of 0.6, 0.2, 0.2
            // throughout has brightness 0.333 and scale 2.83, giving about 0.80 and 0.46.
            out.push_back(static_cast<float>((r - g) / std::numbers::sqrt2 * scale));
            out.push_back(static_cast<float>((r + g - 2 * b) / std::sqrt(6.0) * scale));
        }
    }
    // Added before normalising: when it is large beside the colour values of a nearly grey image,
    // it keeps them small instead of letting them be stretched to full length.
    out.push_back(neutral);
    normalise(out.data() + start, out.size() - start);
}

// Orientation histograms of one luminance grid (side `size`), appended unnormalised.
void orientationHistograms(const float* luminance, int size, int cells, std::vector<float>& out) {
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(cells) * cells * orientationBins, 0.0f);
    float* histogram = out.data() + start;
    const float binsPerRadian = static_cast<float>(orientationBins / std::numbers::pi);
    const std::vector<float> weights = cellWeights(cells, size);
    // The outermost samples are skipped because the differences need a neighbour on both sides.
    for (int y = 1; y < size - 1; ++y) {
        for (int x = 1; x < size - 1; ++x) {
            const float gx = luminance[y * size + x + 1] - luminance[y * size + x - 1];
            const float gy = luminance[(y + 1) * size + x] - luminance[(y - 1) * size + x];
            const float magnitude = std::sqrt(gx * gx + gy * gy);
            if (magnitude <= 1e-6f) continue;
            float angle = std::atan2(gy, gx);
            // Opposite directions count as one orientation, so an edge from dark to light matches
            // the same edge from light to dark.
            if (angle < 0) angle += static_cast<float>(std::numbers::pi);
            // Soft assignment between the two nearest orientation bins (centres at (i + 0.5) bins).
            float position = angle * binsPerRadian - 0.5f;
            // Orientation is circular: angle 0 gives -0.5, which wraps to 7.5 and is shared evenly
            // between bins 7 and 0. The remainder below also covers a sum that rounds up to 8.
            if (position < 0) position += orientationBins;
            const int lower = static_cast<int>(position) % orientationBins;
            const int upper = (lower + 1) % orientationBins;
            const float fraction = position - std::floor(position);
            for (int cy = 0; cy < cells; ++cy) {
                const float wy = weights[cy * size + y];
                if (wy == 0) continue;
                for (int cx = 0; cx < cells; ++cx) {
                    const float w = wy * weights[cx * size + x] * magnitude;
                    if (w == 0) continue;
                    float* cell = histogram + (cy * cells + cx) * orientationBins;
                    cell[lower] += w * (1 - fraction);
                    cell[upper] += w * fraction;
                }
            }
        }
    }
}

// Both scales are normalised together, so their balance (fine or coarse texture) counts too.
void edgeBlock(const std::vector<float>& luminance, const std::array<float, dctSize * dctSize>& small, int cells,
               std::vector<float>& out) {
    const std::size_t start = out.size();
    orientationHistograms(luminance.data(), grid, cells, out);
    orientationHistograms(small.data(), dctSize, cells, out);
    // The square root tames strong edges, 9 to 1 becoming 3 to 1, and has to come before
    // normalising. The histograms hold no negative sums.
    for (std::size_t i = start; i < out.size(); ++i) out[i] = std::sqrt(out[i]);
    normalise(out.data() + start, out.size() - start);
}

}  // namespace

// Returns an empty vector for an invalid image. With maximumFrequency 3 and edgeCells 2 the result
// has 9 + 33 + 64 = 106 values, so two vectors line up only when made with the same parameters.
std::vector<float> FeaturePrintDescriptor::compute(const imaging::PixelBuffer& image, const Parameters& parameters) {
    if (!image.isValid()) return {};
    const AreaResampler resampler(image.width, image.height, grid, grid, double(image.width) / grid,
                                  double(image.height) / grid);
    std::vector<float> red(grid * grid), green(grid * grid), blue(grid * grid), luminance(grid * grid);
    resampler.resampleRGB(image, red.data(), green.data(), blue.data());
    for (int i = 0; i < grid * grid; ++i) luminance[i] = 0.299f * red[i] + 0.587f * green[i] + 0.114f * blue[i];

    std::vector<float> vector;
    const auto small = halved(luminance);
    layoutBlock(small, parameters.maximumFrequency, vector);
    const std::size_t layoutEnd = vector.size();
    colourBlock(red, green, blue, parameters.colourNeutral, vector);
    const std::size_t colourEnd = vector.size();
    edgeBlock(luminance, small, parameters.edgeCells, vector);
    for (std::size_t i = 0; i < vector.size(); ++i) {
        vector[i] *= i < layoutEnd ? parameters.layoutWeight : i < colourEnd ? parameters.colourWeight : parameters.edgeWeight;
    }
    // Blocks that stayed zero, as layout and edges do on a black image, leave their share of the
    // length to the others here.
    normalise(vector.data(), vector.size());
    return vector;
}

}  // namespace vision
