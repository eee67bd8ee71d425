#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/MediaContentManager.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {
namespace {

using ScreenModel = CleanAssetsViewModel;
using Screen = CleanAssetsScreenType;
using EmptyState = ScreenModel::EmptyState;
using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
using Group = Section<Tile>;
using foundation::Date;

constexpr double day = 86400;

Tile tile(const std::string& id, int64_t size, double date, CleanAssetsSectionItem type, bool selected = false,
          bool best = false) {
    GalleryAsset asset;
    asset.id = id;
    asset.size = size;
    asset.date = Date(date);
    return std::make_shared<CleanAssetsPreviewModel>(
        std::move(asset), type, MediaContentManager::make(),
        CleanAssetsPreviewModel::Marks{.isBestResult = best, .isSelected = selected});
}

// A grouped similar-photos group as the engine hands it out: the first tile is the best shot, unselected.
Group group(const std::string& id, double date, const std::vector<Tile>& tiles) { return Group(id, Date(date), tiles); }
std::vector<Tile> similarTiles(const std::string& prefix, size_t count, double date) {
    std::vector<Tile> tiles;
    for (size_t i = 0; i < count; ++i) {
        tiles.push_back(tile(prefix + std::to_string(i), 100, date + static_cast<double>(i), CleanAssetsSectionItem::similar,
                             i != 0, i == 0));
    }
    return tiles;
}

// Deletions answered by the test, one subject per request.
class FakeFetcher final : public MediaFetcher {
public:
    std::shared_ptr<photos::FetchResult> fetchScreenshots() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchLivePhotos() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchOtherPhotos() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchVideos() const override { return nullptr; }
    std::shared_ptr<photos::FetchResult> fetchAllImages() const override { return nullptr; }
    rx::Observable<rx::Unit> deleteAssets(std::vector<std::string> ids) const override {
        requests->push_back(ids);
        answers->emplace_back();
        return answers->back();
    }
    rx::Observable<rx::Unit> deleteAsset(photos::AssetPtr) const override { return rx::Observable<rx::Unit>::never(); }
    // What the library reports deleted: the identifiers asked for, less those in `vanished`.
    rx::Observable<std::vector<std::string>> deleteExistingAssets(std::vector<std::string> ids) const override {
        auto held = ids;
        std::erase_if(held, [this](const std::string& id) { return vanished->contains(id); });
        return deleteAssets(ids).map([held](const rx::Unit&) { return held; });
    }
    std::shared_ptr<std::set<std::string>> vanished = std::make_shared<std::set<std::string>>();

    std::shared_ptr<std::vector<std::vector<std::string>>> requests = std::make_shared<std::vector<std::vector<std::string>>>();
    std::shared_ptr<std::vector<rx::PublishSubject<rx::Unit>>> answers =
        std::make_shared<std::vector<rx::PublishSubject<rx::Unit>>>();
};

class CleanAssetsViewModelTests : public ::testing::Test {
protected:
    device::TestDevice device{device::TestDevice::Options{.manualClock = true}};
    std::shared_ptr<FakeFetcher> fetcher = std::make_shared<FakeFetcher>();
    rx::BehaviorSubject<CleanAssetsGroups> groups{CleanAssetsGroups{}};
    rx::BehaviorSubject<CleanAssetsTiles> tiles{CleanAssetsTiles{}};
    std::shared_ptr<ScreenModel> model;
    std::vector<std::vector<CleanAssetsSection>> lists;
    std::vector<EmptyState> emptyStates;
    std::vector<bool> animations;
    rx::DisposeBag bag;

