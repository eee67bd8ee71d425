/*
 * Starts page animations and fills page cells on top of the plain slider. The base binding asks
 * makeCell for a configured cell per page; playback has two triggers, display of row 0 and a
 * scroll sent by the view model. Both go through pageCell, which turns a generic cell into the
 * onboarding cell protocol.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"

namespace vevizor {

namespace {

// Gives nullptr for a null cell as well as for a cell of another class, so callers test one result
// for both.
OnboardingSliderCollectionCellProtocol* pageCell(const std::shared_ptr<ui::CollectionViewCell>& cell) {
    return dynamic_cast<OnboardingSliderCollectionCellProtocol*>(cell.get());
}

}  // namespace

void OnboardingCardSliderController::registerCells() {
    sliderCollection->registerCell(cellIdentifier, sliderCollectionCellType.make);
}

void OnboardingCardSliderController::bindSlider() {
    OnboardingSliderController::bindSlider();
    ui::reactive::willDisplayCell(sliderCollection)
        .subscribe([](const std::pair<std::shared_ptr<ui::CollectionViewCell>, foundation::IndexPath>& shown) {
            // Later rows are started by scrollToItem, so playing them here too would start them
            // twice.
            if (shown.second.row() != 0) return;
            if (auto* cell = pageCell(shown.first)) cell->playAnimation();
        })
        .disposed(disposeBag);
}

void OnboardingCardSliderController::scrollToItem(const foundation::IndexPath& indexPath) {
    OnboardingSliderController::scrollToItem(indexPath);
    if (auto* cell = pageCell(sliderCollection->cellForItem(indexPath))) cell->playAnimation();
}

std::shared_ptr<ui::CollectionViewCell> OnboardingCardSliderController::makeCell(const SliderViewModel::Item& item,
                                                                                 const foundation::IndexPath& indexPath) {
    auto cell = sliderCollection->dequeueReusableCell(cellIdentifier, indexPath);
    auto* page = pageCell(cell);
    // A cell of the wrong class means the registered cell type does not implement the protocol, a
    // wiring mistake that ends the app here.
    if (!page) foundation::fatalError("the page cell under " + std::string(cellIdentifier) + " is no onboarding page cell");
    page->configure(*item);
    return cell;
}

}  // namespace vevizor
