#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What the fixtures' JPEG writers share (not for use outside Tools/ImageFixtures).
namespace imagefixtures::detail {

// A JPEG of `width` x `height` (4:2:0) written by libjpeg a row at a time: `row(y, rgb)` fills row y's
// RGB bytes; `markers` (a marker code and its payload) are written before the image data.
std::vector<std::uint8_t> writeJpeg(int width, int height, int quality, bool progressive,
                                    const std::function<void(int y, std::uint8_t* rgb)>& row,
                                    const std::vector<std::pair<int, std::string>>& markers = {});

}  // namespace imagefixtures::detail
