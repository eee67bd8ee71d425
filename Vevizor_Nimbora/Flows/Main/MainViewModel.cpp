/*
 * Feeds the home dashboard: it asks for photo and then contacts access, runs one of two media
 * engines and turns the results into preview items, size texts and count texts. A model comes from
 * make(), which picks the engine and then calls bind(), where the permission answers and taps are
 * connected. A granted photo answer leads to startAnalysis(), a refused one to showNoAccess(), and
 * both write to the same subjects that the output exposes. Taps are checked against the latest
 * access answer and become either a navigation event or a request to open the settings. Disk
 * figures are read once, at construction, and do not change during the model's life.
 */
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Vevizor_Nimbora/Application/AppOwner.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetPhotoAccessDeniedPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainTexts.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/MediaAssetsFacade.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"
#include "Widgets/DiagramPresentable.hpp"

namespace vevizor {

namespace {

using MainTap = MainViewModel::Input::Tap;
using Tile = MainViewModel::Tile;
using PreviewSection = MainViewModel::PreviewSection;

// Shared by the tiles and the storage summary so that their figures use the same units. With bytes
// left out the smallest unit is KB, and with nothing above GB a disk larger than a terabyte still
// reads in GB.
constexpr uint32_t tileUnits = foundation::ByteCountFormatter::useKB | foundation::ByteCountFormatter::useMB |
                               foundation::ByteCountFormatter::useGB;

// One text for two cases: the size of a photo tile without photo access, and the contacts count
// without contacts access.
std::string unlockText() { return localizedText("titleUnlock", "Unlock"); }
std::string analyzingText() { return localizedText("titleAnalyzing", "Analyzing..."); }
std::string sizeText(int64_t bytes) { return byteCountString(bytes, tileUnits); }

// The section's id is its items' ids joined in order, so the same items in the same order give the
// same id: "a", "b" and "c" give "abc". The ids are read before the items are moved away, and no
// item may be null.
PreviewSection previewSection(std::vector<Tile> items) {
    std::string id;
    for (const auto& item : items) id += item->id();
    return PreviewSection(std::move(items), std::move(id));
}

// Every item of a sectioned result, in order.
std::vector<Tile> flattened(const std::vector<Section<Tile>>& sections) {
    std::vector<Tile> all;
    for (const auto& section : sections) all.insert(all.end(), section.values.begin(), section.values.end());
    return all;
}

// What every tile shows of its whole result: the size of all its items and their number.
MainViewModel::TileState tileState(const std::vector<Tile>& all, std::vector<Tile> previews, Tile item,
                                   const std::string& word) {
    // Summed over the whole result, not over the previews: a category of 40 items that shows three
    // still reports the bytes and the number of all 40.
    int64_t size = 0;
    for (const auto& tile : all) size += tile->size();
    return {previewSection(std::move(previews)), std::move(item), sizeText(size), homeCountText(all.size(), word)};
}

// The minimum keeps the end iterator inside the vector: two items give both, and an empty list
// gives an empty one.
std::vector<Tile> firstThree(const std::vector<Tile>& items) {
    return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(3, items.size()))};
}

// A function-local static, so the tile streams share one scheduler, created on the first call.
rx::SchedulerPtr backgroundScheduler() {
    static const auto scheduler = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInitiated);
    return scheduler;
}

// Thins out a fast engine stream before it reaches the views. Throttling with the last argument
// true lets the first value through at once and then the newest one per window, so intermediate
// results are dropped but the final one still arrives. Subscribing happens in the background,
// while values are delivered on main, where the subjects are written.
template <class T>
rx::Observable<T> throttledToMain(rx::Observable<T> source) {
    return source.throttle(MainViewModel::tileThrottle, backgroundScheduler(), true)
        .subscribeOn(backgroundScheduler())
        .observeOn(rx::MainScheduler::asyncInstance());
}

