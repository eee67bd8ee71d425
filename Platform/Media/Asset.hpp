#pragma once

#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Media/AssetTrack.hpp"
#include "Platform/Media/Time.hpp"

namespace media {

// Timed media: a duration and tracks. Thread-safe; properties are loaded on first use.
class Asset : public foundation::Object {
public:
    // Invalid when the asset cannot be read.
    virtual Time duration() const = 0;
    // Every track in stream order (empty when the asset cannot be read).
    virtual std::vector<AssetTrack> tracks() const = 0;
    std::vector<AssetTrack> tracks(MediaType mediaType) const;

    // Throws the reason the asset cannot be read; returns when it can.
    virtual void load() const = 0;
    bool isReadable() const;
    // Readable with at least one audio or video track.
    bool isPlayable() const;
};

}  // namespace media
