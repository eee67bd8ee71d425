/*
 * Turns taps, decisions and trash-bin answers for one month into updates of the month's id sets
 * and the stored records, and publishes what the screen shows next. The constructor only assembles
 * the output streams; make then calls bind, which subscribes to the inputs and seeds the subjects.
 * A decision passes through handleAssetInteraction and moves the counts but leaves the published
 * card list alone; after bind, that list is rebuilt only when the trash bin answers. Trash tiles
 * are sized on the background scheduler and return to main, where trashFlow_ and trashPreparation_
 * decide whether the result still counts.
 */
#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewModel.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "Platform/Rx/Scheduler.hpp"
#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;

bool contains(const std::set<std::string>& ids, const SwipeViewModel::Tile& tile) { return ids.count(tile->id()) > 0; }
}  // namespace

SwipeViewModel::SwipeViewModel(std::shared_ptr<MonthAssetsCalendarModel> month, std::shared_ptr<SwipeStorage> storage)
    : month_(std::move(month)), storage_(std::move(storage)) {
    // Splits one back event by the latest trash count: with 0 it leaves through back, with 2
    // through backWithAskingModal, so the two never fire for the same event. A back event that
    // comes before the first count is dropped by withLatestFrom, which is why bind publishes a
    // count before it connects onBackTap.
    auto backWhen = [this](bool empty) {
        return backSubject_.withLatestFrom(trashBinCountSubject_)
            .filter([empty](const int64_t& count) { return empty ? count == 0 : count > 0; })
            .map([](const int64_t&) { return Unit{}; });
    };
    output_ = Output{
        .dataSource = filteredDataSourceSubject_,
        .showSwipeOnboarding = showSwipeOnboardingSubject_,
        .back = backWhen(true),
        .backWithAskingModal = backWhen(false),
        .forceBackWithoutAskingModel = forceBackWithoutAskingModelSubject_,
        .trashBinCount = trashBinCountSubject_,
        .showTrashBin = showTrashBinSubject_,
        .trashBinAdditions = trashBinAdditionsSubject_,
        .share = openShareSubject_,
        .counter = counterSubject_.asDriver(""),
        // A photo in the trash bin counts in both terms.
        .processedAssetCount = rx::combineLatest(trashBinCountSubject_, processedCountRelay_,
                                                 [](int64_t trash, int64_t processed) { return trash + processed; }),
        .trashBinHasBeenOpened = trashBinHasBeenOpenedSubject_,
        .trashBinWillBeOpened = trashBinWillBeOpenedSubject_,
    };
}

std::shared_ptr<SwipeViewModel> SwipeViewModel::make(std::shared_ptr<MonthAssetsCalendarModel> month,
                                                     std::shared_ptr<SwipeStorage> storage,
                                                     rx::SchedulerPtr background) {
    // bind takes a weak reference to the model, which needs a shared_ptr already owning it, so it
    // runs here and not in the constructor. It must run once per model: a second call would
    // subscribe twice and record each decision twice.
    auto model = std::make_shared<SwipeViewModel>(std::move(month), std::move(storage));
    if (!background) background = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInteractive);
    model->bind(std::move(background));
    return model;
}

// Adds the sizes of the three sets, so 5 kept, 2 deleted and 3 discarded photos give 10. An id
// held by two sets would count twice.
int64_t SwipeViewModel::decidedCount() const {
    return static_cast<int64_t>(month_->likedAssetsIds.size() + month_->deletedAssetsIds.size() +
                                month_->dislikedAssetsIds.size());
}

