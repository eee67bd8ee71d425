/*
 * Loads JSON vector animations, single or packed in zip archives, and keeps the parsed results in
 * memory. The named and path loaders ask the shared cache first, then read and parse the file, and
 * turn every load failure into a console line and a null result. Archive loading instead throws,
 * and the asynchronous loader hands that exception to its completion. The animation cache, the
 * archive map and the failure hook each have their own mutex, and neither cache is locked while a
 * file is read or parsed.
 */
#include "Platform/UI/VectorAnimation.hpp"

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace ui {
namespace {

std::mutex& failureMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<bool(const std::string&)>& failure() {
    static std::function<bool(const std::string&)> fails;
    return fails;
}
// The hook runs with the mutex held, so it must not call setLoadFailure or start a load itself:
// the mutex is not recursive. With no hook set, nothing fails.
bool injectedFailure(const std::string& what) {
    std::lock_guard lock(failureMutex());
    return failure() && failure()(what);
}

// Accepts whole and fractional numbers alike. A missing key and a value of another type raise the
// same error, so the required timeline fields never fall back to a default.
double number(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_number()) throw AnimationError(std::string("the animation has no number \"") + key + "\"");
    return found->get<double>();
}

std::shared_ptr<VectorAnimation> loadFile(const std::filesystem::path& path, const std::string& name) {
    if (injectedFailure(name) || injectedFailure(path.string())) {
        foundation::debugPrint("animation " + name + " failed to load");
        return nullptr;
    }
    // The overload taking an error code reports a path it cannot examine as false instead of
    // throwing, so a missing file is handled here and not by the catch below.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        foundation::debugPrint("no animation file " + path.string());
        return nullptr;
    }
    // Read errors and parse errors both end here as a null result, which the callers leave out of
    // the cache; the next request therefore tries the file again.
    try {
        auto bytes = foundation::fileio::readRegularFile(path, foundation::readbounds::vectorAnimation);
        return VectorAnimation::fromJSON(std::string(bytes.begin(), bytes.end()), name);
    } catch (const std::exception& e) {
        foundation::debugPrint("animation " + path.string() + " is unreadable: " + e.what());
        return nullptr;
    }
}

// The whole of one entry of an open archive; none when missing.
std::optional<std::string> readEntry(zip_t* archive, const std::string& name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size must be known before reading, since it sets the length of the buffer below. An
    // entry that gives none counts as missing.
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    if (!file) return std::nullopt;
    std::string content(static_cast<size_t>(stat.size), '\0');
    zip_int64_t read = zip_fread(file, content.data(), stat.size);
    // Closed before the result is checked, so the short-read return below does not leak the
    // handle.
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) return std::nullopt;
    return content;
}

}  // namespace

// The parser is told not to throw, so bad JSON comes back as a discarded value and is reported as
// an AnimationError. The caller's name wins over the one in the text, which is used only when the
// caller gives none.
std::shared_ptr<VectorAnimation> VectorAnimation::fromJSON(const std::string& json, std::string name) {
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) throw AnimationError("the animation is not a JSON object");
    auto animation = std::make_shared<VectorAnimation>();
    animation->name_ = name.empty() ? root.value("nm", std::string()) : std::move(name);
    animation->version_ = root.value("v", std::string());
    animation->json_ = json;
    animation->frameRate_ = number(root, "fr");
    animation->inPoint_ = number(root, "ip");
    animation->outPoint_ = number(root, "op");
    // These two checks keep later divisors above zero: duration() divides by the frame rate, and
    // progress() by the distance between the first and last frame.
    if (!(animation->frameRate_ > 0)) throw AnimationError("the animation's frame rate is not positive");
    if (!(animation->outPoint_ > animation->inPoint_)) throw AnimationError("the animation has no frames");
    animation->size_ = {root.value("w", 0.0), root.value("h", 0.0)};
    // Layers are only counted here. A missing or malformed list leaves the count at zero and does
    // not refuse the animation.
    if (auto layers = root.find("layers"); layers != root.end() && layers->is_array()) animation->layers_ = layers->size();
    if (auto markers = root.find("markers"); markers != root.end() && markers->is_array())
        for (const auto& m : *markers)
            if (m.is_object())
                animation->markers_.push_back({m.value("cm", std::string()), m.value("tm", 0.0), m.value("dr", 0.0)});
    return animation;
}