    void open(const Screen& screen, bool access = true, ScreenModel::Rules rules = ScreenModel::Rules::classic()) {
        model = ScreenModel::make(screen, fetcher, DefaultStorage::shared(), rx::Observable<bool>::just(access), rules);
        model->output().dataSource.subscribe([this](const auto& list) { lists.push_back(list); }).disposed(bag);
        model->output().showEmptyState.subscribe([this](EmptyState s) { emptyStates.push_back(s); }).disposed(bag);
        model->output().setAnimationsEnabled.subscribe([this](bool on) { animations.push_back(on); }).disposed(bag);
        settle();
    }
    void openSimilar() { open(Screen::similar(groups, Screen::PhotoScreenType::mainScreen)); }
    void openFlat(bool videos) {
        open(videos ? Screen::videos(tiles, Screen::VideoScreenType::mainScreen)
                    : Screen::screenshots(tiles, Screen::PhotoScreenType::mainScreen));
    }
    // Past the rebuild throttle, with main drained.
    void settle() {
        device.clock()->advance(0.6);
        foundation::RunLoop::main().runUntilIdle();
    }
    // Item ids per section, header rows by their kind.
    std::vector<std::vector<std::string>> shape() const {
        std::vector<std::vector<std::string>> result;
        for (const auto& section : lists.back()) {
            std::vector<std::string> ids;
            for (const auto& item : section.items) {
                if (dynamic_cast<CleanAssetsDescriptionModel*>(item.get())) ids.push_back("header");
                else ids.push_back(item->id());
            }
            result.push_back(ids);
        }
        return result;
    }
    std::shared_ptr<CleanAssetsSectionDescriptionModel> groupHeader(size_t section) const {
        return std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(lists.back().at(section).items.at(0));
    }
    std::vector<bool> selection(const std::vector<Tile>& ts) const {
        std::vector<bool> result;
        for (const auto& t : ts) result.push_back(t->isSelected());
        return result;
    }
};

using Shape = std::vector<std::vector<std::string>>;

TEST_F(CleanAssetsViewModelTests, DateRangeKeepsTilesStrictlyInsideAndDropsEmptyGroups) {
    const double start = 1000 * day;
    auto a = std::vector<Tile>{tile("a0", 10, start, CleanAssetsSectionItem::similar, false, true),
                               tile("a1", 20, start + 2 * day, CleanAssetsSectionItem::similar, true),
                               tile("a2", 30, start + 5 * day, CleanAssetsSectionItem::similar, true)};
    auto b = std::vector<Tile>{tile("b0", 40, start + 6 * day, CleanAssetsSectionItem::similar, false, true),
                               tile("b1", 50, start + 7 * day, CleanAssetsSectionItem::similar, true)};
    groups.onNext({group("A", start, a), group("B", start + 6 * day, b)});
    openSimilar();
    // Newest group first.
    EXPECT_EQ(shape(), (Shape{{"header"}, {"Bheader"}, {"b0", "b1"}, {"Aheader"}, {"a0", "a1", "a2"}}));

    // From a0's own instant to a2's: both bounds are exclusive, so only a1 stays.
    model->input().selectedRangeSubject.onNext(ScreenModel::DateRange{Date(start), Date(start + 5 * day)});
    settle();
    EXPECT_EQ(shape(), (Shape{{"header"}, {"Aheader"}, {"a1"}}));
    EXPECT_EQ(groupHeader(1)->photosCount, "1 Similar");
    EXPECT_EQ(groupHeader(1)->actionTitle, "Deselect All");
    EXPECT_EQ(a[1]->sectionIndex(), "A");
    auto header = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(lists.back()[0].items[0]);
    EXPECT_EQ(header->sizeAndCount, cleanAssetsTexts::totalSizeAndCount(model->screenType(), 1, 20));
    EXPECT_EQ(header->sizeAndCount.rfind("1 Photos (", 0), 0u) << header->sizeAndCount;
    EXPECT_TRUE(header->selectedDatesRange.has_value());
    EXPECT_EQ(emptyStates.back(), EmptyState::hidden);

    // A range outside everything keeps the header section only.
    model->input().selectedRangeSubject.onNext(
        ScreenModel::DateRange{Date(start + 10 * day), Date(start + 11 * day)});
    settle();
    EXPECT_EQ(shape(), (Shape{{"header"}}));
    EXPECT_EQ(emptyStates.back(), EmptyState::noFilteredPhotos);
}

// The header shows the chosen range also when the grouped content has no group at all.
// The range step runs once per group: with no group it leaves the header's range text and the
// dates as they were; a group the range empties still takes them.
TEST_F(CleanAssetsViewModelTests, TheRangeStepNeedsAGroup) {
    openSimilar();
    const Date from(1000 * day), to(1003 * day);
    model->input().selectedRangeSubject.onNext(ScreenModel::DateRange{from, to});
    settle();
    auto header = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(lists.back()[0].items[0]);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->selectedDatesRange, std::nullopt);
    EXPECT_EQ(model->fromDate(), std::nullopt);
    EXPECT_EQ(emptyStates.back(), EmptyState::noFilteredPhotos);
    groups.onNext({group("A", 2000 * day, similarTiles("a", 2, 2000 * day))});
    settle();
    EXPECT_EQ(header->selectedDatesRange, cleanAssetsTexts::dateRange(from, to));
    EXPECT_EQ(model->fromDate(), from);
    EXPECT_EQ(emptyStates.back(), EmptyState::noFilteredPhotos);
}

