#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Media/Asset.hpp"
#include "Platform/Media/AssetTrack.hpp"
#include "Platform/Media/SampleBuffer.hpp"

namespace media {

class AssetReader;

// What a track output decodes to: video frames in a pixel format, audio as linear PCM.
struct ReaderOutputSettings {
    enum class PixelFormat { bgra32 };
    PixelFormat pixelFormat = PixelFormat::bgra32;
    // Audio: always interleaved 32-bit float; only two channels are offered (mono is spread to both).
    int numberOfChannels = 2;
};

// Decoded sample buffers of one track. copyNextSampleBuffer may be called from one thread at a time;
// two outputs of one reader may be read from two threads at once.
class AssetReaderTrackOutput : public foundation::Object {
public:
    static std::shared_ptr<AssetReaderTrackOutput> make(AssetTrack track, ReaderOutputSettings settings = {});

    const AssetTrack& track() const { return track_; }
    // Kept for the platform's surface: buffers are never copied between reader and caller here.
    bool alwaysCopiesSampleData = true;

    // The next buffer in decoding order of presentation; none at the end, after a failure or a cancel.
    std::optional<SampleBuffer> copyNextSampleBuffer();

    AssetReaderTrackOutput(AssetTrack track, ReaderOutputSettings settings);  // use make
    ~AssetReaderTrackOutput() override;

private:
    friend class AssetReader;
    struct Decoder;
    // The next decoded buffer, whatever its time; none at the end (the output then counts as finished).
    std::optional<SampleBuffer> decodeNext(AssetReader& owner);
    void finish(AssetReader& reader);
    AssetTrack track_;
    ReaderOutputSettings settings_;
    std::weak_ptr<AssetReader> reader_;
    std::unique_ptr<Decoder> decoder_;
};

// Reads an asset's tracks as decoded sample buffers. Making one throws MediaError(unreadable) for an
// asset that cannot be read.
class AssetReader : public foundation::Object {
public:
    enum class Status { unknown, reading, completed, failed, cancelled };

    static std::shared_ptr<AssetReader> make(std::shared_ptr<const Asset> asset);

    // The stretch of the asset the outputs hand out, set before reading starts; none reads it all.
    // Video frames shown inside it come out; audio is cut to it at the sample. Times stay the asset's.
    std::optional<TimeRange> timeRange;

    // An output of a track of this asset, added before reading starts.
    bool canAddOutput(const AssetReaderTrackOutput& output) const;
    void addOutput(const std::shared_ptr<AssetReaderTrackOutput>& output);

    // Opens the decoders; false (status failed, error set) when one cannot be opened.
    bool startReading();
    // Thread-safe: every output then gives no more buffers.
    void cancelReading();

    Status status() const;
    std::optional<std::string> error() const;

    explicit AssetReader(std::shared_ptr<const Asset> asset);  // use make
    ~AssetReader() override;

private:
    friend class AssetReaderTrackOutput;
    struct Demuxer;
    void fail(const std::string& why);

    std::shared_ptr<const Asset> asset_;
    std::vector<std::shared_ptr<AssetReaderTrackOutput>> outputs_;
    std::unique_ptr<Demuxer> demuxer_;
    mutable std::mutex lock_;
    Status status_ = Status::unknown;
    std::optional<std::string> error_;
};

}  // namespace media
