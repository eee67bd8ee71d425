/*
 * Answers questions about an asset from two calls its subclasses supply: load, whose exception
 * becomes a plain false, and tracks, whose list is filtered by type.
 */
#include "Platform/Media/Asset.hpp"

#include <algorithm>
#include <exception>

namespace media {

std::vector<AssetTrack> Asset::tracks(MediaType mediaType) const {
    std::vector<AssetTrack> all = tracks();
    std::erase_if(all, [&](const AssetTrack& track) { return track.mediaType != mediaType; });
    return all;
}

bool Asset::isReadable() const {
    try {
        load();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool Asset::isPlayable() const {
    if (!isReadable()) return false;
    std::vector<AssetTrack> all = tracks();
    return std::any_of(all.begin(), all.end(), [](const AssetTrack& track) {
        return track.mediaType == MediaType::video || track.mediaType == MediaType::audio;
    });
}

std::string fourCharCodeString(FourCharCode code) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        // Takes the high byte first: for 0x61766331 the shifts 24, 16, 8 and 0 give 'a', 'v', 'c'
        // and '1'.
        char c = static_cast<char>(code >> (24 - 8 * i) & 0xff);
        if (c >= 0x20 && c < 0x7f) text[i] = c;
    }
    return text;
}

}  // namespace media
