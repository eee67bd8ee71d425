#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/URL.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animation.hpp"

namespace vevizor {

// The chosen charging animation, kept as "selectedAnimation.json" in the shared container: one JSON
// string, the raw value (`"space"`). The gallery writes it; the gallery and the charging shortcut read it.
class AnimationProvider {
public:
    // One store per device, made on first use; its file's place is fixed then.
    static std::shared_ptr<AnimationProvider> shared();
    // Stops the app when the shared container is not there.
    AnimationProvider();

    const foundation::URL& archiveURL() const { return archiveURL_; }
    // Replaces the file in one step (a temporary file renamed over it), so a failed write keeps the
    // previous choice and a reader never sees half a file. Failures are neither reported nor logged.
    void save(Animation animation) const;
    // The file's text; none when it is missing, not a regular file or larger than a choice can be.
    std::optional<std::string> readStoredChoice() const;
    // None when the file is missing, unreadable or holds no animation.
    std::optional<Animation> loadSelectedAnimation() const;

private:
    foundation::URL archiveURL_;
};

// Where an animation's video is kept once downloaded: "<Capitalised>.mp4" in the caches directory.
// The name comes from the catalogue only. Stops the app when there is no caches directory.
foundation::URL localVideoURL(Animation animation);
// "<name>.mp4" in the caches directory (the name is a catalogue's capitalised name).
foundation::URL localVideoURL(const std::string& name);
// Whether that file is there and plays: a file that does not open as a clip with a video track counts
// as not downloaded (and is fetched again).
bool hasCachedVideo(Animation animation);
// Whether `file` opens as a clip (its container is read) and has a video track.
bool isPlayableClip(const std::filesystem::path& file);

}  // namespace vevizor