std::shared_ptr<VectorAnimation> VectorAnimation::named(const std::string& name) {
    auto bundle = foundation::Bundle::main();
    if (!bundle) return nullptr;
    return named(name, bundle->bundlePath());
}

std::shared_ptr<VectorAnimation> VectorAnimation::named(const std::string& name, const std::filesystem::path& bundleFolder) {
    // The key is the folder joined with the bare name, so "/b" and "x" give "/b/x". The same file
    // loaded by filepath() is stored under its full path, extension included, as a separate entry.
    std::string key = (bundleFolder / name).string();
    // A cached animation is returned before the failure hook is asked, so a test that wants this
    // load to fail has to clear the cache first.
    if (auto cached = AnimationCache::shared().animation(key)) return cached;
    auto bundle = foundation::Bundle::make(bundleFolder);
    auto path = bundle ? bundle->url(name, "json") : std::nullopt;
    if (!path) return nullptr;
    auto animation = loadFile(*path, name);
    if (animation) AnimationCache::shared().setAnimation(key, animation);
    return animation;
}

std::shared_ptr<VectorAnimation> VectorAnimation::filepath(const std::filesystem::path& path) {
    if (auto cached = AnimationCache::shared().animation(path.string())) return cached;
    auto animation = loadFile(path, path.stem().string());
    if (animation) AnimationCache::shared().setAnimation(path.string(), animation);
    return animation;
}

void VectorAnimation::setLoadFailure(std::function<bool(const std::string&)> fails) {
    std::lock_guard lock(failureMutex());
    failure() = std::move(fails);
}

// With a first frame of 10 and a last of 70, frame 25 gives 15 / 60 = 0.25. Frames outside the
// range give 0 or 1.
double VectorAnimation::progress(double frame) const {
    return std::clamp((frame - inPoint_) / (outPoint_ - inPoint_), 0.0, 1.0);
}

// The inverse of progress(): with frames 10 to 70, 0.25 gives 10 + 0.25 * 60 = 25.
double VectorAnimation::frame(double progress) const { return inPoint_ + std::clamp(progress, 0.0, 1.0) * (outPoint_ - inPoint_); }

std::string VectorAnimation::description() const {
    return "<VectorAnimation " + name_ + " " + std::to_string(static_cast<int>(outPoint_ - inPoint_)) + " frames>";
}

// Cache ------------------------------------------------------------------------------------------------

AnimationCache& AnimationCache::shared() {
    static AnimationCache cache;
    return cache;
}

// A hit also moves the entry to the end of the list, which is why a const lookup changes the
// mutable entries and needs the lock.
std::shared_ptr<VectorAnimation> AnimationCache::animation(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (found == entries_.end()) return nullptr;
    // Copied out first, because the erase invalidates the iterator.
    auto entry = *found;
    entries_.erase(found);
    entries_.push_back(entry);
    return entry.second;
}

void AnimationCache::setAnimation(const std::string& key, std::shared_ptr<VectorAnimation> animation) {
    std::lock_guard lock(mutex_);
    // Dropping an older entry under this key keeps keys unique, and the new one goes in as the
    // most recent. Entries then leave from the front, the least recently used, until the limit
    // holds.
    std::erase_if(entries_, [&](const auto& e) { return e.first == key; });
    entries_.emplace_back(key, std::move(animation));
    while (entries_.size() > cacheSize) entries_.erase(entries_.begin());
}

void AnimationCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

// Packaged archives ------------------------------------------------------------------------------------