// A flat kind that a range empties: the header reads zero in both grids; the sliced grid keeps the
// total it showed, the classic one shows a total of nothing.
TEST_F(CleanAssetsViewModelTests, AnEmptiedFlatListsTotalPerGrid) {
    const double start = 1000 * day;
    const std::vector<Tile> shots{tile("s0", 10, start, CleanAssetsSectionItem::screenshots),
                                  tile("s1", 20, start + day, CleanAssetsSectionItem::screenshots)};
    for (const auto& [rules, keeps] : {std::pair{ScreenModel::Rules::classic(), false}, std::pair{ScreenModel::Rules::sliced(), true}}) {
        SCOPED_TRACE(keeps ? "sliced" : "classic");
        tiles.onNext(shots);
        const auto screen = Screen::screenshots(tiles, Screen::PhotoScreenType::mainScreen);
        open(screen, true, rules);
        std::vector<std::string> totals;
        model->output().totalSizeAndCount.subscribe([&](const std::string& text) { totals.push_back(text); }).disposed(bag);
        const auto full = cleanAssetsTexts::totalSizeAndCount(screen, 2, 30);
        EXPECT_EQ(totals, std::vector<std::string>{full});
        model->input().selectedRangeSubject.onNext(ScreenModel::DateRange{Date(start + 5 * day), Date(start + 9 * day)});
        settle();
        EXPECT_EQ(emptyStates.back(), EmptyState::noFilteredPhotos);
        const auto none = cleanAssetsTexts::totalSizeAndCount(screen, 0, 0);
        EXPECT_EQ(totals.back(), keeps ? full : none);
        auto header = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(lists.back()[0].items[0]);
        EXPECT_EQ(header->sizeAndCount, none);
        bag = rx::DisposeBag();
    }
}

// A group toggle reports whether it selected: in the sliced grid once its tiles show the change, in
// the classic one just before.
TEST_F(CleanAssetsViewModelTests, TheGroupToggleReportsBeforeOrAfterItsTiles) {
    for (const auto& [rules, after] : {std::pair{ScreenModel::Rules::classic(), false}, std::pair{ScreenModel::Rules::sliced(), true}}) {
        SCOPED_TRACE(after ? "sliced" : "classic");
        auto a = similarTiles("a", 3, 2000);
        groups.onNext({group("A", 2000, a)});
        open(Screen::similar(groups, Screen::PhotoScreenType::mainScreen), true, rules);
        std::vector<std::pair<bool, std::vector<bool>>> reports;
        model->sectionSelectedEvents().subscribe([&](bool selected) { reports.push_back({selected, selection(a)}); }).disposed(bag);
        model->input().onToggleSectionSelection.onNext(groupHeader(1));
        const std::vector<bool> before{false, true, true}, unselected{false, false, false};
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports[0].first);
        EXPECT_EQ(reports[0].second, after ? unselected : before);
        // The screen goes before the next one's tiles come (it would carry its ticks onto them).
        bag = rx::DisposeBag();
        model.reset();
    }
}

