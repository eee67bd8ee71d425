/*
 * Sets up a simulated device with an authorised photo library and user defaults, and gives tests
 * short helpers to fill and read them. Assets are built first, as bare records or with a JPEG
 * written into the device's folder, and enter the library when passed to add(). Lookups and
 * removals then go by identifier. utc() turns a calendar time into the seconds that the asset
 * builders take as creation time.
 */
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/Imaging/PixelBuffer.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"

namespace vevizor::testing {

// A device in the given locale and time zone (manual clock at 2024-03-01 00:00 UTC) with its photo
// library authorised; assets are placeholders unless a test gives files.
struct MonthsFixture {
    explicit MonthsFixture(std::string locale = "en_US", std::string timeZone = "UTC",
                           std::filesystem::path resourcesDirectory = {})
        : device(device::TestDevice::Options{
              .manualClock = true,
              .configure =
                  [=](device::DeviceSettings& settings) {
                      settings.locale = locale;
                      // The language is the first two characters of the locale, so "en_US" gives
                      // "en"; the locale must start with a two-letter code.
                      settings.language = locale.substr(0, 2);
                      settings.timeZone = timeZone;
                  },
              .resourcesDirectory = std::move(resourcesDirectory),
          }),
          library(photos::Library::shared()),
          defaults(foundation::UserDefaults::standard()) {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
    }

    // Without a creation time the record's date is left as TestAsset sets it, which lets a test
    // build an undated photo.
    static photos::TestAsset image(std::string id, std::optional<double> created) {
        photos::TestAsset asset;
        asset.record.localIdentifier = std::move(id);
        asset.record.mediaType = photos::AssetMediaType::image;
        if (created) asset.record.creationDate = foundation::Date(*created);
        asset.record.pixelWidth = 400;
        asset.record.pixelHeight = 300;
        return asset;
    }

    // An image whose file is a grey JPEG of the given level.
    photos::TestAsset picture(const std::string& id, std::optional<double> created, uint8_t grey) {
        return picture(id, created, 400, 300, {grey, grey, grey});
    }
    // An image whose file is a JPEG of one colour and the given size.
    photos::TestAsset picture(const std::string& id, std::optional<double> created, int width, int height,
                              std::array<uint8_t, 3> colour) {
        auto asset = image(id, created);
        // The identifier becomes the file name, so it must be valid as one, and a second picture
        // with the same id overwrites the first file.
        auto path = device.folder().root / (id + ".jpg");
        auto buffer = imaging::PixelBuffer::make(width, height, 255);
        // Steps one four-byte pixel at a time and writes three colour bytes; the fourth keeps the
        // value it got from make().
        for (size_t at = 0; at < buffer.bytes.size(); at += 4) std::copy(colour.begin(), colour.end(), buffer.bytes.begin() + at);
        auto bytes = imaging::encodeJPEG(buffer, 90);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        asset.main.source = path;
        // Replaces the 400 x 300 set by image() so the record agrees with the file.
        asset.record.pixelWidth = width;
        asset.record.pixelHeight = height;
        return asset;
    }

    std::string add(photos::TestAsset asset) {
        std::string id;
        // The id is returned right after edit(), so this relies on the closure having run by then.
        library->edit([&](photos::LibraryEditor& editor) { id = editor.add(std::move(asset)); });
        return id;
    }
    std::string addImage(std::string id, std::optional<double> created) { return add(image(std::move(id), created)); }
    void remove(const std::string& id) {
        library->edit([&](photos::LibraryEditor& editor) { editor.remove(id); });
    }

    photos::AssetPtr asset(const std::string& id) const { return library->fetchAssets({id})->firstObject(); }
    // Keeps the order and the duplicates of the ids, with one lookup for each.
    std::vector<photos::AssetPtr> assets(const std::vector<std::string>& ids) const {
        std::vector<photos::AssetPtr> out;
        for (const auto& id : ids) out.push_back(asset(id));
        return out;
    }

    void setText(const std::string& key, const std::string& text) { defaults->set(foundation::Value(text), key); }
    // The marker tells a missing key from a stored empty string.
    std::string text(const std::string& key) const { return defaults->stringForKey(key).value_or("<absent>"); }

    static void settle() { foundation::RunLoop::main().runUntilIdle(); }

    // Declared first so that it is constructed before the shared library and defaults are fetched,
    // and destroyed after those pointers are released.
    device::TestDevice device;
    std::shared_ptr<photos::Library> library;
    std::shared_ptr<foundation::UserDefaults> defaults;
};

// Seconds since 2001-01-01 UTC of a UTC wall time.
inline double utc(int year, int month, int day, int hour = 12, int minute = 0) {
    // Days from civil (proleptic Gregorian), then shifted to the 2001 reference.
    int y = year - (month <= 2 ? 1 : 0);
    // Years start in March here, which puts the leap day last. Subtracting 399 makes the division
    // round down for negative years.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days1970 = static_cast<long>(era) * 146097 + doe - 719468;
    // For 2024-03-01 00:00, era 5 and doe 8766 give day 19783 since 1970; less 11323 that is 8460
    // days, or 730944000 seconds.
    return (static_cast<double>(days1970) - 11323) * 86400 + hour * 3600 + minute * 60;
}

// Keeps the order of the assets; each pointer must be non-null, as it is dereferenced unchecked.
inline std::vector<std::string> localIds(const std::vector<photos::AssetPtr>& assets) {
    std::vector<std::string> out;
    for (const auto& asset : assets) out.push_back(asset->localIdentifier());
    return out;
}

}  // namespace vevizor::testing
