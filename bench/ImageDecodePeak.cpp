// One decode in a process of its own, for ImageBudgetBench: the peak resident memory it reaches and its
// time. Usage: ImageDecodePeak whole|screen|analysis FILE. Prints "<peak KB> <baseline KB> <seconds>
// <width> <height>", or "refused <peak KB> <baseline KB> <seconds> <what the codec said>". The baseline is taken once the file is read and
// the image library has started, so the difference is the decode's own.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Photos/ThumbnailStore.hpp"
#include "Platform/UI/Image.hpp"

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s whole|screen|analysis FILE\n", argv[0]);
        return 2;
    }
    const std::string road = argv[1];
    const auto bytes = foundation::fileio::readFile(argv[2]);
    imaging::decodeData(imaging::encodePNG(imaging::PixelBuffer::make(1, 1, 255)));  // starts the library
    const long baseline = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    int width = 0, height = 0;
    try {
        if (road == "whole") {
            // The preview's decode as it was: the whole picture, as the UI's image.
            const auto image = ui::Image::fromBytes(bytes);
            if (!image) throw std::runtime_error("not decoded (too large, or not an image)");
            width = image->pixels()->width;
            height = image->pixels()->height;
        } else if (road == "screen") {
            // The vault preview's decode now, and what the image manager serves a request of no size at:
            // fitted to a 390 x 844 point screen at scale 3.
            const auto image = imaging::thumbnailFromData(bytes, {1170, 2532}, imaging::ContentMode::aspectFit);
            width = image.width;
            height = image.height;
        } else if (road == "analysis") {
            // The photo library's kept thumbnail, which the analysis of a new photo decodes.
            const auto kept = imaging::thumbnailForKeepingFromData(
                bytes, {photos::ThumbnailStore::longSide, photos::ThumbnailStore::longSide});
            width = kept.image.width;
            height = kept.image.height;
        } else {
            std::fprintf(stderr, "unknown road %s\n", road.c_str());
            return 2;
        }
    } catch (const std::exception& error) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("refused %ld %ld %.3f %s\n", peakKilobytes(), baseline, seconds, error.what());
        return 0;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%ld %ld %.3f %d %d\n", peakKilobytes(), baseline, seconds, width, height);
    return 0;
}