// The three placeholder tiles of a locked category, made once per process.
const PreviewSection& lockedSection(int first) {
    // The start number is a parameter, not a capture: a static lambda is created once, so a
    // captured number would stay at the first caller's value. Starting from 4 loads the
    // illustrations 4, 5 and 6.
    static const auto make = [](int from) {
        std::vector<Tile> tiles;
        for (int i = from; i < from + 3; ++i)
            tiles.push_back(std::make_shared<CleanAssetPhotoAccessDeniedPreviewModel>(
                ui::Image::named("illustrationRemoveAnalyzeBlurNoAccesslock" + std::to_string(i))));
        return PreviewSection(std::move(tiles), "");
    };
    // The device's owner keeps them and ends them before the content services they use.
    return *AppOwner::current()->object<const PreviewSection>(
        [first] { return std::make_shared<const PreviewSection>(make(first)); }, first);
}

// Builds a new model on each call, unlike lockedSection, which hands out kept ones.
Tile lockedTile(int number) {
    return std::make_shared<CleanAssetPhotoAccessDeniedPreviewModel>(
        ui::Image::named("illustrationRemoveAnalyzeBlurNoAccesslock" + std::to_string(number)));
}

}  // namespace

// ---- storage summary and tiles

MainViewModel::StorageSummary MainViewModel::StorageSummary::make(int64_t total, int64_t free) {
    StorageSummary summary;
    // The absolute value keeps the used figure from going negative if the free reading exceeds the
    // total. With 128 GB in total and 32 GB free, 96 GB are used, the fraction is 0.75 and the
    // percent is 75.
    const int64_t used = std::llabs(total - free);
    // A disk whose size cannot be read counts as empty rather than as a division by zero.
    summary.fraction = usageFraction(static_cast<double>(used), static_cast<double>(total));
    // In single precision, as the fraction: 0.26 gives 26, not 25.99...
    summary.percent = static_cast<int64_t>(std::trunc(summary.fraction * 100.0f));
    // Chosen from the truncated percent, so percent has to be set first. bandColors() passes the
    // same number on, which keeps the names and the real colors on one level.
    summary.colorNames = quarterLevelColorNames(summary.percent);
    foundation::ByteCountFormatter formatter;
    formatter.allowedUnits = tileUnits;
    formatter.countStyle = foundation::ByteCountFormatter::CountStyle::file;
    // Non-adaptive formatting aims at three significant digits whatever the unit, instead of
    // varying the fraction digits with the size of the unit.
    formatter.isAdaptive = false;
    summary.usedText = formatter.string(used);
    summary.totalText = formatter.string(total);
    summary.percentText = std::to_string(summary.percent) + "% " + localizedText("main.used", "used");
    return summary;
}

// The previews come from the first two groups, but size and count cover all groups. Groups of 2
// and 5 photos give three previews and a count of 7. The single item stays null because the
// publisher for this kind of tile does not read it.
MainViewModel::TileState MainViewModel::similarTile(const std::vector<Section<Tile>>& sections) {
    // Three of the first group; a smaller first group is followed by the first of the second.
    std::vector<Tile> previews;
    if (!sections.empty()) {
        previews = firstThree(sections[0].values);
        // At most one photo is borrowed from the second group, so groups of 1 and 4 give two
        // previews, not three.
        if (previews.size() < 3 && sections.size() > 1 && !sections[1].values.empty())
            previews.push_back(sections[1].values.front());
    }
    return tileState(flattened(sections), std::move(previews), nullptr, homePhotosWord());
}

// Videos arrive as a flat list, so the previews are simply its first three, with the videos word
// in the count.
MainViewModel::TileState MainViewModel::videosTile(const std::vector<Tile>& videos) {
    return tileState(videos, firstThree(videos), nullptr, homeVideosWord());
}

// Shows one item, the first of the first group, with the totals of all groups. If there are no
// groups, or the first one is empty, the item is null even when later groups add to the count.
MainViewModel::TileState MainViewModel::singleTile(const std::vector<Section<Tile>>& sections) {
    Tile item = !sections.empty() && !sections[0].values.empty() ? sections[0].values.front() : nullptr;
    return tileState(flattened(sections), {}, std::move(item), homePhotosWord());
}

// The flat-list counterpart of singleTile: the first screenshot is shown, or null when there is
// none.
MainViewModel::TileState MainViewModel::screenshotsTile(const std::vector<Tile>& screenshots) {
    return tileState(screenshots, {}, screenshots.empty() ? nullptr : screenshots.front(), homePhotosWord());
}

// ---- construction

