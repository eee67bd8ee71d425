#pragma once

// Camera-sized JPEGs (4032 x 3024, quality 92, chroma halved as phone cameras write them) made from the
// sample photographs: enlarged, with sensor noise so that they compress like real photos, written once
// into a temporary folder that goes when the benchmark ends.
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Platform/Imaging/ImageCodec.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"

namespace bench {

class CameraPhotos {
public:
    // `count` photos; beyond the twelve photographs they repeat with other noise.
    explicit CameraPhotos(std::size_t count) {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "camera-photos-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        const auto sources = imagefixtures::samplePhotos();
        files_.resize(count);
        std::atomic<std::size_t> next{0}, bytes{0};
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < std::max(1u, std::min(8u, std::thread::hardware_concurrency())); ++t) {
            workers.emplace_back([&] {
                for (std::size_t i; (i = next++) < files_.size();) {
                    const imaging::PixelBuffer photo = imaging::decodeFile(sources[i % sources.size()]);
                    imagefixtures::ShotVariation grain;
                    grain.noiseSigma = 2.0;
                    const imaging::PixelBuffer large =
                        imagefixtures::applyVariation(imagefixtures::resized(photo, 4032, 3024), grain, i);
                    // Full chroma takes about half as long again to decode.
                    const auto jpeg = imaging::encodeJPEG(large, 92, {}, imaging::ChromaSubsampling::halved);
                    files_[i] = folder_ / ("photo" + std::to_string(i) + ".jpg");
                    std::ofstream(files_[i], std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
                    bytes += jpeg.size();
                }
            });
        }
        for (auto& worker : workers) worker.join();
        averageMegabytes_ = double(bytes) / files_.size() / 1e6;
    }
    ~CameraPhotos() { std::filesystem::remove_all(folder_); }
    CameraPhotos(const CameraPhotos&) = delete;
    CameraPhotos& operator=(const CameraPhotos&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    const std::vector<std::filesystem::path>& files() const { return files_; }
    double averageMegabytes() const { return averageMegabytes_; }

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> files_;
    double averageMegabytes_ = 0;
};

}  // namespace bench
