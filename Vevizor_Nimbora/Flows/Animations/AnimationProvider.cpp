/*
 * Keeps the chosen animation as a small JSON file and answers whether an animation's video lies
 * playable in the caches. Reading the choice goes in two steps, a bounded file read and then
 * parsing, and a file error in the first ends as no choice. The video side maps an animation to a
 * file path, clears leftovers from that folder and then inspects the file itself, so the answer
 * rests on what is on disk and not on a separate record of downloads.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

std::shared_ptr<AnimationProvider> AnimationProvider::shared() {
    static foundation::PerEnvironment<AnimationProvider> instance;
    return instance.get([] { return std::make_shared<AnimationProvider>(); });
}

AnimationProvider::AnimationProvider()
    : archiveURL_(appGroupContainerURL().appendingPathComponent("selectedAnimation.json")) {}

void AnimationProvider::save(Animation animation) const {
    try {
        foundation::Data::fromString(nlohmann::json(rawValue(animation)).dump())
            .write(archiveURL(), foundation::DataWritingOptions::atomicWrite());
    } catch (const foundation::Error&) {
        // Absorbed: the previous choice stays, and nothing is reported or logged.
    }
}

std::optional<std::string> AnimationProvider::readStoredChoice() const {
    // The charging shortcut reads this from the shared container, where anything may lie: only a
    // regular file of a size a choice can have (no FIFO that blocks, no endless device).
    try {
        auto bytes = foundation::fileio::readRegularFile(archiveURL().path(), foundation::readbounds::animationChoice);
        return std::string(bytes.begin(), bytes.end());
    } catch (const foundation::Error&) {
        return std::nullopt;
    }
}

std::optional<Animation> AnimationProvider::loadSelectedAnimation() const {
    auto text = readStoredChoice();
    return text ? animationFromStoredText(*text) : std::nullopt;
}

foundation::URL localVideoURL(Animation animation) { return localVideoURL(capitalizedName(animation)); }

foundation::URL localVideoURL(const std::string& name) {
    auto caches = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::cachesDirectory);
    // Checked before front(), which is undefined on an empty list.
    if (caches.empty()) foundation::fatalError("The app has no caches directory");
    return caches.front().appendingPathComponent(name).appendingPathExtension("mp4");
}

bool hasCachedVideo(Animation animation) {
    const std::filesystem::path file = localVideoURL(animation).path();
    // What a download killed while copying into place left beside the clips.
    if (auto folder = foundation::fileio::OpenFolder::openOwn(foundation::environment().deviceFolder, file.parent_path(),
                                                              false, "The charging animations"))
        foundation::fileio::removeLeftoverTemporaryFilesOnce(*folder);
    // Reached whether or not the folder could be opened: the cleanup is a side task and its
    // failure to start does not decide the answer.
    return isPlayableClip(file);
}

bool isPlayableClip(const std::filesystem::path& file) {
    std::error_code error;
    // The error-code overloads report a failure instead of throwing. A failing file_size returns
    // the largest value, not 0, so the size test alone would let it pass; error is therefore
    // tested after it.
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) == 0 || error) return false;
    // Size is not enough: a non-empty file with other content, such as a saved error page, yields
    // no video track and is turned down.
    return !media::URLAsset::make(foundation::URL::fileURL(file))->tracks(media::MediaType::video).empty();
}

}  // namespace vevizor