namespace {

// Turns raw taps into navigation events, letting through those whose access has been granted. The
// cross-selling tap needs no access, and the settings and reminders streams are passed on as they
// are.
MainViewModel::Output::Navigation navigationOf(const rx::Observable<MainTap>& taps,
                                               const rx::ReplaySubject<bool>& photos,
                                               const rx::ReplaySubject<bool>& contacts,
                                               const rx::PublishSubject<rx::Unit>& settings,
                                               const rx::ReplaySubject<rx::Unit>& reminders) {
    // Access is looked up at the moment of the tap. A tap made before there is an answer is
    // dropped, and a later grant does not bring it back. The taps are captured by value because
    // the returned streams outlive this call.
    auto when = [taps](MainTap tap, const rx::Observable<bool>& access) {
        return taps.filter([tap](const MainTap& t) { return t == tap; })
            .withLatestFrom(access)
            .filter([](const bool& granted) { return granted; })
            .map([](const bool&) { return rx::Unit{}; });
    };
    // Filled by position, and the fields take streams of the same element type, so a swapped pair
    // would compile and open the wrong screen. The order has to follow the declaration of
    // Navigation.
    return {settings.asObservable(),
            when(MainTap::similarPhotos, photos),
            when(MainTap::organizeVideos, photos),
            when(MainTap::livePhotos, photos),
            when(MainTap::screenshots, photos),
            when(MainTap::manageContacts, contacts),
            taps.filter([](const MainTap& t) { return t == MainTap::crossSelling; }).map([](const MainTap&) { return rx::Unit{}; }),
            reminders.asObservable()};
}

// Declared ahead because usedStorageText calls it before its definition.
std::vector<ui::Color> bandColors(const MainViewModel::StorageSummary& summary);

// Composes the storage line from three runs: the used size in bold with the gradient, a plain
// space, and the localized "used from" with the total in medium weight.
ui::AttributedString usedStorageText(const MainViewModel::StorageSummary& summary) {
    const double size = CustomFont::rawValue(CustomFont::StandardSize::h4);
    const ui::Font bold = ui::Font::systemFont(size, ui::FontWeight::bold);
    // The used figure is painted with the bar's band: a gradient image as big as the text, as a pattern.
    std::optional<ui::Color> paint;
    std::vector<ui::Color> band = bandColors(summary);
    // Measured with the same bold font that draws the text. If the two differed, the pattern image
    // would no longer match the text and would repeat or be cut off. An empty band or a box
    // without area leaves the color unset instead of making an image of no size.
    ui::TextBox box = ui::TextMeasurer::current().measure(summary.usedText, bold);
    if (!band.empty() && box.width > 0 && box.height > 0)
        paint = ui::Color::pattern(UIImage::gradientImage(band, ui::CGRect(0, 0, box.width, box.height)));
    ui::AttributedString text(summary.usedText, {.font = bold, .foregroundColor = paint});
    text.append(ui::AttributedString(" "));
    text.append(ui::AttributedString(localizedText("main.usedFrom", "used from") + " " + summary.totalText,
                                     {.font = ui::Font::systemFont(size, ui::FontWeight::medium)}));
    return text;
}

std::vector<ui::Color> bandColors(const MainViewModel::StorageSummary& summary) { return quarterLevelUIColors(summary.percent); }

}  // namespace