void SwipeViewModel::bind(rx::SchedulerPtr background) {
    auto weak = weakAs<SwipeViewModel>();
    // The background steps capture the month itself, so sizing needs no access to the view model
    // off the main thread.
    auto month = month_;

    // 1. Counter text.
    auto counterText = rx::combineLatest(processedCountRelay_, fullAssetCountRelay_, [](int64_t done, int64_t all) {
        return std::to_string(done) + "/" + std::to_string(all);
    });
    // counterSubject_ keeps no value for late subscribers, and the first texts go out before make
    // has returned. Each onViewWillAppear therefore sends the current text again; without it the
    // label would wait for the next decision.
    rx::merge(input_.onViewWillAppear.withLatestFrom(counterText), counterText)
        .bind(counterSubject_)
        .disposed(disposeBag);

    // 2. Counts.
    processedCountRelay_.accept(decidedCount());
    // Both relays start at 0, so a month with 3 of 20 decided passes through "0/0" and "3/0"
    // before it settles on "3/20".
    fullAssetCountRelay_.accept(month_->allAssetsCount());

    // 3. Share the card on top, following the latest tap.
    input_.onShareTap.withLatestFrom(currentAssetModelRelay_)
        .compactMap([weak](const Tile& last) -> std::optional<Tile> {
            auto self = weak.lock();
            if (!self) return std::nullopt;
            // A null tile becomes nullopt, so a tap after the final card of the list has been
            // decided requests nothing.
            auto next = self->nextAssetModel(last);
            return next ? std::optional<Tile>(next) : std::nullopt;
        })
        .flatMapLatest([](const Tile& tile) {
            tile->loadAssetIfNeeded();
            // Every picture the request delivers is shared; a later tap drops the earlier request.
            return tile->highQualityImage(foundation::CGSize{1000, 1000})
                .filter([](const std::shared_ptr<ui::Image>& image) { return image != nullptr; });
        })
        // The library delivers on its own queue; the share sheet is presented from main.
        .observeOn(rx::MainScheduler::instance())
        .bind(openShareSubject_)
        .disposed(disposeBag);

    // 4. The last card: the trash bin when it holds photos, else back.
    input_.lastAssetSwiped.withLatestFrom(trashBinCountSubject_)
        .subscribe([open = input_.openTrashBin, back = backSubject_](const int64_t& count) {
            // With 3 discards the trash bin opens; with 0 the event goes to backSubject_ and, the
            // count being 0, comes out as back without the quit question.
            if (count >= 1) open.onNext({});
            else back.onNext({});
        })
        .disposed(disposeBag);

    // 5. Onboarding once.
    if (!storage_->isSwipeOnboardingShown()) showSwipeOnboardingSubject_.onNext({});

    // 6. Earlier discards, in tile order.
    for (const auto& tile : month_->mappedAssetModelsWithoutSizeCalculation())
        if (contains(month_->dislikedAssetsIds, tile)) dislikedDataSource_.push_back(tile);

    // 7. Onboarding done.
    input_.onboardingWasShown
        .subscribe([storage = storage_](const Unit&) { storage->setIsSwipeOnboardingShown(true); })
        .disposed(disposeBag);

    // 8-9. The card list, rebuilt after each answer of the trash bin.
    mainDataSourceSubject_.onNext(month_->mappedAssetModelsWithoutSizeCalculation());
    // Must be set before the subscription below, because withLatestFrom drops a list that arrives
    // while there is no flag yet.
    isNeedToUpdateSubject_.onNext(true);
    // startWith lets the first list through at once; without it combineLatest would wait for the
    // first trash-bin answer and the screen would have no cards until then.
    rx::combineLatest(mainDataSourceSubject_, updateAfterDislikedItemsChangedSubject_.startWith(Unit{}),
                      [](const Tiles& tiles, const Unit&) { return tiles; })
        .withLatestFrom(isNeedToUpdateSubject_, [](const Tiles& tiles, bool flag) { return DataSource{tiles, flag}; })
        .subscribe([weak](const DataSource& value) {
            if (auto self = weak.lock()) self->rebuildFilteredDataSource(value.dataSource, value.isNeedToUpdate);
        })
        .disposed(disposeBag);

    // 10-11. Nothing left to decide: the trash bin at first, back later on.
    filteredDataSourceSubject_.take(1)
        .filter([](const DataSource& value) { return value.dataSource.empty(); })
        .subscribe([open = input_.openTrashBin](const DataSource&) { open.onNext({}); })
        .disposed(disposeBag);
    // The replayed first list belongs to the subscription above, so it is skipped here. The later
    // lists come from trash-bin answers, and an empty one leaves without consulting the trash
    // count.
    filteredDataSourceSubject_.skip(1)
        .filter([](const DataSource& value) { return value.dataSource.empty(); })
        .subscribe([force = forceBackWithoutAskingModelSubject_](const DataSource&) { force.onNext({}); })
        .disposed(disposeBag);

    // 12. Decisions.
    input_.assetInteraction
        .subscribe([weak](const AssetInteraction& interaction) {
            if (auto self = weak.lock()) self->handleAssetInteraction(interaction);
        })
        .disposed(disposeBag);

    // 13-14.
    trashBinCountSubject_.onNext(static_cast<int64_t>(month_->dislikedAssetsIds.size()));
    // Subscribed before the back handler of step 15, so a tap is first routed as back and then
    // gives up a trash bin still being prepared.
    input_.onBackTap.bind(backSubject_).disposed(disposeBag);
    input_.onTrashBinTap.bind(input_.openTrashBin).disposed(disposeBag);

    // 15. The trash bin's sized tiles, built in the background. One trash flow at a time: a request
    // while one is being prepared or shown is dropped (the bar tapped as the last card opens it), and
    // back while it is being prepared gives it up, so that no trash screen comes up behind the quit
    // sheet, or over the calendar once the month is left. A photo discarded while the flow runs (a
    // card still flying off when the bar was tapped) is sized too and joins the trash screen.
    input_.openTrashBin
        .compactMap([weak](const Unit&) -> std::optional<Sizing> {
            auto self = weak.lock();
            // Requests with nothing to size stop here, before the flow state changes; otherwise
            // the flow would sit in preparing with no photos to show.
            if (!self || self->trashFlow_ != TrashFlow::none || self->dislikedDataSource_.empty()) return std::nullopt;
            self->trashFlow_ = TrashFlow::preparing;
            self->trashBinWillBeOpenedSubject_.onNext({});
            // The tiles are copied along with a fresh number, so later discards on main do not
            // touch the list being sized.
            return Sizing{++self->trashPreparation_, self->dislikedDataSource_};
        })
        .observeOn(background)
        .map([month](const Sizing& disliked) { return Sizing{disliked.first, month->makeAssetModelsWithSize(disliked.second)}; })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const Sizing& sized) {
            auto self = weak.lock();
            // The state alone is not enough: if back gives up preparation 4 and a new tap starts
            // 5, the state is preparing again when the tiles of 4 arrive, and only the number
            // tells them apart.
            if (!self || self->trashFlow_ != TrashFlow::preparing || sized.first != self->trashPreparation_) return;
            self->trashFlow_ = TrashFlow::shown;
            self->trashBinHasBeenOpenedSubject_.onNext({});
            self->showTrashBinSubject_.onNext(sized.second);
            // Photos discarded during preparing were only noted by id. They are sent for sizing
            // now, after the screen was announced, because trashBinAdditionsSubject_ does not
            // replay what nobody was there to hear.
            self->topUpTrash();
        })
        .disposed(disposeBag);
    trashTopUpSubject_.observeOn(background)
        .map([month](const Sizing& discarded) { return Sizing{discarded.first, month->makeAssetModelsWithSize(discarded.second)}; })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const Sizing& sized) {
            auto self = weak.lock();
            if (!self || self->trashFlow_ != TrashFlow::shown || sized.first != self->trashPreparation_) return;
            Tiles joining;
            // Batches can overlap: discarding a sends [a], and discarding b before that returns
            // sends [a, b]. Erasing the id on first delivery lets a join once, so the second batch
            // adds only b.
            for (const auto& tile : sized.second)
                if (self->discardedDuringTrashFlow_.erase(tile->id())) joining.push_back(tile);
            if (!joining.empty()) self->trashBinAdditionsSubject_.onNext(std::move(joining));
        })
        .disposed(disposeBag);
    input_.onBackTap
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self || self->trashFlow_ != TrashFlow::preparing) return;
            self->trashFlow_ = TrashFlow::none;
            self->discardedDuringTrashFlow_.clear();
            self->trashBinHasBeenOpenedSubject_.onNext({});
        })
        .disposed(disposeBag);

    // 16. The trash bin's answer: the records, then the count, then a rebuild.
    auto answer = input_.trashBinStillDislikedItems.share();
    // The three subscriptions to the shared answer run in the order they are made here. The count
    // and the rebuild read what applyStillDislikedItems has written, so moving them up would
    // publish the old state.
    answer
        .subscribe([weak](const std::optional<Tiles>& items) {
            auto self = weak.lock();
            if (!self) return;
            self->trashFlow_ = TrashFlow::none;
            // Reads discardedDuringTrashFlow_, so it has to come before the clear below; clearing
            // first would lose the discards the trash screen never received.
            self->applyStillDislikedItems(items);
            self->discardedDuringTrashFlow_.clear();
        })
        .disposed(disposeBag);
    answer.compactMap([weak](const std::optional<Tiles>& items) -> std::optional<int64_t> {
              auto self = weak.lock();
              // An answer of nullopt changes no records, so the count already published stays
              // valid. The rebuild below still runs.
              if (!items || !self) return std::nullopt;
              return static_cast<int64_t>(self->dislikedDataSource_.size());
          })
        .bind(trashBinCountSubject_)
        .disposed(disposeBag);
    answer
        .subscribe([weak](const std::optional<Tiles>&) {
            auto self = weak.lock();
            if (!self) return;
            self->isNeedToUpdateSubject_.onNext(true);
            self->processedCountRelay_.accept(self->decidedCount());
            self->updateAfterDislikedItemsChangedSubject_.onNext({});
        })
        .disposed(disposeBag);
}

