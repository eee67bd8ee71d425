/*
 * Keeps the list of parked photos and turns the screen's events into changes of that list.
 * Restoring and joining go through publish, which replaces dataSource_ and then tells the flow and
 * the grid. Deletion takes two steps: the Empty Trash tap notes the ids on show, and the
 * confirmation deletes those of them that are still listed. recordDeletion then writes the outcome
 * to the month and the storage, and changes dataSource_ without redrawing the grid. Objects come
 * from make, because the subscriptions are set up in bind and not in the constructor.
 */
#include "Vevizor_Nimbora/Flows/Swipe/TrashBin/SwipeTrashBinViewModel.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/Foundation/ByteCountFormatter.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetFetcher.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
using Tiles = SwipeTrashBinViewModel::Tiles;
using TrashBinSection = SwipeTrashBinViewModel::Section;

// The section's identity is the ids joined in list order, so it follows the content: photos "a1"
// and "b2" give "a1b2", and restoring the first leaves "b2". An empty list gives an empty
// identity.
TrashBinSection sectionOf(const Tiles& items) {
    std::string uniqueId;
    for (const auto& item : items) uniqueId += item->id();
    return TrashBinSection(items, uniqueId);
}

// publish sends a single section, so the first one holds the whole list. The check is needed
// because front() on an empty vector is undefined.
Tiles firstItems(const std::vector<TrashBinSection>& sections) { return sections.empty() ? Tiles{} : sections.front().items; }

// The sum is kept in 64 bits, so totals past 2 GB fit. An empty list gives 0.
int64_t totalBytes(const Tiles& items) {
    int64_t sum = 0;
    for (const auto& item : items) sum += item->size();
    return sum;
}
}  // namespace

SwipeTrashBinViewModel::SwipeTrashBinViewModel(std::shared_ptr<MediaFetcher> assetFetcher, Tiles dataSource,
                                               std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel,
                                               std::shared_ptr<SwipeStorage> storage)
    : assetFetcher_(std::move(assetFetcher)),
      month_(std::move(monthAssetsModel)),
      storage_(std::move(storage)),
      dataSource_(std::move(dataSource)) {
    // The outputs are wired to their subjects before bind runs. assetsDeletionError is the false
    // half of isPhotosDeleted_, so the error shown and the result that photosDeleted reports come
    // from one signal.
    output_ = Output{
        .dataSource = dataSourceSubject_.asDriver(std::vector<TrashBinSection>{}),
        .close = closeSubject_,
        .totalSize = totalSizeSubject_,
        .showAssetsDeletingProgress = showAssetsDeletingProgressSubject_.observeOn(rx::MainScheduler::asyncInstance()),
        .assetsDeletionError = isPhotosDeleted_.filter([](bool deleted) { return !deleted; }).map([](bool) { return Unit{}; }),
        .deletedAssetsSizeCount = deletedAssetsSizeCountSubject_,
        .showDeleteConfirmation = showDeleteConfirmationSubject_,
        .stillDislikedItems = stillDislikedItemsSubject_,
        .deletionInFlight = deletionInFlight_,
    };
}

std::shared_ptr<SwipeTrashBinViewModel> SwipeTrashBinViewModel::make(
    std::shared_ptr<MediaFetcher> assetFetcher, Tiles dataSource, std::shared_ptr<MonthAssetsCalendarModel> monthAssetsModel,
    std::shared_ptr<SwipeStorage> storage) {
    auto model = std::make_shared<SwipeTrashBinViewModel>(std::move(assetFetcher), std::move(dataSource),
                                                          std::move(monthAssetsModel), std::move(storage));
    // bind takes weak references to the model, so it runs once the shared pointer exists. A model
    // built without this call would react to no input.
    model->bind();
    return model;
}

std::string SwipeTrashBinViewModel::totalSizeText(const Tiles& items) {
    using Units = foundation::ByteCountFormatter::Units;
    // Bytes are not among the units, so a total below 1 KB is still expressed in KB.
    return L10n::Swipe::trashBin() + " (" +
           byteCountString(totalBytes(items), Units::useKB | Units::useMB | Units::useGB, ZeroByteCount::formatterText) +
           ")";
}