// Members are initialized in the order of their declaration, so the summary, the subjects, the
// input and the config service have to be declared before the output, which reads them. The config
// service is dereferenced here and must not be null. The contacts manager may be null, and
// contacts then count as locked. The contacts test value is read once, so a later config change
// does not reach this model.
MainViewModel::MainViewModel(std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService,
                             std::shared_ptr<ContactsManager> contactsManager)
    : summary_(StorageSummary::make(UIDevice::totalDiskSpaceInBytes(), UIDevice::freeDiskSpaceInBytes())),
      similarPhotosSizeSubject(sizeText(0)),
      similarPhotosCountSubject(homeCountText(0, homePhotosWord())),
      organizeVideosSizeSubject(sizeText(0)),
      organizeVideosCountSubject(homeCountText(0, homeVideosWord())),
      livePhotosSizeSubject(sizeText(0)),
      livePhotosCountSubject(homeCountText(0, homePhotosWord())),
      screenshotsSizeSubject(sizeText(0)),
      screenshotsCountSubject(homeCountText(0, homePhotosWord())),
      usedPercentageStorageStringSubject(analyzingText()),
      remoteConfigService_(std::move(remoteConfigService)),
      contactsManager(std::move(contactsManager)),
      output{similarPhotosPreviewsDataSourceSubject,
             similarPhotosSizeSubject,
             similarPhotosCountSubject,
             organizeVideosPreviewsDataSourceSubject,
             organizeVideosSizeSubject,
             organizeVideosCountSubject,
             livePhotosPreviewItemSubject,
             livePhotosSizeSubject,
             livePhotosCountSubject,
             screenshotsPreviewItemSubject,
             screenshotsSizeSubject,
             screenshotsCountSubject,
             contactsCountSubject,
             isPhotosAccessGrantedSubject,
             rx::Observable<ui::AttributedString>::just(usedStorageText(summary_)),
             usedPercentageStorageStringSubject,
             rx::Observable<std::vector<ui::Color>>::just(bandColors(summary_)),
             rx::Observable<double>::just(summary_.fraction),
             isAnalyzingAssetsSubject,
             rx::Observable<bool>::just(remoteConfigService_->testValue<hide_contacts_2_4_6>().shouldMoveManageContacts),
             navigationOf(input.tap, isPhotosAccessGrantedSubject, isContactsAccessGrantedSubject, showSettingsSubject,
                          showNotificationRemindersModalSubject)} {}

// The short form selects the classic engine.
std::shared_ptr<MainViewModel> MainViewModel::make(std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService,
                                                   std::shared_ptr<ContactsManager> contactsManager) {
    return make(std::move(remoteConfigService), std::move(contactsManager), false);
}

// The engine choice and the facade are stored before bind(), because a granted photo answer leads
// to startAnalysis(), which reads both. bind() itself runs after make_shared, since it takes weak
// references to a model that must already have an owner. The facade is used by the sliced engine
// alone; when it is null, the shared one is taken.
std::shared_ptr<MainViewModel> MainViewModel::make(std::shared_ptr<RemoteConfigServiceProtocol> remoteConfigService,
                                                   std::shared_ptr<ContactsManager> contactsManager, bool slicedEngine,
                                                   std::shared_ptr<MediaAssetsFacade> facade) {
    auto viewModel = std::make_shared<MainViewModel>(std::move(remoteConfigService), std::move(contactsManager));
    viewModel->slicedEngine_ = slicedEngine;
    viewModel->mediaAssetsFacade = std::move(facade);
    viewModel->bind();
    return viewModel;
}

MainViewModel::~MainViewModel() { foundation::debugPrint("MainViewModel deinit"); }