// Keeps the tiles found in none of the three id sets, in their original order. A photo taken out
// of the discards therefore returns as a card, unless it is also kept or deleted.
void SwipeViewModel::rebuildFilteredDataSource(const Tiles& tiles, bool isNeedToUpdate) {
    filteredDataSource_.clear();
    Tiles remaining;
    for (const auto& tile : tiles) {
        if (contains(month_->likedAssetsIds, tile) || contains(month_->dislikedAssetsIds, tile) ||
            contains(month_->deletedAssetsIds, tile))
            continue;
        remaining.push_back(tile);
    }
    // The last decided card is no longer in the new list, and nextAssetModel finds nothing after
    // an unknown tile. Null makes sharing start again from the first card.
    currentAssetModelRelay_.accept(nullptr);
    // Stored before publishing, so a subscriber that reads filteredDataSource() sees the same list
    // it was just sent.
    filteredDataSource_ = remaining;
    filteredDataSourceSubject_.onNext(DataSource{std::move(remaining), isNeedToUpdate});
}

// Records the decision in the month first, then writes the month's whole set over its stored
// entry, and only then publishes counts. The card stays in filteredDataSource_, since
// nextAssetModel uses it to find the one that follows.
void SwipeViewModel::handleAssetInteraction(const AssetInteraction& interaction) {
    const auto& id = interaction.model->id();
    const auto& monthId = month_->id;
    if (interaction.isLike) {
        month_->likedAssetsIds.insert(id);
        storage_->updateMonthDictionary(likedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) {
            stored[monthId] = month_->likedAssetsIds;
        });
    } else {
        const auto& tiles = month_->mappedAssetModelsWithoutSizeCalculation();
        // The month's own tile is kept, not the one the interaction carries. If the month has no
        // tile with this id, the id is still recorded and counted.
        auto own = std::find_if(tiles.begin(), tiles.end(), [&](const Tile& tile) { return tile->id() == id; });
        if (own != tiles.end()) dislikedDataSource_.push_back(*own);
        month_->dislikedAssetsIds.insert(id);
        storage_->updateMonthDictionary(dislikedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) {
            stored[monthId] = month_->dislikedAssetsIds;
        });
        // Has to be out before lastAssetSwiped is handled, as that step reads the latest count to
        // choose between trash bin and back.
        trashBinCountSubject_.onNext(static_cast<int64_t>(month_->dislikedAssetsIds.size()));
        if (trashFlow_ != TrashFlow::none && own != tiles.end()) {
            discardedDuringTrashFlow_.insert(id);
            // While the flow is still preparing, the id only waits in the set; the step that shows
            // the trash screen sends it on.
            if (trashFlow_ == TrashFlow::shown) topUpTrash();
        }
    }
    processedCountRelay_.accept(decidedCount());
    currentAssetModelRelay_.accept(interaction.model);
}