void SwipeTrashBinViewModel::bind() {
    // The subscriptions live in the model's own disposeBag. Holding the model strongly in them
    // would make a cycle and keep it alive.
    auto weak = weakAs<SwipeTrashBinViewModel>();
    // Fills the replay subjects first, so the subscriptions below and a screen that subscribes
    // later start with the current list.
    publish(dataSource_);
    input_.onCloseTap.bind(closeSubject_).disposed(disposeBag);

    auto items = dataSourceSubject_.distinctUntilChanged().map(firstItems);
    // Restoring the last photo closes the screen by this path. A finished deletion does not pass
    // here, since recordDeletion leaves dataSourceSubject_ alone.
    items.filter([](const Tiles& list) { return list.empty(); })
        .subscribe([close = closeSubject_](const Tiles&) { close.onNext({}); })
        .disposed(disposeBag);
    // An emptied list leaves the last title in place: the screen closes anyway.
    items.filter([](const Tiles& list) { return !list.empty(); })
        .map(totalSizeText)
        .bind(totalSizeSubject_)
        .disposed(disposeBag);

    input_.onCellTap.withLatestFrom(dataSourceSubject_.map(firstItems),
                                   [](int64_t row, const Tiles& list) -> Tile {
                                       // The list may have changed since the cell was drawn: with
                                       // two photos left, row 2 gives null and the tap is dropped
                                       // below. Testing for a negative row first matters, because
                                       // the cast to size_t would turn it into a huge index.
                                       if (row < 0 || row >= static_cast<int64_t>(list.size())) return nullptr;
                                       return list[static_cast<size_t>(row)];
                                   })
        .subscribe([weak](const Tile& item) {
            auto self = weak.lock();
            if (self && item) self->restoreItem(item);
        })
        .disposed(disposeBag);

    // The question is about the photos on screen at the tap: a photo that joins the trash while it
    // is asked is not deleted by its answer.
    input_.onEmptyTrashTap
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // A new tap replaces the noted ids instead of adding to those of an earlier question.
            self->shownAtEmptyTap_.clear();
            for (const auto& item : self->dataSource_) self->shownAtEmptyTap_.insert(item->id());
        })
        .disposed(disposeBag);
    // Asks on a later turn of the main thread, after the subscription above has noted the ids the
    // answer will refer to.
    input_.onEmptyTrashTap.observeOn(rx::MainScheduler::asyncInstance())
        .bind(showDeleteConfirmationSubject_)
        .disposed(disposeBag);

    // Every deletion is followed to its end: a started library change is not undone by a newer request.
    input_.deleteAssets
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // With A, B and C noted at the tap, B restored and D joined since, A and C are
            // deleted.
            Tiles confirmed;
            for (const auto& item : self->dataSource_)
                if (self->shownAtEmptyTap_.contains(item->id())) confirmed.push_back(item);
            // One tap is good for one confirmation: a second confirmation without a new tap finds
            // no ids and starts no library change.
            self->shownAtEmptyTap_.clear();
            if (!confirmed.empty()) self->deleteItems(confirmed);
        })
        .disposed(disposeBag);

    input_.addItems
        .subscribe([weak](const Tiles& joining) {
            auto self = weak.lock();
            if (!self) return;
            // The check runs against the growing copy, so a photo that occurs twice within the
            // joining list is also added once.
            auto items = self->dataSource_;
            for (const auto& tile : joining)
                if (std::none_of(items.begin(), items.end(), [&](const Tile& item) { return item->id() == tile->id(); }))
                    items.push_back(tile);
            // The copy can only grow, so an equal size means nothing was new and no event is sent.
            if (items.size() != self->dataSource_.size()) self->publish(std::move(items));
        })
        .disposed(disposeBag);

    input_.onRestoreAllTap.delay(0.05, rx::MainScheduler::instance())
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            self->restoreAllItems();
            self->closeSubject_.onNext({});
        })
        .disposed(disposeBag);
}

// The order matters. dataSource_ is set first, so a listener that reads it during an event sees
// the new list. The flow's list goes out before the grid's, because an empty grid list sends
// close, and the flow should hold the final list by then.
void SwipeTrashBinViewModel::publish(Tiles items) {
    dataSource_ = std::move(items);
    stillDislikedItemsSubject_.onNext(dataSource_);
    dataSourceSubject_.onNext({sectionOf(dataSource_)});
}

// Restoring means leaving the list; the photo library is not touched. Tiles are compared by id, so
// a different object for the same photo is removed as well.
void SwipeTrashBinViewModel::restoreItem(const Tile& item) {
    Tiles kept;
    for (const auto& tile : dataSource_)
        if (tile->id() != item->id()) kept.push_back(tile);
    publish(std::move(kept));
}

