#include "Tools/ImageFixtures/LargePictures.hpp"

#include <stdexcept>

#include "Tools/ImageFixtures/JpegWriting.hpp"

namespace imagefixtures {

std::vector<std::uint8_t> largeJpeg(int width, int height) {
    if (width < 1 || height < 1 || width > 65535 || height > 65535) throw std::invalid_argument("a JPEG side is 1...65535");
    return detail::writeJpeg(width, height, 75, false, [width, height](int y, std::uint8_t* rgb) {
        const auto green = std::uint8_t(255LL * y / height);
        for (int x = 0; x < width; ++x) {
            rgb[3 * std::size_t(x)] = std::uint8_t(255LL * x / width);
            rgb[3 * std::size_t(x) + 1] = green;
            rgb[3 * std::size_t(x) + 2] = 128;
        }
    });
}

}  // namespace imagefixtures
