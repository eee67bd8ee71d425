/*
 * Runs a stories-style onboarding whose screen background follows a look record taken from remote
 * configuration. Initialising this unit adds a builder to the flow table; that builder passes on
 * the coordinator's router and analytics with the page list of the chosen group. While loading,
 * the controller may place an image view behind everything, and as a page is about to display it
 * either fades in that page's picture or sets a plain themed colour. The record is read again at
 * each of these points, so a change between them shows at the next read.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/ColorFactsOnboarding/ColorFactsOnboarding.hpp"

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingFlowTable.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/ABTestRecords.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Views/UIKit/RoundedView.hpp"

namespace vevizor {

std::vector<ColorFactsOnboardingItemModel> ColorFactsOnboardingItemModel::pages() {
    auto texts = storiesStandardTexts();
    // The loop counts from 0 and the animation names from 1: the first text gets "Fact1Col", the
    // second "Fact2Col".
    for (size_t i = 0; i < texts.size(); ++i) texts[i].animationName = "Fact" + std::to_string(i + 1) + "Col";
    return storiesPages<ColorFactsOnboardingItemModel>(texts);
}

const std::vector<ColorFactsOnboardingItemModel>& ColorFactsOnboardingItemModel::groupPages(const std::string& group) {
    // One holder per group, living as long as the program, so the returned reference does not
    // point at a temporary. Only "c" selects the second holder; any other string shares the one of
    // group b.
    static foundation::PerEnvironment<const std::vector<ColorFactsOnboardingItemModel>> groupB, groupC;
    auto& list = group == "c" ? groupC : groupB;
    return *list.get([] { return std::make_shared<const std::vector<ColorFactsOnboardingItemModel>>(pages()); });
}

ColorFactsOnboardingFeatureCollectionCell::ColorFactsOnboardingFeatureCollectionCell(const foundation::CGRect& frame)
    : StoriesFeatureCell(frame, layoutFor(UIScreen::deviceScreenWidth())) {
    // The page draws nothing: the illustration or the screen's colour shows through.
    roundedView->setBackgroundColor(ui::Color::clear());
}

StoriesCellLayout ColorFactsOnboardingFeatureCollectionCell::layoutFor(UIScreen::DeviceScreenWidth width) {
    return storiesTwoClassLayout(width, -8, 2);
}

ColorFactsOnboardingView::ColorFactsOnboardingView() { sliderCollection->setBackgroundColor(ui::Color::clear()); }

OnboardingTestResult ColorFactsOnboardingController::remoteLook() {
    auto service = DependencyContainer::shared().remoteConfigService();
    // There is no fallback look: a missing service stops the program here, before the pointer is
    // used below.
    if (!service) foundation::fatalError("The colour-facts onboarding has no remote configuration");
    return service->testValue<onboarding_color_facts_2_4_8>();
}

const std::shared_ptr<ui::ImageView>& ColorFactsOnboardingController::backgroundImageView() {
    // Made at the first request and kept, so the loading step and the page changes work on the
    // same view. Asking for it does not place it on screen; loadedBeforeTemplateSteps does that.
    if (!backgroundImageView_) {
        backgroundImageView_ = ui::ImageView::make();
        backgroundImageView_->contentMode = ui::ContentMode::scaleAspectFill;
        // Aspect fill may draw the picture larger than the frame; clipping cuts off what sticks
        // out.
        backgroundImageView_->setClipsToBounds(true);
    }
    return backgroundImageView_;
}

void ColorFactsOnboardingController::loadedBeforeTemplateSteps() {
    // Only the flag's presence counts: a false one installs the view too.
    if (!look().isAnimateTransition) return;
    auto& background = backgroundImageView();
    background->setFrame(view()->bounds());
    background->autoresizingMask = ui::flexibleWidth | ui::flexibleHeight;
    background->layer()->contentsGravity = "resizeAspectFill";
    // Index 0 puts the picture under the subviews already there, and those added later go above
    // it.
    view()->insertSubview(background, 0);
    backgroundInstalled_ = true;
}

ui::BarAppearance ColorFactsOnboardingController::navigationBarAppearance() const {
    ui::BarAppearance appearance;
    appearance.backgroundColor = ui::Color::clear();
    appearance.shadowColor = ui::Color::clear();
    appearance.configureWithTransparentBackground();
    return appearance;
}

void ColorFactsOnboardingController::pageWillDisplay(const std::shared_ptr<ui::CollectionViewCell>& cell, int64_t row) {
    showBackground(row);
    // The background is set for every cell; a cell of another type gives null in this cast and has
    // no animation to restart.
    if (auto page = std::dynamic_pointer_cast<StoriesAnimationCell>(cell)) page->restartAnimation();
}

ui::Color ColorFactsOnboardingController::progressColor() const {
    const auto color = look().segmentColor;
    return color ? UIColor::named(*color) : StoriesBar::fillColor();
}

void ColorFactsOnboardingController::showBackground(int64_t row) {
    const auto record = look();
    // Without a mapper there is no picture to name, so the page takes the themed colour and the
    // image view is not touched.
    if (!record.mapper) {
        view()->setBackgroundColor(UIColor::themed("onboardingBackground"));
        return;
    }
    auto& background = backgroundImageView();
    // The transition on the layer animates its change of contents, so the image set below fades in
    // over half a second instead of switching at once.
    auto fade = ui::TransitionAnimation::make("fade");
    fade->duration = 0.5;
    background->layer()->add(fade, "transition");
    background->setImage(UIImage::named(record.mapper(row)));
}

rx::Observable<OnboardingResult> makeColorFactsOnboardingModule(const StoriesFlowContext& context,
                                                                std::vector<ColorFactsOnboardingItemModel> pages,
                                                                int64_t, int64_t) {
    return makeStoriesStyleModule<ColorFactsOnboardingController, ColorFactsOnboardingViewModel, ColorFactsAnalyticsViewModelBindable>(context,
                                                                                                 std::move(pages));
}

// Initialising this constant is what adds the flow. The group letter arrives in the choice's page
// list and selects the pages, which are copied into the module.
const bool colorFactsOnboardingAdded = OnboardingFlowTable::shared().add(
    OnboardingFlowChoice::Flow::colorFacts, [](OnboardingCoordinator& coordinator, const OnboardingFlowChoice& choice) {
        return makeColorFactsOnboardingModule({coordinator.router, coordinator.analyticService},
                                              ColorFactsOnboardingItemModel::groupPages(choice.pageList));
    });

}  // namespace vevizor
