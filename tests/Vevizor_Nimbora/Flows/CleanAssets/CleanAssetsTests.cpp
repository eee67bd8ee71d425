/*
 * Exercises the models behind the cleaning grid's tiles: how they compare, what they take from a
 * record, and what their streams deliver. A tile starts from a bare record, looks up the library
 * asset when a picture is first asked for, and then passes on what its content manager returns.
 * Library results arrive through the main run loop, so the tests drive that loop before they read
 * what a Recorder collected, while flag changes and the access-denied picture arrive within the
 * call. One test swaps in a content manager that notes requests and lets the test send the results
 * by hand.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Foundation/UUID.hpp"
#include "Platform/Photos/ImageManager.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/Image.hpp"
#include "Tools/ImageFixtures/ShotGenerator.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetPhotoAccessDeniedPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "tests/Vevizor_Nimbora/PhotoEngine/EngineFixture.hpp"

namespace vevizor {
namespace {

using testing::EngineFixture;
using Tile = std::shared_ptr<CleanAssetsPreviewModel>;

GalleryAsset record(std::string id, int64_t size = 100, double date = 1000) {
    GalleryAsset asset;
    asset.id = std::move(id);
    asset.size = size;
    asset.date = foundation::Date(date);
    return asset;
}

Tile tile(GalleryAsset asset, CleanAssetsSectionItem type = CleanAssetsSectionItem::similar) {
    return std::make_shared<CleanAssetsPreviewModel>(std::move(asset), type, MediaContentManager::make());
}

// A section description row as the grid's header rows compare.
class DescriptionRow final : public CleanAssetsItemModel {
public:
    // The section type set here is what makes two rows compare by title instead of by identifier.
    DescriptionRow(std::string title, bool needUpdate) : title(std::move(title)), needUpdate(needUpdate) {
        setSectionType(CleanAssetsSectionItem::sectionDescription);
    }
    std::string title;
    // Mutable because a comparison clears it through a const method: comparing two rows changes
    // the left one.
    mutable bool needUpdate;

protected:
    std::string comparedActionTitle() const override { return title; }
    bool comparedNeedUpdate() const override { return needUpdate; }
    void clearNeedUpdate() const override { needUpdate = false; }
};

// Collects what a stream delivers. The callbacks keep a pointer to the recorder, so it must stay
// at one address while a subscription can still deliver. The mutex covers values arriving on
// another thread; tests that read the vector directly do so once deliveries have settled. Errors
// are not recorded.
template <class T>
struct Recorder {
    std::mutex mutex;
    std::vector<T> values;
    bool completed = false;
    rx::Disposable subscribe(const rx::Observable<T>& stream) {
        return stream.subscribe(
            [this](const T& value) {
                std::lock_guard lock(mutex);
                values.push_back(value);
            },
            nullptr,
            [this] {
                std::lock_guard lock(mutex);
                completed = true;
            });
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return values.size();
    }
};

TEST(CleanAssetsSectionItem, RawValuesRoundTripAndOthersGiveNone) {
    const std::pair<CleanAssetsSectionItem, const char*> cases[] = {
        {CleanAssetsSectionItem::description, "description"},
        {CleanAssetsSectionItem::videoDescription, "videoDescription"},
        {CleanAssetsSectionItem::screenshots, "screenshots"},
        {CleanAssetsSectionItem::sectionDescription, "sectionDescription"},
        {CleanAssetsSectionItem::similar, "similar_photos"},
        {CleanAssetsSectionItem::livePhotos, "live_photos"},
        {CleanAssetsSectionItem::videos, "videos"},
        {CleanAssetsSectionItem::allKindOfImages, "allKindOfImages"},
    };
    for (const auto& [item, raw] : cases) {
        EXPECT_EQ(rawValue(item), raw);
        EXPECT_EQ(cleanAssetsSectionItem(raw), item) << raw;
    }
    // Lookup goes by the exact raw string: "similar" is the enumerator's name but its raw value is
    // "similar_photos", and "Videos" differs from "videos" in case.
    for (const char* other : {"similar", "livePhotos", "", "Videos"}) EXPECT_FALSE(cleanAssetsSectionItem(other)) << other;
}

TEST(CleanAssetsItemModel, TilesCompareByIdentifierAndDescriptionRowsByTitleAndUpdate) {
    auto a = tile(record("x", 100, 1));
    auto b = tile(record("x", 999, 2), CleanAssetsSectionItem::videos);
    b->setIsSelected(true);
    EXPECT_TRUE(*a == *b);
    // Equal tiles must hash alike, or a hashed container could hold the same identifier twice.
    // Size, date, section type and selection differ here and must not count.
    EXPECT_EQ(std::hash<CleanAssetsPreviewModel>{}(*a), std::hash<CleanAssetsPreviewModel>{}(*b));
    EXPECT_FALSE(*a == *tile(record("y", 100, 1)));

    // Rows with different identifiers are equal when their titles are, unless one waits for an update.
    DescriptionRow left("Delete 3", true), right("Delete 3", false);
    left.setId("1");
    right.setId("2");
    // The same comparison gives two answers: the pending update on the left makes the first one
    // unequal and is cleared by it, so the second one sees only the equal titles.
    EXPECT_FALSE(left == right);
    EXPECT_FALSE(left.needUpdate);
    EXPECT_TRUE(left == right);
    right.needUpdate = true;
    EXPECT_FALSE(left == right);
    EXPECT_TRUE(right.needUpdate);  // only the left one is cleared
    DescriptionRow other("Delete 4", false);
    EXPECT_FALSE(other == DescriptionRow("Delete 3", false));
    // A row and a tile with the same identifier compare by identifier.
    DescriptionRow row("Delete 3", false);
    row.setId("x");
    row.setSectionType(CleanAssetsSectionItem::description);
    EXPECT_TRUE(row == *a);
}

TEST(CleanAssetsPreviewModel, TakesItsRecordAndAPlaceholderOfTheOtherKind) {
    // A tile made from a gallery record still has a media asset to return, a placeholder with a
    // fresh UUID, size 0 and no fpo. The second half checks the reverse, a tile made from a media
    // asset.
    auto classic = tile(record("g", 321, 50), CleanAssetsSectionItem::livePhotos);
    EXPECT_EQ(classic->id(), "g");
    EXPECT_EQ(classic->size(), 321);
    EXPECT_EQ(classic->createdAt(), foundation::Date(50));
    EXPECT_EQ(classic->date(), foundation::Date(50));
    EXPECT_EQ(classic->sectionType(), CleanAssetsSectionItem::livePhotos);
    EXPECT_FALSE(classic->isSelected() || classic->isBestResult() || classic->isFocused() || classic->assetLoaded());
    EXPECT_EQ(classic->mediaAsset().size, 0);
    EXPECT_FALSE(classic->mediaAsset().fpo);
    EXPECT_TRUE(foundation::UUID::fromString(classic->mediaAsset().id));

    auto sliced = std::make_shared<CleanAssetsPreviewModel>(MediaAsset{"m", foundation::Date(70), 55, 9, nullptr},
                                                            CleanAssetsSectionItem::screenshots,
                                                            MediaContentManager::make());
    EXPECT_EQ(sliced->id(), "m");
    EXPECT_EQ(sliced->size(), 55);
    EXPECT_EQ(sliced->date(), foundation::Date(70));
    const auto& placeholder = sliced->galleryAsset();
    EXPECT_TRUE(foundation::UUID::fromString(placeholder.id));
    EXPECT_EQ(placeholder.size, 0);
    EXPECT_EQ(placeholder.timestamp, placeholder.date.timeIntervalSince1970());
    // Placeholders get a new identifier on each call, so two of them never pass for the same
    // asset.
    EXPECT_NE(placeholder.id, CleanAssetsPreviewModel::placeholderGalleryAsset().id);
}

TEST(CleanAssetsPreviewModel, FlagsPublishEveryAssignment) {
    auto t = tile(record("x"));
    Recorder<bool> selected, focused;
    auto s1 = selected.subscribe(t->selectedSubject());
    auto s3 = focused.subscribe(t->isFocusedSubject());
    auto observable = t->isSelectedObservable();  // made while unselected
    t->setIsSelected(true);
    t->setIsSelected(true);
    t->toggleSelection();
    t->setIsFocused(true);
    t->setIsFocused(true);
    // Repeated values are not filtered out and subscribing gives no starting value: two
    // assignments of true and one toggle arrive as true, true, false.
    EXPECT_EQ(selected.values, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(focused.values, (std::vector<bool>{true, true}));

    t->setIsSelected(true);
    Recorder<bool> later;
    auto s4 = later.subscribe(observable);
    t->setIsSelected(false);
    // The first false is the state at the time the observable was made, not at subscription, when
    // the tile was already selected; the second is the assignment just above. A handle kept for
    // long therefore starts with an old value.
    EXPECT_EQ(later.values, (std::vector<bool>{false, false}));
    EXPECT_FALSE(later.completed);
}

// A library holding one photo with a real sample picture as its source, so that image requests
// have something to decode. The id is the one the fixture gave on adding it.
struct LibraryTile {
    EngineFixture fixture;
    std::string id;
    LibraryTile() {
        auto asset = EngineFixture::image("photo", 100);
        asset.main.source = imagefixtures::samplePhotos().at(0);
        id = fixture.add(std::move(asset));
    }
};

TEST(CleanAssetsPreviewModel, FetchesOnceAndDeliversEveryImageOrOnlyTheFinalOne) {
    LibraryTile f;
    auto t = tile(record(f.id));
    Recorder<std::shared_ptr<ui::Image>> all, again, finalOnly;
    auto s1 = all.subscribe(t->image({120, 90}));
    // Already true before the run loop has turned, so the flag can't be taken to mean that an
    // image has arrived.
    EXPECT_TRUE(t->assetLoaded());
    auto s2 = again.subscribe(t->image({120, 90}));
    auto s3 = finalOnly.subscribe(t->highQualityImage({120, 90}));
    ASSERT_TRUE(foundation::RunLoop::main().runUntil(
        [&] { return all.count() == 2 && again.count() == 2 && finalOnly.count() == 1; }));
    // Lets late deliveries come in. Without it the count of one below could pass merely because a
    // second image was still on its way.
    foundation::RunLoop::main().runUntilIdle();
    // Opportunistic delivery: a smaller degraded image, then the final one at the target size.
    ASSERT_TRUE(all.values[0] && all.values[1] && finalOnly.values[0]);
    EXPECT_LT(all.values[0]->size().width, all.values[1]->size().width);
    EXPECT_EQ(finalOnly.values[0]->size(), all.values[1]->size());
    EXPECT_EQ(finalOnly.count(), 1u);
    EXPECT_FALSE(all.completed);
}

// The streams are made when first asked for: what happened before (a selection, the fetched asset) is
// still what they start with, and handles asked for on several threads at once are one stream.
TEST(CleanAssetsPreviewModel, StreamsMadeLateKeepWhatCameBefore) {
    LibraryTile f;
    auto t = tile(record(f.id));
    t->setIsSelected(true);
    t->setIsFocused(true);
    // Nobody is subscribed yet, so the fetched asset has to be kept for the stream asked for
    // later.
    t->loadAssetIfNeeded();
    foundation::RunLoop::main().runUntilIdle();
    Recorder<photos::AssetPtr> asset;
    Recorder<bool> selection;
    auto s1 = asset.subscribe(t->assetObservable());
    auto s2 = selection.subscribe(t->isSelectedObservable());
    ASSERT_EQ(asset.count(), 1u);
    EXPECT_EQ(asset.values[0]->localIdentifier(), f.id);
    EXPECT_EQ(selection.values, (std::vector<bool>{true}));
    EXPECT_TRUE(t->isFocused());

    auto other = tile(record("raced"));
    // Each thread overwrites its own element, so the threads compete only inside
    // selectedSubject(). They are joined before the handles are read.
    std::vector<rx::PublishSubject<bool>> handles(4, rx::PublishSubject<bool>());
    std::vector<std::thread> threads;
    for (auto& handle : handles) threads.emplace_back([&handle, other] { handle = other->selectedSubject(); });
    for (auto& thread : threads) thread.join();
    std::vector<std::unique_ptr<Recorder<bool>>> seen;
    std::vector<rx::Disposable> subscriptions;
    for (const auto& handle : handles) {
        // Held by pointer because the vector grows while earlier recorders are already subscribed,
        // and a recorder with a mutex can't be moved.
        seen.push_back(std::make_unique<Recorder<bool>>());
        subscriptions.push_back(seen.back()->subscribe(handle));
    }
    other->setIsSelected(true);
    // Had two threads been given different subjects, the recorder on the one the tile doesn't
    // publish to would have stayed empty.
    for (const auto& recorder : seen) EXPECT_EQ(recorder->values, (std::vector<bool>{true}));
}

TEST(CleanAssetsPreviewModel, AnAssetGoneFromTheLibraryLeavesTheStreamsSilent) {
    LibraryTile f;
    // This identifier was never added to the fixture, so the lookup finds nothing. The tile still
    // counts as loaded, and its image stream neither delivers nor ends, so a subscriber can't wait
    // for completion to learn that the asset is gone.
    auto t = tile(record("deleted"));
    Recorder<std::shared_ptr<ui::Image>> images;
    auto s = images.subscribe(t->image({100, 100}));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(t->assetLoaded());
    EXPECT_EQ(images.count(), 0u);
    EXPECT_FALSE(images.completed);
}

// Records what the tile asks of its content manager.
class RecordingContentManager final : public ContentManager {
public:
    std::vector<std::pair<std::string, photos::LivePhotoRequestOptions>> livePhotoRequests;
    // Returned for each live photo request; the test pushes values and errors into it by hand.
    rx::PublishSubject<std::shared_ptr<photos::LivePhoto>> results;

    rx::Observable<std::shared_ptr<ui::Image>> requestImage(photos::AssetPtr, foundation::CGSize,
                                                            std::optional<photos::ImageRequestOptions>) override {
        return rx::Observable<std::shared_ptr<ui::Image>>::never();
    }
    rx::Observable<std::shared_ptr<photos::LivePhoto>> requestLivePhoto(
        photos::AssetPtr asset, foundation::CGSize, std::optional<photos::LivePhotoRequestOptions> options) override {
        // Missing options are noted as default ones. The asset is dereferenced, so a request must
        // come with one.
        livePhotoRequests.emplace_back(asset->localIdentifier(), options.value_or(photos::LivePhotoRequestOptions{}));
        return results;
    }
    rx::Observable<std::shared_ptr<media::PlayerItem>> requestPlayerItem(
        photos::AssetPtr, std::optional<photos::VideoRequestOptions>) override {
        return rx::Observable<std::shared_ptr<media::PlayerItem>>::never();
    }
    rx::Observable<foundation::URL> requestAVAsset(photos::AssetPtr) override {
        return rx::Observable<foundation::URL>::never();
    }
};

TEST(CleanAssetsPreviewModel, LivePhotosGoThroughTheContentManagerInHighQuality) {
    LibraryTile f;
    auto manager = std::make_shared<RecordingContentManager>();
    auto t = std::make_shared<CleanAssetsPreviewModel>(record(f.id), CleanAssetsSectionItem::livePhotos, manager);
    std::atomic<int> delivered{0};
    std::exception_ptr failure;
    auto s = t->livePhoto({300, 300}).subscribe([&](const auto&) { ++delivered; },
                                                [&](std::exception_ptr e) { failure = e; });
    // The request is made only once the asset has been fetched, which needs the loop to turn.
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(manager->livePhotoRequests.size(), 1u);
    EXPECT_EQ(manager->livePhotoRequests[0].first, f.id);
    EXPECT_EQ(manager->livePhotoRequests[0].second.deliveryMode, photos::ImageRequestOptionsDeliveryMode::highQualityFormat);
    EXPECT_TRUE(manager->livePhotoRequests[0].second.networkAccessAllowed);
    // A null live photo is passed on like any other value, hence the one delivery counted below;
    // the error that follows reaches the subscriber too.
    manager->results.onNext(nullptr);
    manager->results.onError(std::make_exception_ptr(foundation::Error("no live photo")));
    EXPECT_EQ(delivered, 1);
    EXPECT_TRUE(failure);

    // The stream does not keep its tile.
    std::weak_ptr<CleanAssetsPreviewModel> weak = t;
    // Made but not subscribed, and still held when the tile is let go: a strong reference captured
    // in the stream would keep the tile alive.
    auto stream = t->livePhoto({1, 1});
    t.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(CleanAssetPhotoAccessDeniedPreviewModel, DeliversItsPictureOnceForAnySizeAndIsDistinct) {
    auto picture = ui::Image::filled({4, 4}, std::nullopt);
    auto a = std::make_shared<CleanAssetPhotoAccessDeniedPreviewModel>(picture);
    auto b = std::make_shared<CleanAssetPhotoAccessDeniedPreviewModel>(picture);
    // Tiles compare by identifier, so two of these with the same picture must still have different
    // ones.
    EXPECT_FALSE(*a == *b);
    EXPECT_EQ(a->sectionType(), CleanAssetsSectionItem::allKindOfImages);
    for (foundation::CGSize size : {foundation::CGSize{0, 0}, foundation::CGSize{500, 500}}) {
        Recorder<std::shared_ptr<ui::Image>> images;
        // The picture and the completion arrive within the subscribe call, with no run loop
        // involved. Ending the stream sets this model apart from library tiles, whose image
        // streams stay open.
        images.subscribe(a->image(size));
        EXPECT_EQ(images.values, (std::vector<std::shared_ptr<ui::Image>>{picture}));
        EXPECT_TRUE(images.completed);
    }
    // Asking for the picture touches no library asset, so the flag stays false.
    EXPECT_FALSE(a->assetLoaded());
}

}  // namespace
}  // namespace vevizor