// The engine delivers on its own queue; the list is rebuilt and published on main, where the
// selection handlers change the same tiles, in both grids.
TEST_F(CleanAssetsViewModelTests, RebuildsArePublishedOnMain) {
    for (auto rules : {ScreenModel::Rules::classic(), ScreenModel::Rules::sliced()}) {
        open(Screen::similar(groups, Screen::PhotoScreenType::mainScreen), true, rules);
        std::vector<bool> onMain;
        model->filteredDataSourceEvents().subscribe([&](const ScreenModel::List&) { onMain.push_back(foundation::isMainThread()); }).disposed(bag);
        onMain.clear();
        std::thread engine([&] { groups.onNext({group("A", 2000, similarTiles("a", 3, 2000))}); });
        engine.join();
        settle();
        settle();
        ASSERT_FALSE(onMain.empty());
        EXPECT_EQ(std::count(onMain.begin(), onMain.end(), false), 0);
        EXPECT_EQ(shape(), (Shape{{"header"}, {"Aheader"}, {"a0", "a1", "a2"}}));
        bag = rx::DisposeBag();
    }
}

// Nothing to show, for every kind: the header alone, the kind's empty state and the total of nothing.
TEST_F(CleanAssetsViewModelTests, EmptyContentPerKind) {
    struct Row {
        Screen screen;
        EmptyState state;
    };
    const std::vector<Row> rows{
        {Screen::similar(groups, Screen::PhotoScreenType::mainScreen), EmptyState::noPhotos},
        {Screen::livePhotos(groups, Screen::PhotoScreenType::mainScreen), EmptyState::noPhotos},
        {Screen::screenshots(tiles, Screen::PhotoScreenType::mainScreen), EmptyState::noPhotos},
        {Screen::videos(tiles, Screen::VideoScreenType::mainScreen), EmptyState::noVideos},
    };
    for (const auto& row : rows) {
        lists.clear();
        open(row.screen);
        ASSERT_EQ(lists.size(), 1u) << row.screen.kindName();
        EXPECT_EQ(shape(), (Shape{{"header"}})) << row.screen.kindName();
        EXPECT_EQ(emptyStates.back(), row.state) << row.screen.kindName();
        auto header = std::dynamic_pointer_cast<CleanAssetsDescriptionModel>(lists.back()[0].items[0]);
        EXPECT_EQ(header->sizeAndCount, cleanAssetsTexts::totalSizeAndCount(row.screen, 0, 0));
        EXPECT_EQ(header->title, cleanAssetsTexts::title(row.screen));
    }
}

TEST_F(CleanAssetsViewModelTests, AccessDeniedShowsTheNoAccessStateOnly) {
    open(Screen::similar(groups, Screen::PhotoScreenType::mainScreen), false);
    EXPECT_EQ(emptyStates, std::vector<EmptyState>{EmptyState::noVideoAccess});
    EXPECT_TRUE(lists.empty());
}

// Groups sharing one date are moved apart before the date orders sort them.
TEST_F(CleanAssetsViewModelTests, EqualGroupDatesAreSeparated) {
    const double date = 500 * day;
    groups.onNext({group("A", date, similarTiles("a", 2, date)), group("B", date, similarTiles("b", 2, date)),
                   group("C", date, similarTiles("c", 2, date))});
    openSimilar();
    auto order = [this] {
        std::string ids;
        for (const auto& section : lists.back()) {
            if (auto h = std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(section.items[0])) ids += h->id()[0];
        }
        return ids;
    };
    // A is moved 0.001 s later, B 1.001 s, C keeps its date; photo grids open newest first.
    EXPECT_EQ(order(), "BAC");
    model->input().sortingType.onNext(AssetsSortType::oldest);
    settle();
    EXPECT_EQ(order(), "CAB");
    model->input().sortingType.onNext(AssetsSortType::largest);
    settle();
    EXPECT_EQ(order(), "ABC");
    // The new order disables animations once per change, and the rebuild turns them back on.
    model->input().sortingType.onNext(AssetsSortType::largest);
    settle();
    EXPECT_EQ(animations, (std::vector<bool>{true, false, true, false, true, true}));
}

