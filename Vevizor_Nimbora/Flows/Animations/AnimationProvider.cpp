#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

AnimationProvider& AnimationProvider::shared() {
    // Stateless: every call asks the current device's container.
    static AnimationProvider provider;
    return provider;
}

foundation::URL AnimationProvider::archiveURL() const {
    return appGroupContainerURL().appendingPathComponent("selectedAnimation.json");
}

void AnimationProvider::save(Animation animation) const {
    try {
        foundation::Data::fromString(nlohmann::json(rawValue(animation)).dump())
            .write(archiveURL(), foundation::DataWritingOptions::atomicWrite());
    } catch (const foundation::Error& error) {
        foundation::debugPrint("The charging animation was not saved: " + error.localizedDescription());
    }
}

std::optional<Animation> AnimationProvider::loadSelectedAnimation() const {
    foundation::Data data;
    try {
        data = foundation::Data::contentsOf(archiveURL());
    } catch (const foundation::Error&) {
        return std::nullopt;
    }
    auto json = foundation::json::parseIfValid<nlohmann::json>(data.stringView()).value_or(nlohmann::json());
    if (!json.is_string()) return std::nullopt;
    return animationFromRawValue(json.get<std::string>());
}

foundation::URL localVideoURL(Animation animation) {
    auto caches = foundation::FileManager::default_()->urls(foundation::SearchPathDirectory::cachesDirectory);
    if (caches.empty()) foundation::fatalError("The app has no caches directory");
    return caches.front().appendingPathComponent(capitalizedName(animation)).appendingPathExtension("mp4");
}

bool hasCachedVideo(Animation animation) {
    std::error_code error;
    auto size = std::filesystem::file_size(localVideoURL(animation).path(), error);
    return !error && size > 0;
}

}  // namespace vevizor