std::shared_ptr<PackagedAnimation> PackagedAnimation::fromFile(const std::filesystem::path& path) {
    // A bare JSON animation is an archive of one: the bundle ships its animations that way.
    // Read whole first, as every read-back is: libzip would open a FIFO and wait, or follow a link.
    auto bytes = foundation::fileio::readRegularFile(path, foundation::readbounds::vectorAnimation);
    if (path.extension() == ".json") {
        auto result = std::make_shared<PackagedAnimation>();
        result->animations_.push_back(VectorAnimation::fromJSON(std::string(bytes.begin(), bytes.end()), path.stem().string()));
        result->ids_.push_back(path.stem().string());
        return result;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The zero tells libzip not to free the buffer, which it goes on reading from. `bytes` must
    // therefore outlive the archive; it is declared before the closing guard and so is destroyed
    // after it.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // A successful open takes over the source, but a failed one leaves it to the caller to
        // free.
        if (source) zip_source_free(source);
        throw AnimationError("not an animation archive: " + path.string());
    }
    // Closes the archive on every way out, including the throws below. Discarding suits an archive
    // that was only read, as nothing is written back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> closing(archive, zip_discard);
    auto manifestText = readEntry(archive, "manifest.json");
    if (!manifestText) throw AnimationError("the archive has no manifest: " + path.string());
    auto manifest = nlohmann::json::parse(*manifestText, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object() || !manifest.contains("animations") ||
        !manifest["animations"].is_array() || manifest["animations"].empty())
        throw AnimationError("the archive's manifest lists no animations: " + path.string());
    auto result = std::make_shared<PackagedAnimation>();
    for (const auto& entry : manifest["animations"]) {
        std::string id = entry.is_object() ? entry.value("id", std::string()) : std::string();
        // One entry without an id, or without its file, refuses the whole archive, so a result is
        // never partly filled.
        if (id.empty()) throw AnimationError("an animation of the manifest has no id");
        std::optional<std::string> json;
        // Two folder layouts are tried in order: for the id "x", "animations/x.json" and then
        // "a/x.json".
        for (const char* folder : {"animations/", "a/"})
            if (!json) json = readEntry(archive, folder + id + ".json");
        if (!json) throw AnimationError("the archive lacks the animation " + id);
        // The two lists grow together, so an animation and its id share an index; the lookup by id
        // relies on that.
        result->animations_.push_back(VectorAnimation::fromJSON(*json, id));
        result->ids_.push_back(id);
    }
    return result;
}

// When the manifest repeats an id, the first animation with it is returned.
std::shared_ptr<VectorAnimation> PackagedAnimation::animation(const std::string& id) const {
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return animations_[i];
    return nullptr;
}

namespace {

std::mutex& archiveMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::string, std::shared_ptr<PackagedAnimation>>& archives() {
    static std::map<std::string, std::shared_ptr<PackagedAnimation>> cache;
    return cache;
}

}  // namespace

// The URL and the completion are copied into the block, so the caller need not keep either alive.
void PackagedAnimationLoader::load(const foundation::URL& url, Completion completion) {
    foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated)->async([url, completion] {
        std::shared_ptr<PackagedAnimation> archive;
        std::exception_ptr error;
        try {
            if (!url.isFileURL()) throw AnimationError("only file URLs hold animation archives: " + url.absoluteString());
            std::string path = url.path();
            // Asked before the cache is searched, so an injected failure takes effect even for an
            // archive already loaded.
            if (injectedFailure(path)) throw AnimationError("loading " + path + " failed");
            {
                std::lock_guard lock(archiveMutex());
                if (auto found = archives().find(path); found != archives().end()) archive = found->second;
            }
            if (!archive) {
                // Parsed without the lock, so a slow archive does not hold up other loads. Two
                // simultaneous loads of one path may both parse it, and the later store replaces
                // the earlier.
                archive = PackagedAnimation::fromFile(path);
                std::lock_guard lock(archiveMutex());
                archives()[path] = archive;
            }
        } catch (...) {
            // Makes sure that the completion never receives both an archive and an error.
            archive.reset();
            error = std::current_exception();
        }
        if (completion) completion(archive, error);
    });
}

void PackagedAnimationLoader::clearCache() {
    std::lock_guard lock(archiveMutex());
    archives().clear();
}

}  // namespace ui