// Orders of the flat kinds, whatever order the engine's list comes in (a kept list with later
// screenshots added stands out of date order: they stood last under Newest); equal sizes keep their
// order.
TEST_F(CleanAssetsViewModelTests, FlatOrders) {
    struct Row {
        bool videos;
        AssetsSortType order;
        std::string expected;
    };
    const std::vector<Row> rows{
        {false, AssetsSortType::newest, "rpqs"}, {false, AssetsSortType::oldest, "sqpr"},
        {false, AssetsSortType::largest, "rpqs"}, {true, AssetsSortType::newest, "rpqs"},
        {true, AssetsSortType::oldest, "sqpr"},  {true, AssetsSortType::largest, "rpqs"},
    };
    for (const auto& row : rows) {
        const auto kind = row.videos ? CleanAssetsSectionItem::videos : CleanAssetsSectionItem::screenshots;
        // The engine's order p, q, r, s; dates r > p > q > s; sizes r > p = q > s.
        tiles.onNext({tile("p", 50, 30, kind), tile("q", 50, 20, kind), tile("r", 90, 40, kind), tile("s", 10, 10, kind)});
        lists.clear();
        openFlat(row.videos);
        model->input().sortingType.onNext(row.order);
        settle();
        std::string ids;
        for (const auto& item : lists.back().at(1).items) ids += item->id();
        EXPECT_EQ(ids, row.expected) << row.videos << " " << rawValue(row.order);
    }
}

// Ten content changes within 100 ms: one rebuild at once, one more 500 ms after it with the last change.
TEST_F(CleanAssetsViewModelTests, RebuildsAreThrottled) {
    openFlat(false);
    lists.clear();
    for (int i = 1; i <= 10; ++i) {
        CleanAssetsTiles content;
        for (int k = 0; k < i; ++k) content.push_back(tile("t" + std::to_string(k), 1, k, CleanAssetsSectionItem::screenshots));
        tiles.onNext(content);
        foundation::RunLoop::main().runUntilIdle();
        device.clock()->advance(0.01);
    }
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].at(1).items.size(), 1u);
    device.clock()->advance(0.39);
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(lists.size(), 1u);
    device.clock()->advance(0.02);
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1].at(1).items.size(), 10u);
}

