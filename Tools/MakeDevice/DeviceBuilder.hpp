#pragma once

#include <optional>

#include "Tools/MakeDevice/AddressBookBuilder.hpp"
#include "Tools/MakeDevice/ContactCounts.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

// Builds a demo device folder from the sample photographs: single shots over several months, bursts,
// series of shots of one scene taken one by one (what the similar-photo cleaning finds), screenshots, live photos (still plus a short clip) and videos of several lengths. The same seed and photo count plan the same items; a second run adds only the items
// the library does not hold yet.
namespace devicebuilder {

struct BuildOptions {
    int photos = 60;  // every still: single shots, live photos, burst shots and screenshots
    std::uint64_t seed = 1;
    int photoWidth = 1600;
    int photoHeight = 1200;
    int videoWidth = 640;  // even
    int videoHeight = 360;
    int contacts = 300;                      // generated into an empty address book
    std::optional<std::filesystem::path> vcf;  // cards to add to the address book
    std::function<void(const std::string&)> progress;  // told what is being made, every few items
};

struct BuildReport {
    bool settingsWritten = false;  // device.json was missing and got the demo settings
    int singles = 0;
    int bursts = 0;
    int burstShots = 0;
    int series = 0;        // shots of one scene seconds apart, taken one by one (no burst)
    int seriesShots = 0;
    int screenshots = 0;
    int livePhotos = 0;
    int liveSeries = 0;    // live photos taken seconds apart, 2-3 a series
    int videos = 0;
    int alreadyPresent = 0;      // planned items the library held before
    std::int64_t bytesAdded = 0;  // of the files added
    int libraryAssets = 0;       // every asset after the run
    std::int64_t libraryBytes = 0;
    AddressBookReport addressBook;
    AppContactCounts appContacts;  // what the app's contacts screens will show

    std::string summary() const;
};

// The remote configuration a new demo device serves: the groups of the app's tests that show every
// feature a person can reach (README lists the values and what each switches).
nlohmann::json demoRemoteValues();
// What the store says of the maker's apps the app promotes (device.json "storeProducts").
nlohmann::json demoStoreProducts();

// Throws foundation::Error (from the device, photo library or codec) and std::invalid_argument for
// options out of range.
BuildReport buildDevice(const std::filesystem::path& root, const BuildOptions& options);

}  // namespace devicebuilder
