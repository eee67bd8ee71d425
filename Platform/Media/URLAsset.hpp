#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Date.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/Media/Asset.hpp"

namespace media {

// Container metadata key under which a live photo's clip carries the identifier it shares with its still.
inline const std::string ContentIdentifierMetadataKey = "content_identifier";

// An asset over a local MP4 or MOV file (and the rest of that family: M4A, 3GP). Making one never fails;
// the file is opened on first use and a file that cannot be read gives an invalid duration, no tracks,
// and an error from load(). Only file URLs are read.
class URLAsset final : public Asset {
public:
    static std::shared_ptr<URLAsset> make(const foundation::URL& url);

    const foundation::URL& url() const { return url_; }

    Time duration() const override;
    std::vector<AssetTrack> tracks() const override;
    using Asset::tracks;
    void load() const override;

    // The file's size in bytes (0 when there is none).
    std::int64_t fileSize() const;
    // The container's creation time, when its metadata has one.
    std::optional<foundation::Date> creationDate() const;
    // The container's metadata as text (keys as the container names them).
    std::map<std::string, std::string> metadata() const;

    std::string description() const override;

    explicit URLAsset(foundation::URL url);  // use make
    ~URLAsset() override;

private:
    struct Contents;
    static std::shared_ptr<const Contents> read(const foundation::URL& url);
    const Contents& contents() const;

    foundation::URL url_;
    mutable std::shared_ptr<const Contents> contents_;
    mutable std::once_flag loaded_;
};

}  // namespace media