// Select-all, group and tile toggles of a similar-photo grid: which tiles end selected and how each
// group header is titled.
TEST_F(CleanAssetsViewModelTests, GroupedSelection) {
    auto a = similarTiles("a", 3, 2000);
    auto b = similarTiles("b", 2, 1000);
    groups.onNext({group("A", 2000, a), group("B", 1000, b)});
    openSimilar();
    std::vector<ScreenModel::SizeCount> summaries;
    model->output().selectedAssetsSizeCount.subscribe([&](const auto& v) { summaries.push_back(v); }).disposed(bag);
    auto titles = [this] { return groupHeader(1)->actionTitle + "|" + groupHeader(3)->actionTitle; };
    auto all = [&] {
        auto both = a;
        both.insert(both.end(), b.begin(), b.end());
        return selection(both);
    };
    EXPECT_EQ(titles(), "Deselect All|Deselect All");

    model->input().onToggleAllSelection.onNext({});  // a selection exists: everything off, best shots too
    EXPECT_EQ(all(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(titles(), "Select All|Select All");
    model->input().onToggleAllSelection.onNext({});  // nothing selected: all but the best shots
    EXPECT_EQ(all(), (std::vector<bool>{false, true, true, false, true}));
    EXPECT_EQ(titles(), "Deselect All|Deselect All");
    EXPECT_EQ(summaries.back().count, 3);
    EXPECT_EQ(summaries.back().size, cleanAssetsSizeText(300));

    // A group whose only selected tile is its best shot is deselected; the next toggle selects the rest.
    model->input().onToggleSectionSelection.onNext(groupHeader(1));
    model->input().onToggleCellSelection.onNext(a[0]);
    EXPECT_EQ(selection(a), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(groupHeader(1)->actionTitle, "Deselect All");
    model->input().onToggleSectionSelection.onNext(groupHeader(1));
    EXPECT_EQ(selection(a), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(groupHeader(1)->actionTitle, "Select All");
    model->input().onToggleSectionSelection.onNext(groupHeader(1));
    EXPECT_EQ(selection(a), (std::vector<bool>{false, true, true}));

    // Toggling the last selected tile of a group retitles it.
    model->input().onToggleCellSelection.onNext(b[1]);
    EXPECT_EQ(groupHeader(3)->actionTitle, "Select All");
    EXPECT_EQ(summaries.back().count, 2);
}

TEST_F(CleanAssetsViewModelTests, FlatSelectAllAndTheEmptyState) {
    const auto kind = CleanAssetsSectionItem::screenshots;
    auto shots = std::vector<Tile>{tile("s0", 1, 3, kind, true), tile("s1", 1, 2, kind), tile("s2", 1, 1, kind)};
    tiles.onNext(CleanAssetsTiles(shots.begin(), shots.end()));
    openFlat(false);
    model->input().onToggleAllSelection.onNext({});
    EXPECT_EQ(selection(shots), (std::vector<bool>{false, false, false}));
    model->input().onToggleAllSelection.onNext({});
    EXPECT_EQ(selection(shots), (std::vector<bool>{true, true, true}));

    // While an empty state shows, select-all does nothing.
    model->input().selectedRangeSubject.onNext(ScreenModel::DateRange{Date(100), Date(200)});
    settle();
    ASSERT_EQ(emptyStates.back(), EmptyState::noFilteredPhotos);
    const auto published = lists.size();
    model->input().onToggleAllSelection.onNext({});
    EXPECT_EQ(selection(shots), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(lists.size(), published);
}

TEST_F(CleanAssetsViewModelTests, SelectDatesAndTileTaps) {
    std::vector<ScreenModel::DateBounds> pickers;
    std::vector<std::optional<ScreenModel::DateRange>> ranges;
    std::vector<ScreenModel::Preview> previews;
    std::vector<Tile> videoPreviews;
    openFlat(true);
    model->output().showDatesPicker.subscribe([&](const auto& v) { pickers.push_back(v); }).disposed(bag);
    model->selectedRangeEvents().subscribe([&](const auto& v) { ranges.push_back(v); }).disposed(bag);
    model->output().showPreview.subscribe([&](const auto& v) { previews.push_back(v); }).disposed(bag);
    model->output().showVideoPreview.subscribe([&](const auto& v) { videoPreviews.push_back(v); }).disposed(bag);

    // No range and an empty grid: a picker without bounds.
    model->input().onSelectDatesTap.onNext({});
    settle();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0], ScreenModel::DateBounds{});

    auto v = std::vector<Tile>{tile("v0", 5, 40, CleanAssetsSectionItem::videos), tile("v1", 9, 10, CleanAssetsSectionItem::videos)};
    tiles.onNext(CleanAssetsTiles(v.begin(), v.end()));
    settle();
    model->input().onSelectDatesTap.onNext({});
    settle();
    EXPECT_EQ(pickers.back(), (ScreenModel::DateBounds{Date(10), Date(40)}));

    // With a range, the tap clears it and opens nothing.
    model->input().selectedRangeSubject.onNext(ScreenModel::DateRange{Date(5), Date(50)});
    settle();
    EXPECT_EQ(std::get<1>(model->toggleDateRangeParameters()), true);
    model->input().onSelectDatesTap.onNext({});
    settle();
    EXPECT_EQ(pickers.size(), 2u);
    EXPECT_EQ(ranges.back(), std::nullopt);
    EXPECT_FALSE(model->fromDate());

    model->input().onCellTap.onNext(v[1]);
    EXPECT_EQ(videoPreviews, std::vector<Tile>{v[1]});
    EXPECT_TRUE(previews.empty());
}

TEST_F(CleanAssetsViewModelTests, PhotoTapOpensThePagerWithTheTappedTilesSection) {
    std::vector<ScreenModel::Preview> previews;
    auto a = similarTiles("a", 3, 2000);
    groups.onNext({group("A", 2000, a), group("B", 1000, similarTiles("b", 2, 1000))});
    openSimilar();
    model->output().showPreview.subscribe([&](const auto& v) { previews.push_back(v); }).disposed(bag);
    model->input().onCellTap.onNext(a[2]);
    model->input().onCellTap.onNext(groupHeader(1));  // header rows open nothing
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].items.size(), 3u);
    EXPECT_EQ(previews[0].item, a[2]);
}

TEST_F(CleanAssetsViewModelTests, Deletion) {
    const auto kind = CleanAssetsSectionItem::screenshots;
    auto shots = std::vector<Tile>{tile("s0", 10, 3, kind, true), tile("s1", 20, 2, kind, true),
                                   tile("s2", 30, 1, kind, true), tile("s3", 40, 0, kind)};
    tiles.onNext(CleanAssetsTiles(shots.begin(), shots.end()));
    openFlat(false);
    std::vector<std::string> events;
    model->output().showAssetsDeletingProgress.subscribe([&](int64_t n) { events.push_back("progress " + std::to_string(n)); }).disposed(bag);
    model->output().deletedAssetsSizeCount.subscribe([&](const DeletedSizeCount& d) {
        events.push_back("deleted " + std::to_string(d.size) + " " + std::to_string(d.count));
    }).disposed(bag);
    model->output().assetsDeletionError.subscribe([&](const rx::Unit&) { events.push_back("error"); }).disposed(bag);
    // The delete button's tap fixes what a confirmation deletes: a tick after it changes nothing.
    auto confirm = [this] {
        model->input().onDeleteTap.onNext({});
        foundation::RunLoop::main().runUntilIdle();
    };

    confirm();
    model->input().onToggleCellSelection.onNext(shots[3]);
    model->input().deleteAssets.onNext({});
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_EQ(fetcher->requests->size(), 1u);
    EXPECT_EQ(fetcher->requests->at(0), (std::vector<std::string>{"s0", "s1", "s2"}));
    EXPECT_EQ(events, std::vector<std::string>{"progress 3"});
    fetcher->answers->at(0).onNext({});
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"progress 3", "deleted 60 3"}));
    model->input().onToggleCellSelection.onNext(shots[3]);

    // Refused: one error, and the grid keeps its selection.
    events.clear();
    confirm();
    model->input().deleteAssets.onNext({});
    fetcher->answers->at(1).onError(foundation::Error("Test.Photos", 3072, "The user refused."));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"progress 3", "error"}));
    EXPECT_EQ(selection(shots), (std::vector<bool>{true, true, true, false}));

    // A newer request abandons one still waiting.
    events.clear();
    model->input().deleteAssets.onNext({});
    model->input().deleteAssets.onNext({});
    fetcher->answers->at(2).onNext({});
    fetcher->answers->at(3).onNext({});
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"progress 3", "progress 3", "deleted 60 3"}));

    // Only what the library deleted counts; a deletion of nothing is no success.
    events.clear();
    *fetcher->vanished = {"s1"};
    model->input().deleteAssets.onNext({});
    fetcher->answers->at(4).onNext({});
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"progress 3", "deleted 40 2"}));
    events.clear();
    *fetcher->vanished = {"s0", "s1", "s2"};
    model->input().deleteAssets.onNext({});
    fetcher->answers->at(5).onNext({});
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"progress 3", "error"}));
}

