#pragma once

#include <string>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Photos/Asset.hpp"
#include "Platform/Photos/FetchResult.hpp"
#include "Platform/Photos/Library.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"

namespace vevizor::testing {

// A device whose authorised library takes videos of a given size, with the app's resources and a
// stage for the views.
struct VideoFixture {
    VideoFixture() { library->setAuthorization(photos::AuthorizationStatus::authorized); }

    // A library video; a negative size leaves the file's size unreadable.
    photos::AssetPtr video(int64_t width, int64_t height, double duration, int64_t size) {
        photos::TestAsset asset;
        asset.record.localIdentifier = "video-" + std::to_string(++count_);
        asset.record.mediaType = photos::AssetMediaType::video;
        asset.record.pixelWidth = width;
        asset.record.pixelHeight = height;
        asset.record.duration = duration;
        asset.main.size = size < 0 ? 1 : size;
        asset.main.originalFilename = "clip.mov";
        asset.sizeUnreadable = size < 0;
        std::string id;
        library->edit([&](photos::LibraryEditor& editor) { id = editor.add(std::move(asset)); });
        return library->fetchAssets({id})->firstObject();
    }

    device::TestDevice device{device::TestDevice::Options{}};
    AppResources resources;
    uitest::Stage stage;
    std::shared_ptr<photos::Library> library = photos::Library::shared();

private:
    int count_ = 0;
};

}  // namespace vevizor::testing
