#pragma once

#include <memory>
#include <string>

#include "Platform/Photos/Library.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/GalleryAsset.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoCompressorClips.hpp"
#include "tests/Vevizor_Nimbora/VideoCompressor/VideoLibrary.hpp"

namespace vevizor::testing {

// A launched app whose library holds generated videos; every system prompt waits for the test.
struct VideoScreensStage : PromptStage {
    std::filesystem::path folder = device.folder().root / "clips";

    VideoScreensStage() { photos::Library::shared()->setAuthorization(photos::AuthorizationStatus::authorized); }

    photos::AssetPtr addVideo(const std::string& id, const mediafixtures::ClipSettings& clip,
                              std::optional<foundation::Date> created = std::nullopt) {
        return nimbora::testing::addLibraryVideo(folder, id, clip, false, created);
    }
    std::shared_ptr<CleanAssetsPreviewModel> tile(const photos::AssetPtr& asset) {
        return std::make_shared<CleanAssetsPreviewModel>(GalleryAsset(*asset), CleanAssetsSectionItem::videos, MediaContentManager::make());
    }
    void settle() { foundation::RunLoop::main().runUntilIdle(600); }
    // Answers the one waiting prompt.
    bool answerPrompt(const std::string& answer) {
        foundation::RunLoop::main().runUntil([this] { return !device.device().pendingPrompts().empty(); }, 600);
        auto pending = device.device().pendingPrompts();
        if (pending.size() != 1) return false;
        device.device().answer(pending[0].identifier, answer);
        settle();
        return true;
    }
    std::vector<std::string> videoIds() const {
        std::vector<std::string> ids;
        auto videos = photos::Library::shared()->fetchAssets(photos::AssetMediaType::video);
        for (std::size_t i = 0; i < videos->count(); ++i) ids.push_back(videos->objectAt(i)->localIdentifier());
        return ids;
    }
};

}  // namespace vevizor::testing