// Starts the permission chain and connects its answers and the taps to the subjects. The chain is
// subscribed before the handlers below it, which works because the answers are delivered
// asynchronously and the access subjects replay them to late subscribers.
void MainViewModel::bind() {
    // The subscriptions live in the model's own dispose bag, so a strong capture would make a
    // cycle and the model would never be released.
    std::weak_ptr<MainViewModel> weak = weakAs<MainViewModel>();
    auto main = rx::MainScheduler::asyncInstance();

    // Photo access, then contacts access, then the reminders offer.
    auto contactsAnswer = [weak, main](const bool&) -> rx::Observable<bool> {
        auto self = weak.lock();
        if (!self) return rx::Observable<bool>::just(false);
        if (!self->contactsManager) return rx::Observable<bool>::just(false);
        // An error in either step counts as a refusal. The chain therefore still delivers a value,
        // and the reminders offer below is not lost with it.
        return self->contactsManager->requestAccess()
            .flatMap([](const rx::Unit&) { return Permissions::requestContactsAccessSilently(); })
            .catchAndReturn(false)
            .observeOn(main);
    };
    Permissions::requestPhotoLibraryAccess()
        .take(1)
        .catchError([](std::exception_ptr error) {
            // No answer: the dashboard stays as it is before one, and the cause is on the console.
            foundation::debugPrint("Photo access could not be asked: " + foundation::localizedDescription(error));
            // Completing without a value also stops the rest of the chain: contacts access is not
            // requested and the reminders are not offered.
            return rx::Observable<bool>::empty();
        })
        .observeOn(main)
        .doOn({.onNext =
                   [weak](const bool& granted) {
                       // Published before the contacts request is made, so the analysis or the
                       // locked tiles do not wait for the user's second answer.
                       auto self = weak.lock();
                       if (!self) return;
                       self->isPhotosAccessGrantedSubject.onNext(granted);
                   }})
        .flatMapLatest(contactsAnswer)
        .subscribe([weak](const bool& granted) {
            auto self = weak.lock();
            if (!self) return;
            self->isContactsAccessGrantedSubject.onNext(granted);
            // Reached after a contacts grant and a refusal alike. The stored flag is only read
            // here, not set.
            if (!DependencyContainer::shared().storage()->isNotificationRemindersModalShown())
                self->showNotificationRemindersModalSubject.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    // The answer is ignored; subscribing is what makes the request run. The error is caught inside
    // the inner stream, so a failed request does not end the tap stream and the next tap asks
    // again.
    input.tap.filter([](const MainTap& tap) { return tap == MainTap::setReminders; })
        .flatMapLatest([main](const MainTap&) {
            // Asked once the tap has been handled (the presenter logs it after sending it here).
            return Permissions::notificationStatus().subscribeOn(main).catchAndReturn(false).observeOn(main);
        })
        .subscribe([](const bool&) {})
        .disposed(disposeBag);

    // The access request answers once: the engine starts with it, or the tiles lock.
    const auto percentText = summary_.percentText;
    // startAnalysis() adds a new set of subscriptions on each call and removes none, so it relies
    // on a single grant. The take(1) on the photo request above limits that request to one answer.
    isPhotosAccessGrantedSubject
        .subscribe([weak, percentText](const bool& granted) {
            auto self = weak.lock();
            if (!self) return;
            if (granted)
                self->startAnalysis(percentText);
            else
                self->showNoAccess();
        })
        .disposed(disposeBag);
    isContactsAccessGrantedSubject
        .subscribe([weak, main](const bool& granted) {
            auto self = weak.lock();
            if (!self) return;
            // A model without a contacts manager has nothing to count, so it shows the same text
            // as a refusal.
            if (!granted || !self->contactsManager) {
                self->contactsCountSubject.onNext(unlockText());
                return;
            }
            // The count is subscribed to after the grant and shown as a bare number, without a
            // word. Its subscription goes into the model's bag, hence the weak capture again
            // inside.
            self->contactsManager->contactsCount()
                .map([](const int64_t& count) { return std::to_string(count); })
                .observeOn(main)
                .subscribe([weak](const std::string& text) {
                    auto self = weak.lock();
                    if (!self) return;
                    self->contactsCountSubject.onNext(text);
                })
                .disposed(self->disposeBag);
        })
        .disposed(disposeBag);

    // Taps that need access the user has not given lead to the system settings.
    auto photoTaps = input.tap.filter([](const MainTap& tap) {
        // openSettings belongs to this group, so it leads to the settings only while photo access
        // is refused. After a grant it triggers nothing here.
        return tap == MainTap::similarPhotos || tap == MainTap::organizeVideos || tap == MainTap::livePhotos ||
               tap == MainTap::screenshots || tap == MainTap::openSettings;
    });
    // Copies of a subject share one stream, so the handlers can hold the copy and need no
    // reference to the model.
    auto settings = showSettingsSubject;
    // The opposite filter to the one in navigationOf: once there is an answer, a tap on a photo
    // tile goes either to its flow or to the settings, not to both.
    photoTaps.withLatestFrom(isPhotosAccessGrantedSubject.asObservable())
        .filter([](const bool& granted) { return !granted; })
        .subscribe([settings](const bool&) { settings.onNext(rx::Unit{}); })
        .disposed(disposeBag);
    // Checked against the contacts answer alone, so refused photo access does not block the
    // contacts flow.
    input.tap.filter([](const MainTap& tap) { return tap == MainTap::manageContacts; })
        .withLatestFrom(isContactsAccessGrantedSubject.asObservable())
        .filter([](const bool& granted) { return !granted; })
        .subscribe([settings](const bool&) { settings.onNext(rx::Unit{}); })
        .disposed(disposeBag);
}

// Brings either engine's results into one common shape and then binds them the same way, so the
// code after the branch hardly depends on the engine. It runs after photo access has been granted.
void MainViewModel::startAnalysis(const std::string& percentText) {
    std::weak_ptr<MainViewModel> weak = weakAs<MainViewModel>();
    auto main = rx::MainScheduler::asyncInstance();
    // The chosen engine's results; each engine starts once per device.
    struct Engine {
        rx::Observable<bool> loading;
        rx::Observable<std::vector<Section<Tile>>> similar, live;
        rx::Observable<std::vector<Tile>> videos, screenshots;
        // The sliced engine counts each result's bytes itself: similar, videos, live, screenshots.
        std::vector<rx::Observable<int64_t>> sizes;
    } engine;
    if (slicedEngine_) {
        // A facade passed to make() takes precedence; otherwise the shared one is fetched and kept
        // in the member.
        if (!mediaAssetsFacade) mediaAssetsFacade = MediaAssetsFacade::shared();
        auto facade = mediaAssetsFacade;
        facade->startLoading();
        // Filled by position: loading, similar, live, videos, screenshots. The size list has
        // another order, with videos before live photos, and the types would not reveal a swap.
        // The empty starting values give each tile a state before the engine's first result.
        engine = {facade->isLoadingSubject().asObservable(),
                  facade->photosFetcher()->sectionsSubject().asObservable().map(&cleanAssetsGroups).startWith(
                      std::vector<Section<Tile>>{}),
                  facade->livePhotosFetcher()->sectionsSubject().asObservable().map(&cleanAssetsGroups).startWith(
                      std::vector<Section<Tile>>{}),
                  facade->videosFetcher()->mediaAssetsSubject().asObservable().startWith(std::vector<Tile>{}),
                  facade->screenshotsFetcher()->mediaAssetsSubject().asObservable().startWith(std::vector<Tile>{}),
                  {facade->photosFetcher()->totalBytesSizeSubject().asObservable(),
                   facade->videosFetcher()->totalBytesSizeSubject().asObservable(),
                   facade->livePhotosFetcher()->totalBytesSizeSubject().asObservable(),
                   facade->screenshotsFetcher()->totalBytesSizeSubject().asObservable()}};
    } else {
        if (!assetsFacade) assetsFacade = AssetsFacade::shared();
        auto facade = assetsFacade;
        facade->startFetching();
        const auto& photos = facade->photosFetcher();
        const auto& live = facade->livePhotosFetcher();
        // Grouped results begin with the sections the fetcher already holds, so earlier findings
        // show without waiting for a new publication. The sizes are left out, and that empty list
        // later tells the two engines apart.
        engine = {facade->isLoadingSubject().asObservable(),
                  photos->sectionsSubject().asObservable().startWith(photos->externalSections()),
                  live->sectionsSubject().asObservable().startWith(live->externalSections()),
                  facade->videosFetcher()->dataSourceSubject().asObservable().startWith(std::vector<Tile>{}),
                  facade->screenshotsFetcher()->dataSourceSubject().asObservable().startWith(std::vector<Tile>{})};
    }

    auto loading = engine.loading;
    // The classic engine's end shows a few seconds late; the sliced engine's at once.
    const bool tail = !slicedEngine_;
    // Repeated values are removed first, so a second "finished" does not restart the delay. If
    // loading starts again during the delay, flatMapLatest drops the pending false and the
    // analyzing state continues without a flicker.
    loading.distinctUntilChanged()
        .flatMapLatest([main, tail](const bool& isLoading) {
            auto value = rx::Observable<bool>::just(isLoading);
            return isLoading || !tail ? value : value.delay(analyzingTail, main);
        })
        .observeOn(main)
        .subscribe([weak](const bool& analyzing) {
            auto self = weak.lock();
            if (!self) return;
            self->isAnalyzingAssetsSubject.onNext(analyzing);
        })
        .disposed(disposeBag);
    // Views read the text: it moves to main first, whatever thread the engine publishes on.
    const auto analyzing = analyzingText();
    // Works on the undelayed stream, so with the classic engine the text changes from
    // "Analyzing..." to, say, "75% used" before the analyzing flag goes off.
    loading
        .map([analyzing, percentText](const bool& isLoading) { return isLoading ? analyzing : percentText; })
        .observeOn(main)
        .subscribe([weak](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            self->usedPercentageStorageStringSubject.onNext(text);
        })
        .disposed(disposeBag);

    // Each engine result becomes its tile's state, published in the tile's order; the sliced engine's
    // sizes come from its own byte counts, so its results leave the size texts alone.
    const bool resultSizes = engine.sizes.empty();
    // The state is built in the subscriber, after the move to main, so adding up a whole result
    // happens there, at the throttled rate. The stored closure keeps the two functions and not the
    // model; this is needed only to reach the dispose bag.
    auto tileBinding = [this](auto source, auto makeState, auto publish) {
        using Value = typename decltype(source)::Element;
        throttledToMain(source)
            .subscribe([makeState, publish](const Value& value) { publish(makeState(value)); })
            .disposed(disposeBag);
    };
    // For tiles with several previews. The subjects are taken by value and share their streams
    // with the members. The previews go out first, so an observer reacting to them still finds the
    // previous texts.
    auto multi = [resultSizes](rx::BehaviorSubject<PreviewSection> previews, rx::BehaviorSubject<std::string> size,
                               rx::BehaviorSubject<std::string> count) {
        return [previews, size, count, resultSizes](const TileState& tile) {
            previews.onNext(tile.previews);
            if (resultSizes) size.onNext(tile.size);
            count.onNext(tile.count);
        };
    };
    auto single = [resultSizes](rx::BehaviorSubject<Tile> item, rx::BehaviorSubject<std::string> size,
                                rx::BehaviorSubject<std::string> count) {
        return [item, size, count, resultSizes](const TileState& tile) {
            if (resultSizes) size.onNext(tile.size);
            count.onNext(tile.count);
            // The item goes out last, so an observer reacting to it finds the new count already in
            // place, and the new size too when it comes from the result.
            item.onNext(tile.item);
        };
    };
    tileBinding(engine.similar, &similarTile,
                multi(similarPhotosPreviewsDataSourceSubject, similarPhotosSizeSubject, similarPhotosCountSubject));
    tileBinding(engine.videos, &videosTile,
                multi(organizeVideosPreviewsDataSourceSubject, organizeVideosSizeSubject, organizeVideosCountSubject));
    tileBinding(engine.live, &singleTile, single(livePhotosPreviewItemSubject, livePhotosSizeSubject, livePhotosCountSubject));
    tileBinding(engine.screenshots, &screenshotsTile,
                single(screenshotsPreviewItemSubject, screenshotsSizeSubject, screenshotsCountSubject));
    if (resultSizes) return;
    // Paired with engine.sizes by index: similar, videos, live, screenshots. The loop runs to the
    // length of engine.sizes, so an entry added there needs its text here as well.
    const rx::BehaviorSubject<std::string> sizeTexts[] = {similarPhotosSizeSubject, organizeVideosSizeSubject,
                                                          livePhotosSizeSubject, screenshotsSizeSubject};
    // Shows a zero size until the first byte count arrives. These streams are not throttled, so a
    // size text can change ahead of the count on the same tile.
    for (size_t i = 0; i < engine.sizes.size(); ++i)
        engine.sizes[i].startWith(int64_t{0}).map(&sizeText).observeOn(main).bind(sizeTexts[i]).disposed(disposeBag);
}

// Replaces the content of the four photo tiles with placeholders numbered without overlap: 1 to 3
// for similar photos, 4 to 6 for videos, 7 for live photos and 8 for screenshots. The counts are
// cleared so that the initial "0 photos" does not stay beside the unlock text.
void MainViewModel::showNoAccess() {
    const auto unlock = unlockText();
    similarPhotosPreviewsDataSourceSubject.onNext(lockedSection(1));
    similarPhotosSizeSubject.onNext(unlock);
    similarPhotosCountSubject.onNext("");
    organizeVideosPreviewsDataSourceSubject.onNext(lockedSection(4));
    organizeVideosSizeSubject.onNext(unlock);
    organizeVideosCountSubject.onNext("");
    livePhotosPreviewItemSubject.onNext(lockedTile(7));
    livePhotosSizeSubject.onNext(unlock);
    livePhotosCountSubject.onNext("");
    screenshotsPreviewItemSubject.onNext(lockedTile(8));
    screenshotsSizeSubject.onNext(unlock);
    screenshotsCountSubject.onNext("");
    // Provisional: contacts are requested after the photo answer, so a contacts grant that follows
    // replaces this text with the real count.
    contactsCountSubject.onNext(unlock);
}

}  // namespace vevizor
