#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeAnalyticPresentable.hpp"

namespace ui {
class Image;
}

namespace vevizor {

class CleanAssetsPreviewModel;
class MonthAssetsCalendarModel;
class SwipeStorage;

// The swipe screen of one month: the cards still to decide, every keep and discard recorded in the
// month and in the stored records, the counter and the trash-bin count, what follows the last card and
// a back tap, the trash bin's tiles and its answer, the photo to share, and the onboarding once.
class SwipeViewModel final : public BaseViewModel, public SwipeAnalyticPresentable {
public:
    using Tile = std::shared_ptr<CleanAssetsPreviewModel>;
    using Tiles = std::vector<Tile>;
    struct AssetInteraction {
        Tile model;
        bool isLike = false;
        bool isButtonInteraction = false;
    };
    struct DataSource {
        Tiles dataSource;
        bool isNeedToUpdate = true;
    };
    struct Input {
        ViewModelInput<rx::Unit> onboardingWasShown;
        ViewModelInput<rx::Unit> onBackTap;
        ViewModelInput<rx::Unit> onTrashBinTap;
        ReplayingInput<rx::Unit> openTrashBin;
        ViewModelInput<rx::Unit> onShareTap;
        // The photos left in the trash bin when it closed.
        ViewModelInput<std::optional<Tiles>> trashBinStillDislikedItems;
        ViewModelInput<AssetInteraction> assetInteraction;
        ViewModelInput<rx::Unit> lastAssetSwiped;
        ViewModelInput<rx::Unit> onViewWillAppear;
    };
    struct Output {
        rx::Observable<DataSource> dataSource;
        rx::Observable<rx::Unit> showSwipeOnboarding;
        rx::Observable<rx::Unit> back;                 // trash bin empty
        rx::Observable<rx::Unit> backWithAskingModal;  // trash bin holds photos
        rx::Observable<rx::Unit> forceBackWithoutAskingModel;
        rx::Observable<int64_t> trashBinCount;
        rx::Observable<Tiles> showTrashBin;
        // Photos discarded while the trash screen is up, sized: they join it.
        rx::Observable<Tiles> trashBinAdditions;
        rx::Observable<std::shared_ptr<ui::Image>> share;
        rx::Driver<std::string> counter;
        rx::Observable<int64_t> processedAssetCount;
        // The trash bin's preparation ended: its screen follows, or back gave it up.
        rx::Observable<rx::Unit> trashBinHasBeenOpened;
        rx::Observable<rx::Unit> trashBinWillBeOpened;
    };

    // `background` builds the trash bin's sized tiles; user-interactive global queue when null.
    static std::shared_ptr<SwipeViewModel> make(std::shared_ptr<MonthAssetsCalendarModel> month,
                                                std::shared_ptr<SwipeStorage> storage,
                                                rx::SchedulerPtr background = nullptr);

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }
    // The cards still to decide, as last published.
    const Tiles& filteredDataSource() const { return filteredDataSource_; }
    // Tiles of the month's discarded photos, in the order they were discarded.
    const Tiles& dislikedDataSource() const { return dislikedDataSource_; }
    // The card to share: after the last decided one, or the first when none was decided.
    Tile nextAssetModel(const Tile& after) const;

    rx::Observable<rx::Unit> backRequests() const override;
    rx::Observable<rx::Unit> trashBinTaps() const override { return input_.onTrashBinTap; }
    rx::Observable<SwipeDecision> decisions() const override;

    SwipeViewModel(std::shared_ptr<MonthAssetsCalendarModel> month, std::shared_ptr<SwipeStorage> storage);

private:
    void bind(rx::SchedulerPtr background);
    void rebuildFilteredDataSource(const Tiles& tiles, bool isNeedToUpdate);
    void handleAssetInteraction(const AssetInteraction& interaction);
    void applyStillDislikedItems(const std::optional<Tiles>& items);
    // Sizes the photos discarded during the trash flow that its screen has not got yet.
    void topUpTrash();
    int64_t decidedCount() const;

    const std::shared_ptr<MonthAssetsCalendarModel> month_;
    const std::shared_ptr<SwipeStorage> storage_;
    Tiles filteredDataSource_;
    Tiles dislikedDataSource_;
    rx::BehaviorRelay<int64_t> processedCountRelay_{0};
    rx::BehaviorRelay<int64_t> fullAssetCountRelay_{0};
    rx::BehaviorRelay<Tile> currentAssetModelRelay_{nullptr};
    // One trash flow at a time: none, its photos being sized, or its screen up until its answer.
    enum class TrashFlow { none, preparing, shown };
    TrashFlow trashFlow_ = TrashFlow::none;
    // The preparation whose tiles may still be shown; one given up is outrun by the next.
    uint64_t trashPreparation_ = 0;
    // Discarded while the trash flow runs and not yet on its screen.
    std::set<std::string> discardedDuringTrashFlow_;
    // Tiles to size, for the preparation they belong to.
    using Sizing = std::pair<uint64_t, Tiles>;
    rx::PublishSubject<Sizing> trashTopUpSubject_;
    rx::PublishSubject<Tiles> trashBinAdditionsSubject_;

    rx::ReplaySubject<rx::Unit> showSwipeOnboardingSubject_{1};
    rx::ReplaySubject<rx::Unit> backSubject_{1};
    rx::PublishSubject<rx::Unit> forceBackWithoutAskingModelSubject_;
    rx::ReplaySubject<int64_t> trashBinCountSubject_{1};
    rx::ReplaySubject<Tiles> showTrashBinSubject_{1};
    rx::PublishSubject<std::shared_ptr<ui::Image>> openShareSubject_;
    rx::PublishSubject<std::string> counterSubject_;
    rx::PublishSubject<rx::Unit> trashBinHasBeenOpenedSubject_;
    rx::ReplaySubject<rx::Unit> trashBinWillBeOpenedSubject_{1};
    rx::ReplaySubject<Tiles> mainDataSourceSubject_{1};
    rx::PublishSubject<rx::Unit> updateAfterDislikedItemsChangedSubject_;
    rx::ReplaySubject<bool> isNeedToUpdateSubject_{1};
    rx::ReplaySubject<DataSource> filteredDataSourceSubject_{1};

    Input input_;
    Output output_;
};

}  // namespace vevizor
