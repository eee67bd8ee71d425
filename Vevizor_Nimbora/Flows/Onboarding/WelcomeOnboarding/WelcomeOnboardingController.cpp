/*
 * Puts a full-screen picture behind a card slider and fades it as the slider moves. The picture is
 * created transparent and placed during navigation bar setup, and the subscriptions made in
 * bindSlider then drive its alpha from the slider's display and scroll events. The welcome row in
 * the props decides which of those subscriptions acts, and also which page gets its cell made here
 * instead of by the base controller.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/WelcomeOnboarding/WelcomeOnboardingController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyConfigurator.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

namespace {

using ShownCell = std::pair<std::shared_ptr<ui::CollectionViewCell>, foundation::IndexPath>;

// A cross-cast from the cell to its page interface; it gives null for a null cell or one without
// that interface. The pointer does not own the cell, so the caller must hold the cell while using
// it.
OnboardingSliderCollectionCellProtocol* welcomePageCell(const std::shared_ptr<ui::CollectionViewCell>& cell) {
    return dynamic_cast<OnboardingSliderCollectionCellProtocol*>(cell.get());
}

// The block holds the view weakly, so a pending fade does not keep it alive; a null view is
// ignored.
void fadeTo(const std::shared_ptr<ui::View>& view, double alpha) {
    if (!view) return;
    std::weak_ptr<ui::View> weak = view;
    ui::View::animate(WelcomeOnboardingController::fadeDuration, [weak, alpha] {
        if (auto shown = weak.lock()) shown->setAlpha(alpha);
    });
}

}  // namespace

WelcomeOnboardingController::WelcomeOnboardingController(Props props, std::shared_ptr<SliderViewModel> viewModel,
                                                         OnboardingSliderCellType cellType)
    : OnboardingCardSliderController(std::move(viewModel), std::move(cellType)), props(std::move(props)) {}

// Made on first call at alpha 0, so that the first fade to 1 has something to show.
const std::shared_ptr<ui::ImageView>& WelcomeOnboardingController::mainImageView() {
    if (!mainImageView_) {
        mainImageView_ = ui::ImageView::make(props.image);
        mainImageView_->contentMode = ui::ContentMode::scaleAspectFill;
        mainImageView_->setAlpha(0);
    }
    return mainImageView_;
}

void WelcomeOnboardingController::setupNavigationBar() {
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // The picture goes in before the base setup runs, so views added to this view later are
    // stacked above it.
    view()->addSubview(mainImageView());
    ui::layout(mainImageView()).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    OnboardingCardSliderController::setupNavigationBar();
    ui::layout(sliderCollection).update([this](ui::ConstraintMaker& make) {
        make.top.equalTo(view()->safeAreaLayoutGuide()).offset(8);
        (make.left + make.right).equalToSuperview();
        // The slider ends 16 pt below the button's top edge, so the two overlap by that much.
        make.bottom.equalTo(continueButton()->topAnchor()).offset(16);
    });
    if (props.isNewPolicyStyle) {
        policyTextView()->setAttributedText(
            PolicyConfigurator::acceptingPolicyText(UIColor::themed("textOnboardingTitle"), policyFont()));
        policyTextView()->setTintColor(UIColor::themed("textOnboardingDiscountSelected"));
    }
    if (props.welcomeRow == 0) fadeTo(mainImageView(), 1);
}

void WelcomeOnboardingController::bindSlider() {
    OnboardingCardSliderController::bindSlider();
    // The subscriptions are kept in this controller's own bag, so capturing it strongly would form
    // a cycle and neither would be released.
    std::weak_ptr<WelcomeOnboardingController> weak = weakAs<WelcomeOnboardingController>();
    ui::reactive::willDisplayCell(sliderCollection)
        .subscribe([weak](const ShownCell& shown) {
            auto self = weak.lock();
            if (!self || self->props.welcomeRow != 0 || !welcomePageCell(shown.first)) return;
            // Brings back content that an earlier pass faded to 0, as when the first page is shown
            // again.
            fadeTo(shown.first->contentView(), 1);
            if (shown.second.row() == 0) return;
            // A later page is coming: the picture and the first page's content fade out.
            fadeTo(self->mainImageView(), 0);
            // The first page may have no cell on screen by now, hence the test.
            if (auto first = self->sliderCollection->cellForItem(foundation::IndexPath(0, 0))) fadeTo(first->contentView(), 0);
        })
        .disposed(disposeBag);
    ui::reactive::didScroll(sliderCollection)
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self || self->props.welcomeRow != 3 || self->pictureShownOnRowThree_) return;
            auto& slider = *self->sliderCollection;
            // The centre is in content coordinates. With pages 390 pt wide and an offset of 1170,
            // x is 1170 + 195 = 1365, which falls in row 3 (1170 to 1560); that row is first
            // reached at offset 975, halfway through the swipe.
            const foundation::CGPoint centre{slider.contentOffset().x + slider.bounds().width() / 2,
                                             slider.contentOffset().y + slider.bounds().height() / 2};
            auto path = slider.indexPathForItem(centre);
            if (!path || path->row() != 3) return;
            // Scroll events arrive many times per swipe; the flag lets the fade start once and is
            // not reset here.
            self->pictureShownOnRowThree_ = true;
            fadeTo(self->mainImageView(), 1);
        })
        .disposed(disposeBag);
}

std::shared_ptr<ui::CollectionViewCell> WelcomeOnboardingController::makeCell(const SliderViewModel::Item& item,
                                                                              const foundation::IndexPath& indexPath) {
    if (indexPath.row() != props.welcomeRow) return OnboardingCardSliderController::makeCell(item, indexPath);
    auto cell = sliderCollection->dequeueReusableCell(cellIdentifier, indexPath);
    auto* page = welcomePageCell(cell);
    // The pointer is used without a check from here on, so a wrong cell type stops the program at
    // this point.
    if (!page) foundation::fatalError("the welcome page's cell is no onboarding page cell");
    page->configure(*item);
    page->bind(*viewModel);
    return cell;
}

}  // namespace vevizor
