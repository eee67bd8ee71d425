#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Foundation/URL.hpp"
#include "Platform/UI/EdgeInsets.hpp"

namespace ui {

class AnimationError : public foundation::Error {
public:
    explicit AnimationError(std::string message) : Error("VectorAnimation", 1, std::move(message)) {}
};

// A JSON vector animation, parsed: its timeline (frame rate, first and last frame), size and
// named markers. The layers stay as data: the text is kept for whoever draws them.
class VectorAnimation : public foundation::Object {
public:
    struct Marker {
        std::string name;
        double frame = 0, durationFrames = 0;
    };

    // Throws AnimationError when the text is not an animation (bad JSON, no frame rate, no frames).
    static std::shared_ptr<VectorAnimation> fromJSON(const std::string& json, std::string name = {});
    // "<name>.json" of the main bundle (or `bundle`), through the shared cache; none when missing or
    // unreadable (a line on the debug console says why).
    static std::shared_ptr<VectorAnimation> named(const std::string& name);
    static std::shared_ptr<VectorAnimation> named(const std::string& name, const std::filesystem::path& bundleFolder);
    static std::shared_ptr<VectorAnimation> filepath(const std::filesystem::path& path);

    // Makes loads fail on purpose (tests): a loader for which `fails(nameOrPath)` is true gives none.
    static void setLoadFailure(std::function<bool(const std::string&)> fails);

    const std::string& name() const { return name_; }
    double frameRate() const { return frameRate_; }
    double startFrame() const { return inPoint_; }
    double endFrame() const { return outPoint_; }
    // Seconds from the first to the last frame.
    double duration() const { return (outPoint_ - inPoint_) / frameRate_; }
    CGSize size() const { return size_; }
    size_t layerCount() const { return layers_; }
    const std::vector<Marker>& markers() const { return markers_; }
    const std::string& version() const { return version_; }
    // The JSON text the animation was read from.
    const std::string& json() const { return json_; }
    // Progress (0 to 1) of a frame, and back.
    double progress(double frame) const;
    double frame(double progress) const;

    std::string description() const override;

private:
    std::string name_, version_, json_;
    double frameRate_ = 0, inPoint_ = 0, outPoint_ = 0;
    CGSize size_;
    size_t layers_ = 0;
    std::vector<Marker> markers_;
};

// Parsed animations by name or path, the most recently used kept (100 by default). Thread-safe.
class AnimationCache {
public:
    static AnimationCache& shared();
    std::shared_ptr<VectorAnimation> animation(const std::string& key) const;
    void setAnimation(const std::string& key, std::shared_ptr<VectorAnimation> animation);
    void clear();
    size_t cacheSize = 100;

private:
    mutable std::mutex mutex_;
    mutable std::vector<std::pair<std::string, std::shared_ptr<VectorAnimation>>> entries_;  // most recent last
};

// A packaged animation archive: a zip with a manifest.json listing animations, each a JSON file in
// its animations folder; or a bare "<name>.json" animation, an archive of that one.
class PackagedAnimation : public foundation::Object {
public:
    // Throws AnimationError for what is not such an archive.
    static std::shared_ptr<PackagedAnimation> fromFile(const std::filesystem::path& path);
    const std::vector<std::shared_ptr<VectorAnimation>>& animations() const { return animations_; }
    // The manifest's first (or only) animation.
    std::shared_ptr<VectorAnimation> animation() const { return animations_.empty() ? nullptr : animations_.front(); }
    std::shared_ptr<VectorAnimation> animation(const std::string& id) const;

private:
    std::vector<std::shared_ptr<VectorAnimation>> animations_;
    std::vector<std::string> ids_;
};

// Loads packaged archives from file URLs on a user-initiated global queue, through a shared cache
// by URL. The completion runs on that queue (callers move to main themselves) with the archive or
// the error.
class PackagedAnimationLoader {
public:
    using Completion = std::function<void(std::shared_ptr<PackagedAnimation>, std::exception_ptr)>;
    static void load(const foundation::URL& url, Completion completion);
    static void clearCache();
};

}  // namespace ui
