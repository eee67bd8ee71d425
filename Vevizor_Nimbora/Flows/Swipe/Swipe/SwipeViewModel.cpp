#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewModel.hpp"

#include <algorithm>
#include <set>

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
    auto model = std::make_shared<SwipeViewModel>(std::move(month), std::move(storage));
    if (!background) background = rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInteractive);
    model->bind(std::move(background));
    return model;
}

int64_t SwipeViewModel::decidedCount() const {
    return static_cast<int64_t>(month_->likedAssetsIds.size() + month_->deletedAssetsIds.size() +
                                month_->dislikedAssetsIds.size());
}

void SwipeViewModel::bind(rx::SchedulerPtr background) {
    auto weak = weakAs<SwipeViewModel>();
    auto month = month_;

    // 1. Counter text.
    auto counterText = rx::combineLatest(processedCountRelay_, fullAssetCountRelay_, [](int64_t done, int64_t all) {
        return std::to_string(done) + "/" + std::to_string(all);
    });
    rx::merge(input_.onViewWillAppear.withLatestFrom(counterText), counterText)
        .bind(counterSubject_)
        .disposed(disposeBag);

    // 2. Counts.
    processedCountRelay_.accept(decidedCount());
    fullAssetCountRelay_.accept(month_->allAssetsCount());

    // 3. Share the card on top, following the latest tap.
    input_.onShareTap.withLatestFrom(currentAssetModelRelay_)
        .compactMap([weak](const Tile& last) -> std::optional<Tile> {
            auto self = weak.lock();
            if (!self) return std::nullopt;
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
    isNeedToUpdateSubject_.onNext(true);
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
    input_.onBackTap.bind(backSubject_).disposed(disposeBag);
    input_.onTrashBinTap.bind(input_.openTrashBin).disposed(disposeBag);

    // 15. The trash bin's sized tiles, built in the background.
    input_.openTrashBin
        .filter([weak](const Unit&) {
            auto self = weak.lock();
            return self && !self->dislikedDataSource_.empty();
        })
        .compactMap([weak](const Unit&) -> std::optional<Tiles> {
            auto self = weak.lock();
            if (!self) return std::nullopt;
            self->trashBinWillBeOpenedSubject_.onNext({});
            return self->dislikedDataSource_;
        })
        .observeOn(background)
        .map([month](const Tiles& disliked) { return month->makeAssetModelsWithSize(disliked); })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const Tiles& tiles) {
            auto self = weak.lock();
            if (!self) return;
            self->trashBinHasBeenOpenedSubject_.onNext({});
            self->showTrashBinSubject_.onNext(tiles);
        })
        .disposed(disposeBag);

    // 16. The trash bin's answer: the records, then the count, then a rebuild.
    auto answer = input_.trashBinStillDislikedItems.share();
    answer
        .subscribe([weak](const std::optional<Tiles>& items) {
            if (auto self = weak.lock()) self->applyStillDislikedItems(items);
        })
        .disposed(disposeBag);
    answer.compactMap([](const std::optional<Tiles>& items) -> std::optional<int64_t> {
              if (!items) return std::nullopt;
              return static_cast<int64_t>(items->size());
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

void SwipeViewModel::rebuildFilteredDataSource(const Tiles& tiles, bool isNeedToUpdate) {
    filteredDataSource_.clear();
    Tiles remaining;
    for (const auto& tile : tiles) {
        if (contains(month_->likedAssetsIds, tile) || contains(month_->dislikedAssetsIds, tile) ||
            contains(month_->deletedAssetsIds, tile))
            continue;
        remaining.push_back(tile);
    }
    currentAssetModelRelay_.accept(nullptr);
    filteredDataSource_ = remaining;
    filteredDataSourceSubject_.onNext(DataSource{std::move(remaining), isNeedToUpdate});
}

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
        auto own = std::find_if(tiles.begin(), tiles.end(), [&](const Tile& tile) { return tile->id() == id; });
        if (own != tiles.end()) dislikedDataSource_.push_back(*own);
        month_->dislikedAssetsIds.insert(id);
        storage_->updateMonthDictionary(dislikedDictAssetsByMonthIdsKey, [&](MonthDictionary& stored) {
            stored[monthId] = month_->dislikedAssetsIds;
        });
        trashBinCountSubject_.onNext(static_cast<int64_t>(month_->dislikedAssetsIds.size()));
    }
    processedCountRelay_.accept(decidedCount());
    currentAssetModelRelay_.accept(interaction.model);
}

void SwipeViewModel::applyStillDislikedItems(const std::optional<Tiles>& items) {
    if (!items) return;
    std::set<std::string> ids;
    for (const auto& tile : *items) ids.insert(tile->id());
    month_->dislikedAssetsIds = ids;
    storage_->updateMonthDictionary(dislikedDictAssetsByMonthIdsKey,
                                    [&](MonthDictionary& stored) { stored[month_->id] = ids; });
    dislikedDataSource_ = *items;
}

SwipeViewModel::Tile SwipeViewModel::nextAssetModel(const Tile& after) const {
    if (!after) return filteredDataSource_.empty() ? nullptr : filteredDataSource_.front();
    auto at = std::find_if(filteredDataSource_.begin(), filteredDataSource_.end(),
                           [&](const Tile& tile) { return tile->id() == after->id(); });
    if (at == filteredDataSource_.end() || std::next(at) == filteredDataSource_.end()) return nullptr;
    return *std::next(at);
}

rx::Observable<rx::Unit> SwipeViewModel::backRequests() const {
    return rx::merge(output_.back, output_.backWithAskingModal);
}

rx::Observable<SwipeDecision> SwipeViewModel::decisions() const {
    return input_.assetInteraction.map([](const AssetInteraction& interaction) {
        return SwipeDecision{.keep = interaction.isLike, .swiped = !interaction.isButtonInteraction};
    });
}

}  // namespace vevizor
