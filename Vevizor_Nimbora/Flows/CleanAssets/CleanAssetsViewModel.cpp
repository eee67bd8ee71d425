/*
 * Drives a photo and video cleaning grid: `bind` wires taps, access and deletion to subjects, and
 * once access is granted `bindContent` joins the library's groups or tiles with the sort order and
 * date range and rebuilds the list at a limited rate. A grouped list is laid out as the page
 * header, then a group header and its tiles in turn; a flat list is the header and one run of
 * tiles. Selection lives on the tiles, so a handler that changes it republishes the list through
 * `filteredDataSource_`, and the selected items, their size and their count are derived from that.
 * Deletion works on a selection stored at the delete tap, and the analytics streams at the end
 * read the state the handlers leave behind.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Rx/Operators/Combine.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/DateHelper.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsSectionDescriptionModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsTexts.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"

namespace vevizor {

namespace {

using Item = CleanAssetsViewModel::Item;
using Items = CleanAssetsViewModel::Items;
using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
using EmptyState = CleanAssetsViewModel::EmptyState;
using DateRange = CleanAssetsViewModel::DateRange;

// Seconds between rebuilds of the list, so a burst of library changes does not re-sort and redraw
// the whole grid for each one.
constexpr double rebuildInterval = 0.5;

// Null for headers as well as for a null item, so callers use it both as a type test and as a
// cast.
Tile asTile(const Item& item) { return std::dynamic_pointer_cast<CleanAssetsPreviewModel>(item); }

// For these kinds a list of tiles is preceded by its own group header, which is why selection has
// to keep a header title in step and has to leave best results unticked.
bool isGroupedKind(CleanAssetsSectionItem kind) {
    return kind == CleanAssetsSectionItem::similar || kind == CleanAssetsSectionItem::livePhotos;
}

// True for an empty list too. Callers check it before they dereference `asTile` on each item
// without a null test.
bool onlyTiles(const Items& items) {
    return std::all_of(items.begin(), items.end(), [](const Item& item) { return asTile(item) != nullptr; });
}

// Flattens the list in display order and skips headers, so the first tile returned is the first
// one shown.
std::vector<Tile> tilesOf(const CleanAssetsViewModel::List& list) {
    std::vector<Tile> tiles;
    for (const auto& items : list) {
        for (const auto& item : items) {
            if (auto tile = asTile(item)) tiles.push_back(tile);
        }
    }
    return tiles;
}

// Both bounds are exclusive: a tile created exactly at `fromDate` or `toDate` is left out. The
// test reads `createdAt()`, while sorting reads `date()`.
bool isInsideDateRange(const CleanAssetsPreviewModel& tile, const DateRange& range) {
    return tile.createdAt() > range.fromDate && tile.createdAt() < range.toDate;
}

// Sums in 64 bits, since a handful of videos can pass the 2 GB that a signed 32-bit count holds.
// No tiles gives 0.
int64_t summedSize(const std::vector<Tile>& tiles) {
    int64_t bytes = 0;
    for (const auto& tile : tiles) bytes += tile->size();
    return bytes;
}

// Groups sharing a date are moved apart (0.001 s, 1.001 s, ... later; the last one keeps its date), so
// that no two of them compare equal in the date orders.
void separateEqualGroupDates(CleanAssetsGroups& groups) {
    std::map<foundation::Date, std::vector<size_t>> positions;
    for (size_t i = 0; i < groups.size(); ++i) positions[groups[i].date].push_back(i);
    // Positions from all shared dates go into one run, earliest date first, and the offset counts
    // on across dates. With groups 0 and 2 on one day and 1 and 3 on the next, `shared` is 0, 2,
    // 1, 3: group 0 moves by 0.001 s, group 2 by 1.001 s, group 1 by 2.001 s and group 3 stays.
    std::vector<size_t> shared;
    for (const auto& [date, indices] : positions) {
        if (indices.size() > 1) shared.insert(shared.end(), indices.begin(), indices.end());
    }
    // Written as `k + 1 < size` because `size - 1` would wrap around to a huge unsigned value when
    // no date is shared.
    for (size_t k = 0; k + 1 < shared.size(); ++k) {
        auto& group = groups[shared[k]];
        group.date = group.date + (0.001 + static_cast<double>(k));
    }
}

// What a tap on a row reports: the tile the list holds for its photo, else the row's own tile.
Tile tappedTile(const std::weak_ptr<const CleanAssetsViewModel>& weak, const Item& item) {
    // A row that is not a tile yields null, and the analytics streams drop the event. If the model
    // is gone or the photo is no longer listed, the row's own tile still describes what was
    // tapped.
    auto row = asTile(item);
    if (!row) return nullptr;
    auto self = weak.lock();
    auto current = self ? self->listedTile(item) : nullptr;
    return current ? current : row;
}

// An error from the source is replaced by the fallback value, after which the stream completes, so
// a view bound to it never receives an error.
template <class T>
rx::Observable<T> onMain(const rx::Observable<T>& source, T fallback) {
    return source.observeOn(rx::MainScheduler::instance()).catchAndReturn(std::move(fallback));
}

}  // namespace

// Tiles that compare equal keep their incoming order: sizes 5, 9, 5 under `largest` become 9, 5, 5
// with the two fives in their old order. The comparisons must stay strict, as `std::stable_sort`
// requires.
void sortTiles(CleanAssetsTiles& tiles, AssetsSortType order) {
    switch (order) {
        case AssetsSortType::largest:
            std::stable_sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a->size() > b->size(); });
            break;
        case AssetsSortType::oldest:
            std::stable_sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a->date() < b->date(); });
            break;
        case AssetsSortType::newest:
            std::stable_sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a->date() > b->date(); });
            break;
    }
}

CleanAssetsViewModel::CleanAssetsViewModel(CleanAssetsScreenType screenType, Rules rules)
    : screenType_(std::move(screenType)), rules_(rules) {}

// Convenience form that fills in the shared storage and the library access request, then hands
// over to the full form below.
std::shared_ptr<CleanAssetsViewModel> CleanAssetsViewModel::make(CleanAssetsScreenType screenType,
                                                                 std::shared_ptr<const MediaFetcher> assetFetcher, Rules rules) {
    return make(std::move(screenType), std::move(assetFetcher), DefaultStorage::shared(),
                Permissions::requestPhotoLibraryAccessSilently(), rules);
}

std::shared_ptr<CleanAssetsViewModel> CleanAssetsViewModel::make(CleanAssetsScreenType screenType,
                                                                 std::shared_ptr<const MediaFetcher> assetFetcher,
                                                                 std::shared_ptr<const SortingStorage> sortingStorage,
                                                                 rx::Observable<bool> photoLibraryAccess, Rules rules) {
    // The constructor is private, out of reach of `std::make_shared`, hence the plain `new`.
    // Binding is a separate step because the handlers need a weak pointer to the model, which
    // exists only once a `shared_ptr` owns it.
    auto model = std::shared_ptr<CleanAssetsViewModel>(new CleanAssetsViewModel(std::move(screenType), rules));
    model->bind(std::move(assetFetcher), std::move(sortingStorage), std::move(photoLibraryAccess));
    return model;
}

void CleanAssetsViewModel::bind(std::shared_ptr<const MediaFetcher> assetFetcher,
                                std::shared_ptr<const SortingStorage> sortingStorage,
                                rx::Observable<bool> photoLibraryAccess) {
    // Handlers hold the model weakly: a shared capture would sit in the model's own `disposeBag`
    // and keep it alive for good.
    std::weak_ptr<CleanAssetsViewModel> weak = weakAs<CleanAssetsViewModel>();
    auto later = rx::MainScheduler::asyncInstance();

    // What the handlers read as "the latest list" and "the latest empty state".
    filteredDataSource_
        .subscribe([weak](const List& list) {
            if (auto self = weak.lock()) self->latestList_ = list;
        })
        .disposed(disposeBag);
    showEmptyStateSubject_
        .subscribe([weak](EmptyState state) {
            if (auto self = weak.lock()) self->latestEmptyState_ = state;
        })
        .disposed(disposeBag);
    isSectionSelectedSubject_
        .subscribe([weak](bool selected) {
            if (auto self = weak.lock()) self->latestSectionSelected_ = selected;
        })
        .disposed(disposeBag);

    // 1. Access gate, once.
    photoLibraryAccess.take(1)
        .observeOn(later)
        .subscribe([weak, sortingStorage](bool granted) {
            auto self = weak.lock();
            if (!self) return;
            if (granted) self->bindContent(*sortingStorage);
            else self->showEmptyStateSubject_.onNext(EmptyState::noVideoAccess);
        })
        .disposed(disposeBag);

    // 2. The selection follows every published list.
    filteredDataSource_
        .subscribe([selected = selectedAssetsSubject_](const List& list) {
            Items items;
            for (const auto& tile : tilesOf(list)) {
                if (tile->isSelected()) items.push_back(tile);
            }
            selected.accept(items);
        })
        .disposed(disposeBag);

    // 3-5. Toggles.
    input_.onToggleCellSelection
        .subscribe([weak](const Item& item) {
            if (auto self = weak.lock()) self->toggleTileSelection(item);
        })
        .disposed(disposeBag);
    input_.onToggleSectionSelection
        .subscribe([weak](const Item& item) {
            if (auto self = weak.lock()) self->toggleGroupSelection(item);
        })
        .disposed(disposeBag);
    input_.onToggleAllSelection
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->toggleAllSelection();
        })
        .disposed(disposeBag);

    // 6. Selection summary.
    selectedAssetsSubject_
        .subscribe([summary = selectedAssetsSizeCountSubject_](const Items& items) {
            std::vector<Tile> tiles;
            for (const auto& item : items) {
                if (auto tile = asTile(item)) tiles.push_back(tile);
            }
            summary.onNext(SizeCount{cleanAssetsSizeText(summedSize(tiles)), static_cast<int64_t>(items.size())});
        })
        .disposed(disposeBag);

    // 7. Select dates.
    input_.onSelectDatesTap.observeOn(later)
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->selectDatesTapped();
        })
        .disposed(disposeBag);

    // 8. Tile tap.
    input_.onCellTap
        .subscribe([weak](const Item& item) {
            if (auto self = weak.lock()) self->tileTapped(item);
        })
        .disposed(disposeBag);

    // 9. Delete tap: what the button counts as it is tapped is what a confirmation deletes, whatever
    // the library does while the sheet is up.
    input_.onDeleteTap
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->confirmedSelection_ = self->selectedAssetsSubject_.value();
        })
        .disposed(disposeBag);
    input_.onDeleteTap.observeOn(later)
        .subscribe([confirm = showDeleteConfirmationSubject_](const rx::Unit&) { confirm.onNext({}); })
        .disposed(disposeBag);

    // 10. A new order takes the grid's next update without animation.
    input_.sortingType.distinctUntilChanged()
        .subscribe([animations = setAnimationsEnabledSubject_](AssetsSortType) { animations.onNext(false); })
        .disposed(disposeBag);

    // 11. Deletion: a newer request abandons an older one still waiting for the library.
    input_.deleteAssets
        .flatMapLatest([weak, assetFetcher](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<bool>::empty();
            return self->deleteSelectedAssets(*assetFetcher);
        })
        .subscribe([](bool) {})
        .disposed(disposeBag);

    // 12. Output.
    auto sections = filteredDataSource_.map([](const List& list) {
        std::vector<CleanAssetsSection> sections;
        for (const auto& items : list) {
            sections.push_back({items, items.empty() ? std::string() : items.front()->sectionIndex()});
        }
        return sections;
    });
    // Assigned last, because `output()` dereferences the optional. Outputs backed by a
    // `PublishSubject`, such as the previews, the date picker and the deletion result, are not
    // replayed, so a subscriber has to be attached before the event; the list, totals and empty
    // state replay their latest value.
    output_ = Output{
        onMain<std::vector<CleanAssetsSection>>(sections, {}),
        screenType_,
        onMain<SizeCount>(selectedAssetsSizeCountSubject_, SizeCount{}),
        showDatePickerSubject_,
        showPreviewSubject_,
        showVideoPreviewSubject_,
        onMain<std::string>(totalSizeAndCountSubject_, std::string()),
        deletedAssetsSizeCountSubject_,
        showEmptyStateSubject_,
        input_.onSettingsTap,
        input_.onSortTap,
        setAnimationsEnabledSubject_,
        input_.onBackTap,
        showDeleteConfirmationSubject_,
        showAssetsDeletingProgressSubject_.observeOn(later),
        isPhotosDeleted_.filter([](bool deleted) { return !deleted; }).map([](bool) { return rx::Unit{}; }),
        showReviewModelSubject_,
    };
}

// --- Content -------------------------------------------------------------------------------------

void CleanAssetsViewModel::bindContent(const SortingStorage& sortingStorage) {
    std::weak_ptr<CleanAssetsViewModel> weak = weakAs<CleanAssetsViewModel>();
    const bool grouped = screenType_.isGrouped();
    // One header object serves each rebuild. Later changes reach it through its fields and
    // subjects rather than through a replacement, and its totals show zero until the first
    // rebuild.
    auto header = std::make_shared<CleanAssetsDescriptionModel>(
        cleanAssetsTexts::title(screenType_),
        grouped ? std::string("0") : cleanAssetsTexts::totalSizeAndCount(screenType_, 0, 0), std::nullopt,
        CleanAssetsSectionItem::description);

    // `combineLatest` stays silent until each of its sources has sent a value, so the stored order
    // and an empty range are supplied up front. Without them the grid would stay blank until the
    // person picked an order and a range.
    auto order = input_.sortingType.startWith(screenType_.storedSortType(sortingStorage));
    auto range = input_.selectedRangeSubject.startWith(std::optional<DateRange>());
    // The throttle's timer runs off main; every rebuild then runs on main, where the list, the tiles'
    // section marks and the selection handlers live.
    auto throttleScheduler = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::background);
    if (grouped) {
        rx::combineLatest(screenType_.groups(), order, range)
            .throttle(rebuildInterval, throttleScheduler, true)
            .observeOn(rx::MainScheduler::instance())
            .subscribe([weak, header](const auto& element) {
                auto self = weak.lock();
                if (!self) return;
                const auto& [groups, sortType, dateRange] = element;
                self->rebuildGroupedList(header, groups, sortType, dateRange);
            })
            .disposed(disposeBag);
    } else {
        rx::combineLatest(screenType_.tiles(), order, range)
            .throttle(rebuildInterval, throttleScheduler, true)
            .observeOn(rx::MainScheduler::instance())
            .subscribe([weak, header](const auto& element) {
                auto self = weak.lock();
                if (!self) return;
                const auto& [tiles, sortType, dateRange] = element;
                self->rebuildFlatList(header, tiles, sortType, dateRange);
            })
            .disposed(disposeBag);
    }
}

// Remembers an active range for `selectDatesTapped` and shows it in the header. An empty range
// clears the header text but not `fromDate_` and `toDate_`; `selectDatesTapped` resets those
// before it sends the empty range.
void CleanAssetsViewModel::applyRange(const std::shared_ptr<CleanAssetsDescriptionModel>& header,
                                      const std::optional<DateRange>& range) {
    if (range) {
        fromDate_ = range->fromDate;
        toDate_ = range->toDate;
        header->selectedDatesRange = cleanAssetsTexts::dateRange(range->fromDate, range->toDate);
    } else {
        header->selectedDatesRange.reset();
    }
    header->selectedDatesRangeSubject.onNext(header->selectedDatesRange);
}

// The text is stored on the header as well as sent, so a header view created later can read the
// field while one already on screen gets the event.
void CleanAssetsViewModel::publishTotals(const std::shared_ptr<CleanAssetsDescriptionModel>& header, int64_t count,
                                         int64_t bytes) {
    auto text = cleanAssetsTexts::totalSizeAndCount(screenType_, count, bytes);
    totalSizeAndCountSubject_.onNext(text);
    header->sizeAndCount = text;
    header->sizeAndCountSubject.onNext(text);
}

void CleanAssetsViewModel::rebuildGroupedList(const std::shared_ptr<CleanAssetsDescriptionModel>& header,
                                              const CleanAssetsGroups& source, AssetsSortType order,
                                              const std::optional<DateRange>& range) {
    mainDataSource_.clear();
    int64_t count = 0;
    int64_t bytes = 0;
    // A copy, because the date shifts and the sort must not reach the source's groups. Shifting
    // the already shifted dates again on a later rebuild would make them drift.
    auto groups = source;
    separateEqualGroupDates(groups);
    // With `largest` neither branch runs, and the groups stay in the order the source delivered.
    // Tiles inside a group are not sorted under any order.
    if (order == AssetsSortType::oldest) {
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
    } else if (order == AssetsSortType::newest) {
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.date > b.date; });
    }
    // The range step belongs to the groups: with none, the header and the dates stay as they were.
    if (!groups.empty()) applyRange(header, range);
    for (const auto& group : groups) {
        // Runs before the range filter, so ticks are carried onto tiles outside the range as well,
        // and before the group title below is worked out from `isSelected()`.
        choices_.carry(group.values);
        std::vector<Tile> kept;
        for (const auto& tile : group.values) {
            if (!range || isInsideDateRange(*tile, *range)) kept.push_back(tile);
        }
        // A group with no tile in range is dropped along with its header. With groups of 3 and 4
        // tiles, and 2 and 0 of them in range, one group remains and the total counts 2.
        if (kept.empty()) continue;
        count += static_cast<int64_t>(kept.size());
        bytes += summedSize(kept);
        for (const auto& tile : kept) tile->setSectionIndex(group.id);
        auto groupHeader = std::make_shared<CleanAssetsSectionDescriptionModel>(
            cleanAssetsTexts::groupCount(static_cast<int64_t>(kept.size())), group.id + "header");
        const bool anySelected = std::any_of(kept.begin(), kept.end(), [](const Tile& t) { return t->isSelected(); });
        groupHeader->setActionTitle(anySelected ? cleanAssetsTexts::deselectAll() : cleanAssetsTexts::selectAll());
        groupHeader->needUpdate = true;
        // Header and tiles are pushed as a pair, and the toggles rely on it. Once the page header
        // is inserted at index 0, the first group's header sits at 1 with its tiles at 2, the
        // second's at 3 and 4.
        mainDataSource_.push_back({groupHeader});
        mainDataSource_.push_back(Items(kept.begin(), kept.end()));
    }
    // Tested before the page header goes in; afterwards the list is never empty and the empty
    // state would never show.
    if (mainDataSource_.empty()) {
        showEmptyStateSubject_.onNext(range ? EmptyState::noFilteredPhotos : EmptyState::noPhotos);
    } else {
        showEmptyStateSubject_.onNext(EmptyState::hidden);
    }
    mainDataSource_.insert(mainDataSource_.begin(), Items{header});
    publishTotals(header, count, bytes);
    filteredDataSource_.onNext(mainDataSource_);
    // Sent after the list, so that an update following a change of order is still applied with
    // animations off and the ones after it animate again.
    setAnimationsEnabledSubject_.onNext(true);
}

void CleanAssetsViewModel::rebuildFlatList(const std::shared_ptr<CleanAssetsDescriptionModel>& header,
                                           const CleanAssetsTiles& tiles, AssetsSortType order,
                                           const std::optional<DateRange>& range) {
    const bool videos = screenType_.isVideos();
    // Given the unfiltered tiles, so a photo hidden by the date range keeps its tick for when the
    // range is cleared.
    choices_.carry(tiles);
    mainDataSource_ = List{Items{header}};
    applyRange(header, range);
    CleanAssetsTiles kept;
    for (const auto& tile : tiles) {
        if (!range || isInsideDateRange(*tile, *range)) kept.push_back(tile);
    }
    if (kept.empty()) {
        if (range) showEmptyStateSubject_.onNext(videos ? EmptyState::noFilteredVideos : EmptyState::noFilteredPhotos);
        else showEmptyStateSubject_.onNext(videos ? EmptyState::noVideos : EmptyState::noPhotos);
        // When the total is kept, just the header drops to zero: `totalSizeAndCountSubject_` gets
        // no event, so its subscribers go on showing the last total. Otherwise `publishTotals`
        // sends the zero to both.
        if (rules_.emptyFlatListKeepsTotal) {
            header->sizeAndCount = cleanAssetsTexts::totalSizeAndCount(screenType_, 0, 0);
            header->sizeAndCountSubject.onNext(header->sizeAndCount);
        } else {
            publishTotals(header, 0, 0);
        }
    } else {
        // Sorted always: a kept list with later screenshots added to it does not arrive newest first.
        sortTiles(kept, order);
        showEmptyStateSubject_.onNext(EmptyState::hidden);
        mainDataSource_.push_back(Items(kept.begin(), kept.end()));
        publishTotals(header, static_cast<int64_t>(kept.size()), summedSize(kept));
    }
    filteredDataSource_.onNext(mainDataSource_);
    setAnimationsEnabledSubject_.onNext(true);
}

// --- Selection -----------------------------------------------------------------------------------

std::optional<size_t> CleanAssetsViewModel::listIndexHolding(const Item& item) const {
    if (!latestList_) return std::nullopt;
    const auto& list = *latestList_;
    for (size_t i = 0; i < list.size(); ++i) {
        for (const auto& candidate : list[i]) {
            if (candidate->id() == item->id()) return i;
        }
    }
    return std::nullopt;
}

// Also null when the id belongs to a header, so a non-null result is a tile from the latest list.
std::shared_ptr<CleanAssetsPreviewModel> CleanAssetsViewModel::listedTile(const Item& item) const {
    const auto index = listIndexHolding(item);
    if (!index) return nullptr;
    for (const auto& candidate : (*latestList_)[*index]) {
        if (candidate->id() == item->id()) return asTile(candidate);
    }
    return nullptr;
}

void CleanAssetsViewModel::toggleTileSelection(const Item& item) {
    if (!latestList_ || !asTile(item)) return;
    // The tile the list holds for the tapped photo; a photo no longer listed is left alone.
    auto tile = listedTile(item);
    if (!tile) return;
    // The choice is made before the group is examined, because the header title depends on the new
    // state. Unticking the last ticked tile of a group turns its title back to select all.
    choices_.choose(tile, !tile->isSelected());
    const auto index = listIndexHolding(tile);
    if (!index) return;
    const auto& list = *latestList_;
    if (!onlyTiles(list[*index])) return;
    if (isGroupedKind(tile->sectionType())) {
        // The group's header is the inner list just before its tiles. Index 0 has nothing before
        // it, and subtracting 1 there would wrap around.
        if (*index == 0 || list[*index - 1].empty()) return;
        auto header = std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(list[*index - 1].front());
        if (!header) return;
        const bool anySelected = std::any_of(list[*index].begin(), list[*index].end(),
                                             [](const Item& i) { return asTile(i)->isSelected(); });
        header->setActionTitle(anySelected ? cleanAssetsTexts::deselectAll() : cleanAssetsTexts::selectAll());
    }
    filteredDataSource_.onNext(list);
}

void CleanAssetsViewModel::toggleGroupSelection(const Item& item) {
    const auto index = listIndexHolding(item);
    if (!index) return;
    // A copy, so the index and tiles stay valid even if a subscriber told about the toggle below
    // causes a new list to be published.
    const auto list = *latestList_;
    if (list[*index].empty()) return;
    auto header = std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(list[*index].front());
    if (!header || *index + 1 >= list.size() || !onlyTiles(list[*index + 1])) return;
    std::vector<Tile> group;
    for (const auto& i : list[*index + 1]) group.push_back(asTile(i));
    // One ticked tile is enough to make the tap a deselection. In a group of 4 with one best
    // result and nothing ticked, a tap ticks 3 and leaves the best one; the next tap unticks all
    // 4.
    const bool anySelected = std::any_of(group.begin(), group.end(), [](const Tile& t) { return t->isSelected(); });
    const bool select = !anySelected;
    if (!rules_.sectionSelectedAfterTiles) isSectionSelectedSubject_.onNext(select);
    for (const auto& tile : group) {
        // Best results are skipped just when selecting. One the person ticked by hand is still
        // cleared by a deselection.
        if (select && tile->isBestResult()) continue;
        choices_.choose(tile, select);
    }
    if (rules_.sectionSelectedAfterTiles) isSectionSelectedSubject_.onNext(select);
    header->setActionTitle(select ? cleanAssetsTexts::deselectAll() : cleanAssetsTexts::selectAll());
    filteredDataSource_.onNext(list);
}

void CleanAssetsViewModel::toggleAllSelection() {
    // An empty optional also differs from `hidden`, so a tap before the first rebuild is ignored,
    // as is one while an empty state is showing.
    if (latestEmptyState_ != EmptyState::hidden || !latestList_) return;
    const auto list = *latestList_;
    const auto tiles = tilesOf(list);
    // Read once before the loops. The relay changes only when the list is published at the end, so
    // each tile gets the same decision: with 3 of 10 ticked the tap clears them, and the next tap
    // selects.
    const bool selectionEmpty = selectedAssetsSubject_.value().empty();
    if (!tiles.empty()) {
        const auto kind = tiles.front()->sectionType();
        if (isGroupedKind(kind)) {
            for (const auto& tile : tiles) {
                if (!selectionEmpty) choices_.choose(tile, false);
                else if (!tile->isBestResult()) choices_.choose(tile, true);
            }
            const auto title = selectionEmpty ? cleanAssetsTexts::deselectAll() : cleanAssetsTexts::selectAll();
            for (const auto& items : list) {
                for (const auto& item : items) {
                    if (auto header = std::dynamic_pointer_cast<CleanAssetsSectionDescriptionModel>(item)) {
                        header->setActionTitle(title);
                    }
                }
            }
        } else if (kind == CleanAssetsSectionItem::screenshots || kind == CleanAssetsSectionItem::videos) {
            // Flat kinds have no best result to spare, so this ticks or clears each tile alike.
            for (const auto& tile : tiles) choices_.choose(tile, selectionEmpty);
        }
    }
    filteredDataSource_.onNext(list);
}

void CleanAssetsViewModel::selectDatesTapped() {
    // Without a full range the tap opens the picker, bounded by the oldest and newest listed
    // dates; with no tiles both bounds stay unset. With a range in place the tap clears it
    // instead, and the empty range sent below triggers a rebuild.
    if (!fromDate_ || !toDate_) {
        auto tiles = tilesOf(mainDataSource_);
        std::stable_sort(tiles.begin(), tiles.end(), [](const Tile& a, const Tile& b) { return a->date() < b->date(); });
        DateBounds bounds;
        if (!tiles.empty()) bounds = {tiles.front()->date(), tiles.back()->date()};
        showDatePickerSubject_.onNext(bounds);
        return;
    }
    fromDate_.reset();
    toDate_.reset();
    input_.selectedRangeSubject.onNext(std::nullopt);
}

void CleanAssetsViewModel::tileTapped(const Item& item) {
    switch (item->sectionType()) {
        case CleanAssetsSectionItem::videos:
            if (auto tile = listedTile(item)) showVideoPreviewSubject_.onNext(tile);
            return;
        case CleanAssetsSectionItem::similar:
        case CleanAssetsSectionItem::livePhotos:
        case CleanAssetsSectionItem::screenshots:
            // The preview gets the inner list around the tile: one group for grouped kinds, the
            // whole grid for screenshots. The index can be dereferenced because `listedTile` has
            // just found the same id in the same list.
            if (auto tile = listedTile(item)) showPreviewSubject_.onNext(Preview{(*latestList_)[*listIndexHolding(tile)], tile});
            return;
        default: return;
    }
}

rx::Observable<bool> CleanAssetsViewModel::deleteSelectedAssets(const MediaFetcher& fetcher) {
    std::vector<Tile> tiles;
    for (const auto& item : confirmedSelection_) {
        auto tile = asTile(item);
        // One item that is not a tile cancels the whole request before anything is sent to the
        // library or shown as progress.
        if (!tile) return rx::Observable<bool>::empty();
        tiles.push_back(tile);
    }
    if (tiles.empty()) return rx::Observable<bool>::empty();
    std::vector<std::string> identifiers;
    for (const auto& tile : tiles) identifiers.push_back(tile->id());
    // Counts what was requested. The result may be lower: with 5 requested and 3 deleted by the
    // library, progress shows 5 and the final report 3.
    showAssetsDeletingProgressSubject_.onNext(static_cast<int64_t>(identifiers.size()));
    std::weak_ptr<CleanAssetsViewModel> weak = weakAs<CleanAssetsViewModel>();
    return fetcher.deleteExistingAssets(identifiers)
        .take(1)
        .map([](const std::vector<std::string>& deleted) { return std::optional<std::vector<std::string>>(deleted); })
        .catchAndReturn(std::nullopt)
        // A later turn of main, so an answer can never overtake the progress request published above.
        .observeOn(rx::MainScheduler::asyncInstance())
        .map([weak, tiles](const std::optional<std::vector<std::string>>& deleted) {
            auto self = weak.lock();
            // Photos that had left the library meanwhile were neither deleted nor freed anything: only
            // what the library deleted counts, and a deletion of nothing is no success.
            const bool success = deleted && !deleted->empty();
            if (!self) return success;
            // Sent for failures too: `assetsDeletionError` is this stream filtered to false. On
            // success it precedes the size and count.
            self->isPhotosDeleted_.onNext(success);
            if (!success) return false;
            const std::set<std::string> gone(deleted->begin(), deleted->end());
            std::vector<Tile> freed;
            for (const auto& tile : tiles)
                if (gone.contains(tile->id())) freed.push_back(tile);
            // Receives just the ids the library deleted, not the whole request. The list is not
            // edited here; it changes when the screen type's source delivers again.
            self->choices_.forget(*deleted);
            self->deletedAssetsSizeCountSubject_.onNext({summedSize(freed), static_cast<int64_t>(freed.size())});
            return true;
        });
}

// --- Analytics -----------------------------------------------------------------------------------

rx::Observable<std::tuple<CleanAssetsScreenType, bool>> CleanAssetsViewModel::photoTapEvents() const {
    std::weak_ptr<const CleanAssetsViewModel> weak = std::static_pointer_cast<const CleanAssetsViewModel>(shared_from_this());
    return input_.onCellTap.compactMap([weak, screenType = screenType_](const Item& item)
                                          -> std::optional<std::tuple<CleanAssetsScreenType, bool>> {
        // Resolved through the latest list, so the best-result flag is that of the current tile
        // and not of an older one the cell may still hold.
        auto tile = tappedTile(weak, item);
        if (!tile) return std::nullopt;
        return std::make_tuple(screenType, tile->isBestResult());
    });
}

rx::Observable<std::tuple<CleanAssetsScreenType, bool, bool>> CleanAssetsViewModel::toggleCellSelectionEvents() const {
    std::weak_ptr<const CleanAssetsViewModel> weak = std::static_pointer_cast<const CleanAssetsViewModel>(shared_from_this());
    return input_.onToggleCellSelection.compactMap([weak, screenType = screenType_](const Item& item)
                                                      -> std::optional<std::tuple<CleanAssetsScreenType, bool, bool>> {
        auto tile = tappedTile(weak, item);
        if (!tile) return std::nullopt;
        // `bind` subscribed its toggle handler before this stream could be requested, so with
        // delivery in subscription order `isSelected()` is the state after the tap.
        return std::make_tuple(screenType, tile->isSelected(), tile->isBestResult());
    });
}

rx::Observable<std::tuple<std::string, bool>> CleanAssetsViewModel::toggleSectionSelectionEvents() const {
    std::weak_ptr<const CleanAssetsViewModel> weak = std::static_pointer_cast<const CleanAssetsViewModel>(shared_from_this());
    return input_.onToggleSectionSelection.compactMap([weak](const Item&) -> std::optional<std::tuple<std::string, bool>> {
        auto self = weak.lock();
        if (!self) return std::make_tuple(std::string(), false);
        // The value comes from `toggleGroupSelection` handling the same tap. Until some group has
        // been toggled there is nothing to report, and the event is dropped.
        if (!self->latestSectionSelected_) return std::nullopt;
        return std::make_tuple(self->currentScreenName(), *self->latestSectionSelected_);
    });
}

rx::Observable<std::tuple<std::string, bool, bool>> CleanAssetsViewModel::toggleAllSelectionEvents() const {
    std::weak_ptr<const CleanAssetsViewModel> weak = std::static_pointer_cast<const CleanAssetsViewModel>(shared_from_this());
    return input_.onToggleAllSelection.compactMap([weak](const rx::Unit&) -> std::optional<std::tuple<std::string, bool, bool>> {
        auto self = weak.lock();
        if (!self) return std::make_tuple(std::string(), false, false);
        if (!self->latestEmptyState_) return std::nullopt;
        // The second value describes the selection after the toggle: true means the tap cleared
        // it. The third is true while an empty state is showing, when `toggleAllSelection` ignores
        // the tap.
        return std::make_tuple(self->currentScreenName(), self->selectedAssetsSubject_.value().empty(),
                               *self->latestEmptyState_ != EmptyState::hidden);
    });
}

rx::Observable<std::tuple<std::string, double, int64_t>> CleanAssetsViewModel::deletePhotosTapEvents() const {
    std::weak_ptr<const CleanAssetsViewModel> weak = std::static_pointer_cast<const CleanAssetsViewModel>(shared_from_this());
    return input_.onDeleteTap.compactMap([weak](const rx::Unit&) -> std::optional<std::tuple<std::string, double, int64_t>> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        std::vector<Tile> tiles;
        // Reads the live selection at the tap, the same value `confirmedSelection_` takes from it.
        // An empty selection still gives an event, with zero bytes and zero tiles.
        for (const auto& item : self->selectedAssetsSubject_.value()) {
            auto tile = asTile(item);
            if (!tile) return std::nullopt;
            tiles.push_back(tile);
        }
        return std::make_tuple(self->currentScreenName(), formattedByteCount(summedSize(tiles), foundation::ByteCountFormatter::Units::useMB |
                                                                                 foundation::ByteCountFormatter::Units::useGB),
                               static_cast<int64_t>(tiles.size()));
    });
}

std::tuple<std::string, std::string> CleanAssetsViewModel::viewEventNames() const {
    return {screenType_.kindName(), currentScreenName()};
}

std::string CleanAssetsViewModel::currentScreenName() const { return screenType_.analyticsScreenName(); }

std::tuple<std::string, std::string, std::string> CleanAssetsViewModel::selectedDateRangeParameters(
    const DateRange& range) const {
    return {currentScreenName(), DateHelper::string(range.fromDate), DateHelper::string(range.toDate)};
}

std::tuple<std::string, bool> CleanAssetsViewModel::toggleDateRangeParameters() const {
    // Both dates are required, matching the test in `selectDatesTapped` that decides between
    // clearing the range and opening the picker.
    return {currentScreenName(), fromDate_.has_value() && toDate_.has_value()};
}

std::tuple<std::string, bool> CleanAssetsViewModel::screenNameAndFlag(bool flag) const {
    return {currentScreenName(), flag};
}

}  // namespace vevizor