// A tick names a row: it reaches the tile the list holds for that photo (the engine may have made
// it anew since the cell was configured), and a row the list no longer holds changes nothing. The
// person's ticks are carried onto the tiles an engine makes anew; a photo new to the grid keeps the
// engine's mark.
TEST_F(CleanAssetsViewModelTests, TicksReachTheListedTileAndSurviveARegroup) {
    auto a = similarTiles("a", 3, 2000);
    groups.onNext({group("A", 2000, a)});
    openSimilar();
    std::vector<ScreenModel::SizeCount> summaries;
    model->output().selectedAssetsSizeCount.subscribe([&](const auto& v) { summaries.push_back(v); }).disposed(bag);
    model->input().onToggleCellSelection.onNext(a[1]);  // kept
    ASSERT_EQ(selection(a), (std::vector<bool>{false, false, true}));

    // Regrouped with a new shot: every tile made anew with the engine's marks.
    auto regrouped = similarTiles("a", 4, 2000);
    groups.onNext({group("A2", 2000, regrouped)});
    settle();
    EXPECT_EQ(selection(regrouped), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(summaries.back().count, 2);
    // The old cell's tile reaches the new one; a photo gone from the list is left alone.
    model->input().onToggleCellSelection.onNext(a[2]);
    EXPECT_EQ(selection(regrouped), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(a[2]->isSelected());
    auto gone = tile("gone", 100, 2000, CleanAssetsSectionItem::similar, true);
    model->input().onToggleCellSelection.onNext(gone);
    EXPECT_TRUE(gone->isSelected());
    EXPECT_EQ(summaries.back().count, 1);
}

std::vector<std::string> loggedEvents() {
    std::vector<std::string> lines;
    for (const auto& call : sdk::ServiceLog::shared().calls("amplitude")) {
        if (call.call == "logEvent") {
            lines.push_back(call.arguments["name"].get<std::string>() + " " + call.arguments["eventProperties"].dump());
        }
    }
    return lines;
}

// The grid's user events as the analytics services receive them, in order.
TEST_F(CleanAssetsViewModelTests, Analytics) {
    auto a = similarTiles("a", 3, Date::fromTimeIntervalSince1970(1735646400).timeIntervalSinceReferenceDate());
    groups.onNext({group("A", a[0]->date().timeIntervalSinceReferenceDate(), a)});
    openSimilar();
    auto analytics = AnalyticsService::make();
    analytics->bindCleanAssetsAnalytics(model);
    sdk::ServiceLog::shared().clear();

    model->input().onViewWillAppear.onNext({});
    model->input().onCellTap.onNext(a[0]);
    model->input().onToggleCellSelection.onNext(a[1]);
    model->input().onToggleSectionSelection.onNext(groupHeader(1));
    model->input().onToggleAllSelection.onNext({});
    // 2024-12-31 12:00 to 2025-01-02 12:00 UTC: the dates carry the calendar year (the week-based year
    // of the start would be 2025).
    model->input().selectedRangeSubject.onNext(ScreenModel::DateRange{
        Date::fromTimeIntervalSince1970(1735646400), Date::fromTimeIntervalSince1970(1735819200)});
    model->input().onDeleteTap.onNext({});
    model->input().onSortTap.onNext({});
    model->input().onBackTap.onNext({});
    const std::string screen = R"("screen_name":"main_screen_similar_photos")";
    EXPECT_EQ(loggedEvents(), (std::vector<std::string>{
                                  "similar_photos_screen_view {" + screen + "}",
                                  R"(photo_tap {"best_result":true,)" + screen + "}",
                                  R"(photo_deselect_tap {"best_result":false,)" + screen + "}",
                                  "deselect_all_tap {" + screen + "}",
                                  "grand_select_all_tap {" + screen + "}",
                                  R"(date_range_set {"end_date":"02 January 2025",)" + screen +
                                      R"(,"start_date":"31 December 2024"})",
                                  R"(delete_photos_tap {"amount":2,)" + screen + R"(,"size":0.0002})",
                                  "sort_button_tap {" + screen + "}",
                                  "back_tap {" + screen + "}",
                              }));
}

}  // namespace
}  // namespace vevizor
