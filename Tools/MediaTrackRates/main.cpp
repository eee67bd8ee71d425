// media-track-rates FILE...: each file's video and audio data rates as its tracks state them, in bits
// per second, one line per file: "video VIDEO_RATE audio AUDIO_RATE" (0 for a kind it has no track of).
// The tour checks read a compressed copy's rates with it.

#include <cstdio>
#include <exception>

#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/URLAsset.hpp"

namespace {

long long firstRate(const media::Asset& asset, media::MediaType type) {
    const auto tracks = asset.tracks(type);
    return tracks.empty() ? 0 : static_cast<long long>(tracks.front().estimatedDataRate);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: media-track-rates FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        try {
            auto asset = media::URLAsset::make(foundation::URL::fileURL(argv[i]));
            asset->load();
            std::printf("video %lld audio %lld\n", firstRate(*asset, media::MediaType::video), firstRate(*asset, media::MediaType::audio));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "media-track-rates: %s: %s\n", argv[i], error.what());
            return 1;
        }
    }
    return 0;
}
