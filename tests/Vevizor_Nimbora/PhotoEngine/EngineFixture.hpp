/*
 * Sets up a test device with a manual clock and gives tests short ways to add assets to its photo
 * library and read them back. The answer to the deletion prompt is fixed at construction, so a
 * test chooses up front whether deletions go through. Assets are built as plain values, adjusted
 * by the test, and only then added.
 */
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"

namespace vevizor::testing {

// A test device with its shared photo library authorised; deletions are answered as given.
struct EngineFixture {
    explicit EngineFixture(std::string deletionAnswer = "allow")
        : device(device::TestDevice::Options{
              .manualClock = true,
              .configure =
                  [=](device::DeviceSettings& settings) {
                      settings.prompts.setDefault(device::PromptKind::photoDeletion, deletionAnswer);
                  },
          }),
          library(photos::Library::shared()) {
        library->setAuthorization(photos::AuthorizationStatus::authorized);
    }

    // The identifier is written through a reference to a local, so this relies on the edit running
    // its closure before it returns.
    std::string add(photos::TestAsset asset) {
        std::string id;
        library->edit([&](photos::LibraryEditor& editor) { id = editor.add(std::move(asset)); });
        return id;
    }

    // The creation time is in seconds from the reference date of Foundation, not from 1970.
    static photos::TestAsset image(std::string id, double created, int64_t subtypes = 0) {
        photos::TestAsset a;
        a.record.localIdentifier = std::move(id);
        a.record.mediaType = photos::AssetMediaType::image;
        a.record.mediaSubtypes = subtypes;
        a.record.creationDate = foundation::Date(created);
        a.record.pixelWidth = 4032;
        a.record.pixelHeight = 3024;
        return a;
    }

    static std::vector<std::string> ids(const std::shared_ptr<photos::FetchResult>& result) {
        std::vector<std::string> out;
        for (const auto& asset : result->objects()) out.push_back(asset->localIdentifier());
        return out;
    }

    photos::AssetPtr asset(const std::string& id) const { return library->fetchAssets({id})->firstObject(); }

    // Must stay declared before the library: members are initialised in declaration order, and the
    // shared library is to be looked up once the device is set up.
    device::TestDevice device;
    std::shared_ptr<photos::Library> library;
};

}  // namespace vevizor::testing
