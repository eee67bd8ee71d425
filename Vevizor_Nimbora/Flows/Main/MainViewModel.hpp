#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Color.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/Section.hpp"
#include "Vevizor_Nimbora/Views/UIKit/AnimatableSection.hpp"

namespace vevizor {

class AssetsFacade;
class CleanAssetsPreviewModel;
class MediaAssetsFacade;
class ContactsManager;
class RemoteConfigServiceProtocol;

// The home dashboard's logic: photo then contacts access, the engine's results as the four cleaning
// tiles, the storage summary, and the taps turned into navigation.
class MainViewModel final : public BaseViewModel, public MainAnalyticsPresentable {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
    using PreviewSection = AnimatableSection<Tile>;
    // One value per 300 ms at most from the engine's results.
    static constexpr double tileThrottle = 0.3;
    // How long the analysing flag stays up after the classic engine stopped loading.
    static constexpr double analyzingTail = 3;

    struct Input {
        using Tap = MainAnalyticsPresentable::Tap;
        ViewModelInput<Tap> tap;
    };
    struct Output {
        struct Navigation {
            rx::Observable<rx::Unit> settings, similarPhotos, organizeVideos, livePhotos, screenshots, manageContacts,
                crossSelling, notificationReminders;
        };
        rx::Observable<PreviewSection> similarPhotosPreviewsDataSource;
        rx::Observable<std::string> similarPhotosSize, similarPhotosCount;
        rx::Observable<PreviewSection> organizeVideosPreviewsDataSource;
        rx::Observable<std::string> organizeVideosSize, organizeVideosCount;
        rx::Observable<Tile> livePhotosPreviewItem;
        rx::Observable<std::string> livePhotosSize, livePhotosCount;
        rx::Observable<Tile> screenshotsPreviewItem;
        rx::Observable<std::string> screenshotsSize, screenshotsCount;
        rx::Observable<std::string> contactsCount;
        rx::Observable<bool> isPhotosAccessGranted;
        rx::Observable<ui::AttributedString> usedGBStorageAttributedString;
        rx::Observable<std::string> usedPercentageStorageString;
        rx::Observable<std::vector<ui::Color>> progressBarGradientColors;
        rx::Observable<double> progressBarUsedPercentage;
        rx::Observable<bool> isAnalyzingAssets;
        rx::Observable<bool> shouldHideContacts;
        Navigation navigation;
    };

    // The storage summary's figures for a disk.
    struct StorageSummary {
        float fraction = 0;
        int64_t percent = 0;
        std::vector<std::string> colorNames;
        std::string usedText, totalText, percentText;
        static StorageSummary make(int64_t total, int64_t free);
    };
    // What a tile shows for an engine result.
    struct TileState {
        PreviewSection previews;
        Tile item;
        std::string size, count;
    };
    static TileState similarTile(const std::vector<Section<Tile>>& sections);
    static TileState videosTile(const std::vector<Tile>& videos);
    static TileState singleTile(const std::vector<Section<Tile>>& sections);
    static TileState screenshotsTile(const std::vector<Tile>& screenshots);

private:
    void bind();
    void startAnalysis(const std::string& percentText);
    void showNoAccess();

    StorageSummary summary_;
    rx::BehaviorSubject<PreviewSection> similarPhotosPreviewsDataSourceSubject{PreviewSection()};
    rx::BehaviorSubject<std::string> similarPhotosSizeSubject;
    rx::BehaviorSubject<std::string> similarPhotosCountSubject;
    rx::BehaviorSubject<PreviewSection> organizeVideosPreviewsDataSourceSubject{PreviewSection()};
    rx::BehaviorSubject<std::string> organizeVideosSizeSubject;
    rx::BehaviorSubject<std::string> organizeVideosCountSubject;
    rx::BehaviorSubject<Tile> livePhotosPreviewItemSubject{nullptr};
    rx::BehaviorSubject<std::string> livePhotosSizeSubject;
    rx::BehaviorSubject<std::string> livePhotosCountSubject;
    rx::BehaviorSubject<Tile> screenshotsPreviewItemSubject{nullptr};
    rx::BehaviorSubject<std::string> screenshotsSizeSubject;
    rx::BehaviorSubject<std::string> screenshotsCountSubject;
    rx::ReplaySubject<bool> isPhotosAccessGrantedSubject{1};
    rx::ReplaySubject<bool> isContactsAccessGrantedSubject{1};
    rx::ReplaySubject<std::string> contactsCountSubject{1};
    rx::BehaviorSubject<std::string> usedPercentageStorageStringSubject;
    rx::ReplaySubject<rx::Unit> showNotificationRemindersModalSubject{1};
    rx::PublishSubject<rx::Unit> showSettingsSubject;
    rx::ReplaySubject<bool> isAnalyzingAssetsSubject{1};
    std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService_;
    std::shared_ptr<ContactsManager> contactsManager;
    std::shared_ptr<AssetsFacade> assetsFacade;
    std::shared_ptr<MediaAssetsFacade> mediaAssetsFacade;
    bool slicedEngine_ = false;


public:
    // Building it asks for photo access at once, then for contacts access. A null contacts manager
    // means the build has no address book: contacts read as not granted.
    static std::shared_ptr<MainViewModel> make(std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService,
                                               std::shared_ptr<ContactsManager> contactsManager);
    // The classic engine feeds the tiles above; with `slicedEngine` the sliced one does (the home
    // screen passes the process's "algorithm_upgrade_2_4_9" value); `facade` replaces its shared facade.
    static std::shared_ptr<MainViewModel> make(std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService,
                                               std::shared_ptr<ContactsManager> contactsManager, bool slicedEngine,
                                               std::shared_ptr<MediaAssetsFacade> facade = nullptr);
    ~MainViewModel() override;

    const Input input;
    const Output output;
    // Whether the sliced engine feeds the tiles.
    bool usesSlicedEngine() const { return slicedEngine_; }
    rx::Observable<Input::Tap> tapObservable() const override { return input.tap; }

    MainViewModel(std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService,
                  std::shared_ptr<ContactsManager> contactsManager);
};

}  // namespace vevizor
