/*
 * Support for tests of the video screens: a stage that fills the photo library with clips and
 * answers system prompts, a recorder for stream values, and a fixture that runs a compression
 * before the test body begins. Work reaches its end through the main run loop, so a test acts,
 * settles the loop and only then looks at the library, the temporary folder or the recorded
 * values. Everything builds on the one shared photo library, which the stage opens for access on
 * construction.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressingVideoViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/VideoCompressor/Compressor.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoCompressorClips.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoLibrary.hpp"

namespace vevizor::testing {

// A launched app whose library holds generated videos; every system prompt waits for the test.
struct VideoScreensStage : PromptStage {
    // Taken from the base's device, which is ready here because a base class is built before the
    // members.
    std::filesystem::path folder = device.folder().root / "clips";

    VideoScreensStage() { photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized); }

    photos::AssetPtr addVideo(const std::string& id, const mediafixtures::ClipSettings& clip,
                              std::optional<foundation::Date> created = std::nullopt) {
        return nimbora::testing::addLibraryVideo(folder, id, clip, false, created);
    }
    std::shared_ptr<CleanAssetsPreviewModel> tile(const photos::AssetPtr& asset) {
        return std::make_shared<CleanAssetsPreviewModel>(GalleryAsset(*asset), CleanAssetsSectionItem::videos, MediaContentManager::make());
    }
    void settle() { foundation::RunLoop::main().runUntilSettled(); }
    // Answers the one waiting prompt.
    bool answerPrompt(const std::string& answer) {
        // The wait is bounded, so it can end with no prompt; the count below then returns false.
        // Two prompts waiting at once also give false, and neither is answered.
        foundation::RunLoop::main().runUntil([this] { return !device.device().pendingPrompts().empty(); }, 600);
        auto pending = device.device().pendingPrompts();
        if (pending.size() != 1) return false;
        device.device().answer(pending[0].identifier, answer);
        // What the answer sets off has run by the time the caller gets true.
        settle();
        return true;
    }
    // What the compressions left in the temporary folder's replacement folders.
    static std::vector<std::string> temporaryItems() {
        std::vector<std::string> names;
        const auto folder = std::filesystem::path(foundation::NSTemporaryDirectory()) / "TemporaryItems";
        // Iterating over a folder that doesn't exist would throw, and no folder simply means
        // nothing was left. The walk lists directories as well as files, so even an empty
        // replacement folder shows up.
        if (!std::filesystem::exists(folder)) return names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
        return names;
    }
    std::vector<std::string> videoIds() const {
        std::vector<std::string> ids;
        auto videos = photos::Library::shared()->fetchAssets(photos::AssetMediaType::video);
        for (std::size_t i = 0; i < videos->count(); ++i) ids.push_back(videos->objectAt(i)->localIdentifier());
        return ids;
    }
};

// Every value a stream sends while the recorder lives.
template <class T>
struct Recorder {
    std::vector<T> values;
    rx::DisposeBag bag;
    // The callback keeps this object's address, so a recorder must stay where it was built. The
    // bag is declared after the values and is destroyed before them, which ends the subscription
    // first.
    explicit Recorder(const rx::Observable<T>& stream) {
        stream.subscribe([this](const T& value) { values.push_back(value); }).disposed(bag);
    }
};

// A clip of a high bitrate, so that its copy comes out smaller and may replace it.
inline mediafixtures::ClipSettings heavyClip() {
    auto clip = nimbora::testing::clipOf(2, 30, 0, mediafixtures::Audio::none, 192, 144);
    clip.videoBitRate = 3'000'000;
    return clip;
}

// A library video of a high bitrate and its finished compression at 85 %, smaller than it.
struct CompressedVideoFixture {
    VideoScreensStage stage;
    foundation::Date created = foundation::Date(700000000);
    photos::AssetPtr original;
    VideoOutput output;
    VideoInfo info{nullptr, Percent::one, VideoType::compressed};
    std::shared_ptr<AnalyticsService> analytics = AnalyticsService::make();

    CompressedVideoFixture() {
        original = stage.addVideo("original", heavyClip(), created);
        info = VideoInfo(original, Percent::one, VideoType::compressed);
        auto compressor = Compressor::make();
        std::optional<foundation::URL> url;
        rx::DisposeBag bag;
        compressor->compress(info).subscribe([&](const std::optional<foundation::URL>& value) { url = value; }).disposed(bag);
        // Runs the compression to its end while the local url and bag still exist, since the
        // callback writes to url by reference.
        stage.settle();
        // With no file delivered, value() throws here, so a test never goes on with an empty
        // output.
        output = makeVideoOutput(info, url.value());
    }
};

}  // namespace vevizor::testing
