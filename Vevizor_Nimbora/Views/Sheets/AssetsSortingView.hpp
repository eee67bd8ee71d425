#pragma once

#include <memory>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/View.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsScreenType.hpp"
#include "Vevizor_Nimbora/Views/Sheets/SortingStorage.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

class VerticalStack;

// The sheet that picks a grid's display order. A row tap ticks the row and stores the order at once;
// Apply sends the ticked order (nothing before a row is ticked). The sheet never hides itself.
class AssetsSortingView final : public ui::View {
public:
    using SortType = AssetsSortType;

    static std::shared_ptr<AssetsSortingView> make(DeletedAssetsType category,
                                                   std::shared_ptr<SortingStorage> storage);
    std::string className() const override { return "AssetsSortingView"; }

    // The rows offered to a category, top to bottom.
    static std::vector<SortType> offeredOrders(DeletedAssetsType category);

    rx::DisposeBag disposeBag;
    const rx::ReplaySubject<SortType> sortOptionSubject{1};
    const rx::PublishSubject<SortType> applySortSubject;
    std::shared_ptr<ui::Label> titleLabel;
    // One `RightSelectionButton` per offered order, 8 points apart.
    std::shared_ptr<VerticalStack> buttonsStackView;
    std::shared_ptr<ui::Button> applyButton;

private:
    void build(DeletedAssetsType category, const std::shared_ptr<SortingStorage>& storage);
};

}  // namespace vevizor