void SwipeTrashBinViewModel::restoreAllItems() { publish({}); }

// Announces the number of photos and marks the deletion as running before the library is asked.
// The list itself stays unchanged until the answer arrives, so a failure needs no rollback.
void SwipeTrashBinViewModel::deleteItems(const Tiles& items) {
    std::vector<std::string> ids;
    for (const auto& item : items) ids.push_back(item->id());
    const std::set<std::string> requested(ids.begin(), ids.end());
    showAssetsDeletingProgressSubject_.onNext(static_cast<int64_t>(ids.size()));
    deletionInFlight_.onNext(true);
    auto weak = weakAs<SwipeTrashBinViewModel>();
    // The change answers with what it deleted: a photo that left the library before it ran (deleted
    // elsewhere while the system asked) is neither counted nor freed.
    assetFetcher_->deleteExistingAssets(ids)
        .take(1)
        .observeOn(rx::MainScheduler::instance())
        .subscribe(
            [weak, items, requested](const std::vector<std::string>& deletedIds) {
                auto self = weak.lock();
                if (!self) return;
                const std::set<std::string> gone(deletedIds.begin(), deletedIds.end());
                Tiles deleted;
                // Goes back from ids to tiles because the sizes are needed. If three photos were
                // requested and two ids come back, the bytes of those two count.
                for (const auto& item : items)
                    if (gone.count(item->id())) deleted.push_back(item);
                self->recordDeletion(deleted, requested);
            },
            [weak](std::exception_ptr) {
                // The photos stay in the trash, but the noted ids are already cleared, so another
                // try needs a new Empty Trash tap.
                auto self = weak.lock();
                if (!self) return;
                self->isPhotosDeleted_.onNext(false);
                self->deletionInFlight_.onNext(false);
            })
        .disposed(disposeBag);
}

// Takes the tiles really deleted and the ids asked for, which may be more. The steps end with
// deletionInFlight_, so whoever waits for false finds the storage, the month and the list up to
// date.
void SwipeTrashBinViewModel::recordDeletion(const Tiles& deleted, const std::set<std::string>& requested) {
    // A deletion of nothing (every photo had left the library) freed nothing and is no success.
    if (!deleted.empty()) {
        const int64_t bytes = totalBytes(deleted);
        std::set<std::string> ids;
        for (const auto& item : deleted) ids.insert(item->id());
        isPhotosDeleted_.onNext(true);
        deletedAssetsSizeCountSubject_.onNext(DeletedSizeCount{bytes, static_cast<int64_t>(deleted.size())});
        // Multiplying by 2 to the power of -30 turns bytes into binary gigabytes: 536870912 bytes
        // add 0.5.
        storage_->addDeletedAssetsSize(static_cast<float>(bytes) * std::ldexp(1.0f, -30));
        // The ids are merged into the month's stored set, which is created on its first deletion,
        // and the month model takes over the merged set so that both agree. The lambda captures
        // locals by reference, so it has to run before this call returns.
        storage_->updateMonthDictionary(deletedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) {
            auto& entry = stored[month_->id];
            entry.insert(ids.begin(), ids.end());
            month_->deletedAssetsIds = entry;
        });
    } else {
        isPhotosDeleted_.onNext(false);
    }
    // The photos asked for are no longer in the trash (deleted now, or gone from the library before);
    // the grid is left as it is until the flow ends.
    Tiles left;
    // Filters by what was requested, not by what was deleted. If A, B and C were requested and B
    // had already left the library, all three go, while a photo that joined meanwhile stays.
    for (const auto& item : dataSource_)
        if (!requested.count(item->id())) left.push_back(item);
    dataSource_ = left;
    stillDislikedItemsSubject_.onNext(std::move(left));
    deletionInFlight_.onNext(false);
}

// Counts what was last published to the grid, so the photos removed by a deletion are still
// included until the next publish.
rx::Observable<int64_t> SwipeTrashBinViewModel::itemCount() const {
    return dataSourceSubject_.map([](const std::vector<TrashBinSection>& sections) {
        return static_cast<int64_t>(firstItems(sections).size());
    });
}

// Reports the tap before its row is checked, so a tap that restores nothing is reported too.
rx::Observable<rx::Unit> SwipeTrashBinViewModel::cellTaps() const {
    return input_.onCellTap.map([](const int64_t&) { return Unit{}; });
}

}  // namespace vevizor