// Walks dislikedDataSource_ instead of the id set, so the photos go out in the order they were
// discarded. Ids still waiting are sent again with each call, and the receiver drops the repeats.
void SwipeViewModel::topUpTrash() {
    Tiles discarded;
    for (const auto& tile : dislikedDataSource_)
        if (discardedDuringTrashFlow_.contains(tile->id())) discarded.push_back(tile);
    if (!discarded.empty()) trashTopUpSubject_.onNext(Sizing{trashPreparation_, std::move(discarded)});
}

void SwipeViewModel::applyStillDislikedItems(const std::optional<Tiles>& items) {
    if (!items) return;
    // The answer speaks for the photos the trash flow was shown; one discarded meanwhile that it
    // never got stays discarded.
    Tiles still = *items;
    // With a and b on the trash screen, c discarded but not yet delivered, and an answer of [a],
    // the result is [a, c]: b leaves the discards and c stays.
    for (const auto& tile : dislikedDataSource_)
        if (discardedDuringTrashFlow_.contains(tile->id())) still.push_back(tile);
    std::set<std::string> ids;
    for (const auto& tile : still) ids.insert(tile->id());
    month_->dislikedAssetsIds = ids;
    storage_->updateMonthDictionary(dislikedDictAssetsByMonthIdsKey,
                                    [&](MonthDictionary& stored) { stored[month_->id] = ids; });
    dislikedDataSource_ = std::move(still);
}

// In a list of a, b and c, null gives a, a gives b, and both c and an unknown tile give null.
SwipeViewModel::Tile SwipeViewModel::nextAssetModel(const Tile& after) const {
    if (!after) return filteredDataSource_.empty() ? nullptr : filteredDataSource_.front();
    auto at = std::find_if(filteredDataSource_.begin(), filteredDataSource_.end(),
                           [&](const Tile& tile) { return tile->id() == after->id(); });
    if (at == filteredDataSource_.end() || std::next(at) == filteredDataSource_.end()) return nullptr;
    return *std::next(at);
}

// Every back event lies in exactly one of the two streams, so the merge reports it once. A forced
// back after an empty rebuild is not part of it.
rx::Observable<rx::Unit> SwipeViewModel::backRequests() const {
    return rx::merge(output_.back, output_.backWithAskingModal);
}

rx::Observable<SwipeDecision> SwipeViewModel::decisions() const {
    return input_.assetInteraction.map([](const AssetInteraction& interaction) {
        return SwipeDecision{.keep = interaction.isLike, .swiped = !interaction.isButtonInteraction};
    });
}

}  // namespace vevizor
