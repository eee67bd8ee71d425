/*
 * Shows the card slider inside a navigation controller on a simulated phone, with the page cell
 * class chosen by each test. One test measures the laid-out frames in window coordinates for two
 * phone sizes, together with the default button look. The other swaps in a cell that logs its
 * calls, moves the view model to the next page and reads the order of configure and play from the
 * log.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Controller/OnboardingCardSliderController.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;

// A page cell that records what the screen asks of it.
class RecordingCell final : public BaseCollectionCell, public OnboardingSliderCollectionCellProtocol {
public:
    using BaseCollectionCell::BaseCollectionCell;
    // Shared by all instances, because the screen creates the cells itself and the test holds none
    // of them. It outlives a test, so it has to be cleared before use.
    static inline std::vector<std::string> log;
    std::string page;
    // Keeps the title so that a later play entry can name its page; an item without a title is
    // logged with an empty name.
    void configure(const CardSliderItemPresentable& item) override {
        page = item.title() ? item.title()->string() : "";
        log.push_back("configure " + page);
    }
    void playAnimation() override { log.push_back("play " + page); }
};

// Builds the view model, controller and window in one go and lays them out, so frames can be read
// straight after construction. Template arguments of a constructor can't be written at the call,
// so callers pass a typed null pointer from which the cell class is deduced.
struct Screen {
    template <class Cell>
    Screen(testing::OnboardingStage::Phone phone, OnboardingSliderCellType type, Cell*) : stage(phone) {
        using C = OnboardingSliderItem::Case;
        viewModel = std::make_shared<SliderViewModel>(
            std::vector<SliderViewModel::Item>{OnboardingSliderItem::make(C::one), OnboardingSliderItem::make(C::two)}, 2,
            false);
        controller = std::make_shared<OnboardingCardSliderController>(viewModel, std::move(type));
        stage.show(ui::NavigationController::make(controller));
        controller->view()->layoutIfNeeded();
    }
    // A null target converts to window coordinates, which makes frames of views with different
    // parents comparable.
    static CGRect inWindow(const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), nullptr); }

    // Declared first, so it is set up for the given phone before the controller is created and is
    // destroyed after it.
    testing::OnboardingStage stage;
    std::shared_ptr<SliderViewModel> viewModel;
    std::shared_ptr<OnboardingCardSliderController> controller;
};

TEST(OnboardingCardSliderController, LaysOutTheCardSliderAndItsDefaultButton) {
    struct Row {
        double width, height, animationInset;
    };
    // The animation's side inset depends on the phone: at 375 wide it spans the full width, at 390
    // it runs from 8 to 382.
    for (const auto& row : {Row{375, 667, 0}, Row{390, 844, 8}}) {
        SCOPED_TRACE(row.width);
        Screen screen({"iPhone13,2", row.width, row.height},
                      OnboardingSliderCellType::of<OnboardingSliderCollectionCellA>("OnboardingSliderCollectionCellA"),
                      static_cast<OnboardingSliderCollectionCellA*>(nullptr));
        auto& c = *screen.controller;
        auto root = c.view();
        const auto safe = root->convertTo(root->safeAreaLayoutGuide()->layoutFrame(), nullptr);
        const auto policy = Screen::inWindow(c.policyTextView());
        const auto button = Screen::inWindow(c.continueButton());
        const auto animation = Screen::inWindow(c.animationView);
        const auto slider = Screen::inWindow(c.sliderCollection);
        // The policy's own y and height are fed back in, so this line tests only the horizontal
        // placement: 16 on each side, hence 32 off the width.
        EXPECT_EQ(policy, CGRect(safe.minX() + 16, policy.minY(), safe.width() - 32, policy.height()));
        EXPECT_DOUBLE_EQ(policy.maxY(), safe.maxY() - 16);
        EXPECT_DOUBLE_EQ(animation.minX(), row.animationInset);
        EXPECT_DOUBLE_EQ(animation.maxX(), row.width - row.animationInset);
        // The animation and the button both end 20 below the policy's top edge, so they overlap
        // its frame on purpose.
        EXPECT_DOUBLE_EQ(animation.maxY(), policy.minY() + 20);
        EXPECT_DOUBLE_EQ(button.minX(), safe.minX() + 28);
        EXPECT_DOUBLE_EQ(button.maxX(), safe.maxX() - 28);
        EXPECT_DOUBLE_EQ(button.maxY(), policy.minY() + 20);
        EXPECT_DOUBLE_EQ(slider.minY(), safe.minY() + 8);
        // The slider reaches 28 below the button's top edge, so the two frames overlap as well.
        EXPECT_DOUBLE_EQ(slider.maxY(), button.minY() + 28);
        EXPECT_TRUE(c.pageControl->isHidden());
        EXPECT_EQ(c.animationView->alpha(), 0);

        // A cell class that asks for nothing: white "Continue" over the blue-to-purple capsule.
        const auto& accent = *c.continueButton();
        EXPECT_EQ(accent.title(), std::optional<std::string>("Continue"));
        EXPECT_EQ(accent.titleColor(), std::optional(UIColor::named("white")));
        EXPECT_EQ(accent.topGradientColor(), std::optional(UIColor::named("lightishBlueTwo")));
        EXPECT_EQ(accent.bottomGradientColor(), std::optional(UIColor::named("purpleishBlue")));
        // With no explicit radius set, the layer's radius must come from the laid-out height, half
        // of it, which gives the capsule shape.
        EXPECT_EQ(accent.cornerRadius, std::nullopt);
        EXPECT_DOUBLE_EQ(accent.layer()->cornerRadius(), button.height() / 2);
    }
}

// The first page's cell plays when it first shows, a later page's when the screen scrolls to it.
TEST(OnboardingCardSliderController, StartsThePageAnimations) {
    // Must precede the construction of the screen, which already configures and plays the first
    // page.
    RecordingCell::log.clear();
    OnboardingSliderCellType type;
    type.name = "RecordingCell";
    type.make = [](const CGRect& frame) { return std::make_shared<RecordingCell>(frame); };
    Screen screen({}, type, static_cast<RecordingCell*>(nullptr));
    const std::string first = "Use smart Cleaning in one tap", second = "Compress large videos in seconds";
    ASSERT_FALSE(RecordingCell::log.empty());
    EXPECT_EQ(RecordingCell::log[0], "configure " + first);
    EXPECT_EQ(RecordingCell::log[1], "play " + first);
    // The strip runs 28 pt over the button, its centre included: the move comes from the view model.
    screen.viewModel->sliderInput.continueTap.onNext({});
    // The move happens only after the view model's delay, so the clock has to pass it before the
    // log is read.
    screen.stage.advance(SliderViewModel::moveDelay);
    EXPECT_EQ(RecordingCell::log.back(), "play " + second);
    // Scrolling away must not start the first page's animation again.
    EXPECT_EQ(std::count(RecordingCell::log.begin(), RecordingCell::log.end(), "play " + first), 1)
        << "the first page plays once";
    // Page indexes start at zero, so 1 is the second page.
    EXPECT_EQ(screen.controller->pageControl->currentPage(), 1);
}

}  // namespace
}  // namespace vevizor
