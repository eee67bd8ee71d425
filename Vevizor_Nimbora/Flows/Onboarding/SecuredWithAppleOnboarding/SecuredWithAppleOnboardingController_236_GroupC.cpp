/*
 * Joins the card slider to the stories' paging. The paging code asks this class for the page count
 * and tells it to select a page or to end; both requests go to the view model, and the new index
 * comes back through a subscription into currentIndex. Views are placed from the button upwards,
 * and the paging is bound last, once the collection and the bar exist.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_236_GroupC.hpp"

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingCellParts.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

std::atomic<int64_t> SecuredWithAppleOnboardingController_236_GroupC::segmentCount{0};

SecuredWithAppleOnboardingController_236_GroupC::SecuredWithAppleOnboardingController_236_GroupC(
    std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType)
    : SecuredWithAppleBadgeController(std::move(viewModel), std::move(cellType)), basedOnLabel(makeBasedOnLabel()) {}

std::shared_ptr<StoriesPaging> SecuredWithAppleOnboardingController_236_GroupC::pagingOwner() {
    return sharedAs<SecuredWithAppleOnboardingController_236_GroupC>();
}

// The section check comes first because a collection without data has no section 0 to ask about;
// the paging then sees zero pages.
int64_t SecuredWithAppleOnboardingController_236_GroupC::pageCount() {
    return sliderCollection->numberOfSections() > 0 ? sliderCollection->numberOfItems(0) : 0;
}

// Writing the relay directly moves the page at once, without the 100 ms wait that the view model
// puts on a continue tap.
void SecuredWithAppleOnboardingController_236_GroupC::selectPage(int64_t row) {
    viewModel->currentItemIndex.accept(foundation::IndexPath(row, 0));
}

// The view model merges this into its finish stream behind the delay, so the flow ends at once.
void SecuredWithAppleOnboardingController_236_GroupC::endPaging() { viewModel->sliderInput.endTap.onNext(rx::Unit{}); }

void SecuredWithAppleOnboardingController_236_GroupC::segmentFilled(int64_t index, bool isLast) {
    StoriesPaging::segmentFilled(index, isLast);
    if (isLast) segmentedProgressBar()->setHidden(true);
}

double SecuredWithAppleOnboardingController_236_GroupC::progressBarCentreOffset() {
    // A view 390 points wide gives 24 - 195 = -171, which from the middle lies 24 points in from
    // the left edge. The width is read at the call, so the view needs its size by then.
    return 24 - view()->bounds().width() / 2;
}

void SecuredWithAppleOnboardingController_236_GroupC::setupNavigationBar() {
    applyOnboardingAppearance();
    placeProgressBar(navigationController());
    // No policy line, badge or page control on this page. The button's height and its place above
    // the safe area's bottom are this screen's own: where the other fact pages have it.
    view()->addSubview(continueButton());
    ui::layout(continueButton()).make([this](ui::ConstraintMaker& make) {
        (make.left + make.right).equalTo(view()->safeAreaLayoutGuide()).inset(28);
        make.height.equalTo(buttonHeight);
        make.bottom.equalTo(view()->safeAreaLayoutGuide()).inset(buttonBottomInset);
    });
    basedOnLabel->setFont(ui::Font::systemFont(isSmall ? 12 : 14));
    // Added after the button, since its constraint refers to the button's top and both need a
    // common superview by then.
    view()->addSubview(basedOnLabel);
    ui::layout(basedOnLabel).make([this](ui::ConstraintMaker& make) {
        make.horizontalEdges.equalToSuperview().inset(24);
        make.bottom.equalTo(continueButton()->topAnchor()).offset(-11);
    });
    layoutSlider(isSmall ? 0 : 10);
    // Known by the stories' name, by which tours and tests tap its halves.
    sliderCollection->accessibilityIdentifier = "storiesPages";
    bindCellAnimations();
    bindPaging();
}

void SecuredWithAppleOnboardingController_236_GroupC::bindPaging() {
    // Weak, because the subscriptions sit in the controller's own dispose bag: a strong pointer
    // there would keep the controller alive for ever.
    std::weak_ptr<SecuredWithAppleOnboardingController_236_GroupC> weak =
        weakAs<SecuredWithAppleOnboardingController_236_GroupC>();
    viewModel->currentItemIndex.asObservable()
        .subscribe([weak](const foundation::IndexPath& index) {
            if (auto self = weak.lock()) self->currentIndex = index.row();
        })
        .disposed(disposeBag);
    stepBarOnContinue(viewModel->sliderOutput.navigation.continueTap, disposeBag);
    // Every card-slider page is a feature page.
    viewModel->currentItem()
        .subscribe([weak](const SliderViewModel::Item& page) {
            if (auto self = weak.lock()) self->currentAnalyticTitle = page->analyticTitle();
        })
        .disposed(disposeBag);
    // Started after the subscriptions: the relay replays on subscribing, so currentIndex and the
    // analytics title already belong to the current page when the first segment begins to fill.
    segmentedProgressBar()->start();
    installPageGestures(*sliderCollection);
}

}  // namespace vevizor
