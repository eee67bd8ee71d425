/*
 * Drives the group c page of the secured onboarding through simulated taps and swipes, and checks
 * its layout, policy line, paging and photo-library requests. The fixture replaces the permission
 * system with a counting stub, builds a three-page view model and its controller, and shows them
 * on the stage. The stub has to be in place before the controller exists, since the first request
 * is made while its bindings are set up, and it is taken out again when the fixture dies. After an
 * action the stage's clock must be advanced before the result is read.
 */
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_234_GroupC.hpp"

#include <gtest/gtest.h>

#include "Platform/Services/SafariViewController.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/ViewModels/OnboardingSliderItem.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Views/Policy/PolicyTextView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/LineDotPageControl.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

using foundation::CGRect;
using foundation::IndexPath;
using Controller = SecuredWithAppleOnboardingController_234_GroupC;

// The page as the card-slider builder makes it for the personalised test's group c: pages four to
// six on cell B, inside the root navigation controller.
struct Page {
    Page() : Page(testing::OnboardingStage::Phone{}) {}
    explicit Page(testing::OnboardingStage::Phone phone, bool isScrollEnabled = false) : stage(phone) {
        // The permission system is global and the stub captures this fixture, so it must not stay
        // installed longer than the fixture lives. Status and answer both remain notDetermined,
        // which means one request does not settle the matter and later arrivals can still be
        // counted.
        Permissions::setSystem({
            [] { return PhotoAuthorizationStatus::notDetermined; },
            [this](std::function<void(PhotoAuthorizationStatus)> answer) {
                ++photoRequests;
                answer(PhotoAuthorizationStatus::notDetermined);
            },
            {},
            {},
            [](const std::string&, const Permissions::Parameters&) {},
        });
        using C = OnboardingSliderItem::Case;
        // Paging by scroll is passed through because it also changes the button: with it continue
        // jumps to the last page, without it continue goes one page on.
        viewModel = std::make_shared<SliderViewModel>(
            std::vector<SliderViewModel::Item>{OnboardingSliderItem::make(C::four), OnboardingSliderItem::make(C::five),
                                               OnboardingSliderItem::make(C::six)},
            3, isScrollEnabled);
        controller = std::make_shared<Controller>(
            viewModel, OnboardingSliderCellType::of<OnboardingSliderCollectionCellB>("OnboardingSliderCollectionCellB"));
        stage.show(ui::NavigationController::make(controller));
        controller->view()->layoutIfNeeded();
    }
    // Runs before the members are destroyed, so the callback that writes to photoRequests is gone
    // before the counter is.
    ~Page() { Permissions::setSystem(Permissions::deviceSystem()); }

    static CGRect inWindow(const std::shared_ptr<ui::View>& view) { return view->convertTo(view->bounds(), nullptr); }
    CGRect safeArea() const {
        auto root = controller->view();
        return root->convertTo(root->safeAreaLayoutGuide()->layoutFrame(), nullptr);
    }

    testing::OnboardingStage stage;
    // Set to 0 before the constructor's body runs, so the request made while the controller is
    // being built is counted too.
    int photoRequests = 0;
    std::shared_ptr<SliderViewModel> viewModel;
    std::shared_ptr<Controller> controller;
};

TEST(SecuredWithAppleOnboardingController, LaysThePageOutFromTheBottomUp) {
    for (double width : {375.0, 390.0}) {
        SCOPED_TRACE(width);
        // Two screen sizes with the same expected distances, so a distance that depended on the
        // width or height would show up.
        Page page({"iPhone13,2", width, width == 375 ? 667.0 : 844.0});
        auto& c = *page.controller;
        const auto safe = page.safeArea();
        const auto policy = Page::inWindow(c.policyTextView());
        const auto badge = Page::inWindow(c.secureStackView);
        const auto button = Page::inWindow(c.continueButton());
        const auto slider = Page::inWindow(c.sliderCollection);

        // The badge is hidden but keeps its place: the button is measured from it further down.
        // From the policy line up to the button there are thus 8 + 8 = 16 pt plus the badge's own
        // height.
        EXPECT_TRUE(c.secureStackView->isHidden());
        // The label need not be hidden itself; being inside the hidden stack is enough to make it
        // invisible.
        EXPECT_FALSE(ui::Interaction::isVisible(*c.secureLabel));
        EXPECT_EQ(c.secureImageView->frame().size, foundation::CGSize(20, 20));
        EXPECT_DOUBLE_EQ(policy.minX(), safe.minX() + 8);
        EXPECT_DOUBLE_EQ(policy.maxX(), safe.maxX() - 8);
        // The vertical chain starts here at the safe area's bottom. Policy line, badge, button and
        // slider each hang on the one below, so a taller policy line pushes the others up and
        // shortens the slider.
        EXPECT_DOUBLE_EQ(policy.maxY(), safe.maxY() - 8);
        EXPECT_GT(policy.height(), 0);
        EXPECT_DOUBLE_EQ(badge.maxY(), policy.minY() - 8) << "the badge sits 8 pt above the policy line";
        EXPECT_DOUBLE_EQ(badge.midX(), width / 2);
        EXPECT_DOUBLE_EQ(button.minX(), safe.minX() + 28);
        EXPECT_DOUBLE_EQ(button.maxX(), safe.maxX() - 28);
        EXPECT_DOUBLE_EQ(button.maxY(), badge.minY() - 8);
        EXPECT_GT(button.height(), 0);
        EXPECT_DOUBLE_EQ(slider.minY(), safe.minY() + 8);
        EXPECT_DOUBLE_EQ(slider.maxY(), button.minY() - 16) << "the pages end 16 pt above the button";
        // Horizontally the slider runs from edge to edge of the window, unlike the policy line and
        // the button, which are inset from the safe area.
        EXPECT_EQ(slider.minX(), 0);
        EXPECT_EQ(slider.width(), width);
        EXPECT_TRUE(c.pageControl->isHidden());
        EXPECT_EQ(c.view()->backgroundColor(), UIColor::themed("onboardingBackground"));
        EXPECT_EQ(c.continueButton()->cornerRadius, std::optional<double>(16)) << "cell B asks for 16";
        EXPECT_TRUE(ui::Interaction::reachability(*c.continueButton()));
    }
}

// The policy line: 10 pt on the first iPhone SE, 12 pt otherwise; the three titles underlined links.
TEST(SecuredWithAppleOnboardingController, StylesThePolicyLineByTheDeviceModel) {
    struct Row {
        std::string model;
        double size;
    };
    // The screen is 375 by 667 for all three models, so the font size can only come from the model
    // name and not from the dimensions.
    for (const auto& row : {Row{"iPhone8,4", 10}, Row{"iPhone12,8", 12}, Row{"iPhone13,2", 12}}) {
        SCOPED_TRACE(row.model);
        Page page({row.model, 375, 667});
        const auto& view = *page.controller->policyTextView();
        // Fatal, because the loop below dereferences the optional text.
        ASSERT_TRUE(view.attributedText());
        const auto secondary = UIColor::themed("textSecondary");
        EXPECT_EQ(view.tintColor(), secondary);
        std::vector<std::string> underlined;
        // Font and colour must hold for every run, separators included, while only the underlined
        // runs are collected for the comparison of titles.
        for (const auto& run : view.attributedText()->runs()) {
            EXPECT_EQ(run.attributes.font, ui::Font::systemFont(row.size));
            EXPECT_EQ(run.attributes.foregroundColor, std::optional(secondary));
            if (run.attributes.underlineStyle == std::optional(1)) {
                EXPECT_TRUE(run.attributes.link) << "an underline without a link";
                underlined.push_back(view.attributedText()->substring(run.range).string());
            }
        }
        EXPECT_EQ(underlined, (std::vector<std::string>{"Privacy Policy", "Terms of Use", "Subscription Terms"}));
    }
}

// Photo-library access is asked for whenever the first page becomes current, once per arrival.
TEST(SecuredWithAppleOnboardingController, AsksForThePhotoLibraryOnEachArrivalAtTheFirstPage) {
    // Scrolling is switched on so that the first page can be left and reached again by swiping.
    Page page(testing::OnboardingStage::Phone{}, true);
    auto& c = *page.controller;
    EXPECT_EQ(page.photoRequests, 1) << "the first page is current when the bindings are made";

    // Each step gives an action, the row expected afterwards and the total number of requests so
    // far, not the requests of that step alone.
    struct Step {
        const char* what;
        std::function<void()> act;
        int64_t page;
        int requests;
    };
    // The steps build on one another and cannot be reordered. The count starts at 1, stays 1 on
    // leaving, becomes 2 on the way back, and stays 2 when row 0 is set again or swiped against
    // its edge, because nothing new was arrived at. Continue then goes from row 0 straight to row
    // 2.
    const std::vector<Step> steps{
        {"swipe left", [&] { ASSERT_TRUE(ui::Interaction::swipe(*c.sliderCollection, -200, 0)); }, 1, 1},
        {"swipe right, back to the first page", [&] { ASSERT_TRUE(ui::Interaction::swipe(*c.sliderCollection, 200, 0)); }, 0, 2},
        {"the first page once more", [&] { page.viewModel->currentItemIndex.accept(IndexPath(0, 0)); }, 0, 2},
        {"swipe right on the first page", [&] { ASSERT_TRUE(ui::Interaction::swipe(*c.sliderCollection, 200, 0)); }, 0, 2},
        {"continue jumps to the last page", [&] { ASSERT_TRUE(ui::Interaction::tap(*c.continueButton())); }, 2, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // A fatal assertion inside a step only leaves that step's function; the checks below still
        // run and report the state it left.
        step.act();
        // Continue lands after this delay, and the other steps are given the same time so that a
        // late move or request would be noticed.
        page.stage.advance(SliderViewModel::moveDelay);
        EXPECT_EQ(page.viewModel->currentItemIndex.value().row(), step.page);
        EXPECT_EQ(c.pageControl->currentPage(), step.page) << "the page control mirrors the page";
        EXPECT_EQ(page.photoRequests, step.requests);
    }
}

TEST(SecuredWithAppleOnboardingController, SwipesMoveNothingWhenPagingIsByContinueOnly) {
    Page page;
    auto& c = *page.controller;
    EXPECT_FALSE(c.sliderCollection->isScrollEnabled());
    // The assertion says that the gesture could be performed, not that it moved anything; the
    // unchanged page is checked after the delay.
    ASSERT_TRUE(ui::Interaction::swipe(*c.sliderCollection, -200, 0));
    page.stage.advance(SliderViewModel::moveDelay);
    // The page control is hidden on this page but still follows the current index, so it can be
    // used to read it.
    EXPECT_EQ(c.pageControl->currentPage(), 0);
    ASSERT_TRUE(ui::Interaction::tap(*c.continueButton()));
    page.stage.advance(SliderViewModel::moveDelay);
    // One page on, not the jump to row 2 that the same tap makes when scrolling is enabled.
    EXPECT_EQ(c.pageControl->currentPage(), 1);
    // One full width of offset puts the second card in view, so the strip itself has moved and not
    // just the index.
    EXPECT_DOUBLE_EQ(c.sliderCollection->contentOffset().x, c.sliderCollection->bounds().width())
        << "the strip shows the second card";
}

// A policy link opens in the app over the onboarding; the system browser is never asked.
TEST(SecuredWithAppleOnboardingController, TappingAPolicyLinkOpensItsPageInTheApp) {
    Page page;
    // The application object is shared, so it may already hold addresses from elsewhere; comparing
    // with the earlier count avoids relying on an empty list.
    const auto opened = ui::Application::shared().openedURLs().size();
    ASSERT_TRUE(ui::Interaction::tapLink(*page.controller->policyTextView(), "Terms of Use"));
    // The web page is presented over the onboarding, so the stage has to settle before the top
    // controller is looked up.
    page.stage.settle();
    auto web = std::dynamic_pointer_cast<sdk::SafariViewController>(ui::Interaction::topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url().absoluteString(), "https://halvren.example/vevizor/tos.html");
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened);
    EXPECT_EQ(page.viewModel->currentItemIndex.value().row(), 0);
    // The range covers the seven letters of \"Privacy\"; the view must drop it again and keep a
    // length of 0.
    page.controller->policyTextView()->setSelectedRange({0, 7});
    EXPECT_EQ(page.controller->policyTextView()->selectedRange().length, 0) << "the line never keeps a selection";
}

// A reused card shows only the media of its new page.
TEST(OnboardingSliderCollectionCellB, AReusedCardDropsTheMediaItsNewPageDoesNotName) {
    testing::OnboardingStage stage;
    auto cell = std::make_shared<OnboardingSliderCollectionCellB>(CGRect(0, 0, 390, 600));
    cell->setupView();
    using C = OnboardingSliderItem::Case;
    // Page one comes first because it shows the animation, which gives the next configure
    // something to take away.
    cell->configure(OnboardingSliderItem(C::one));
    EXPECT_FALSE(cell->animationView->isHidden());
    EXPECT_TRUE(cell->imageView->isHidden());
    // The same cell now gets a page with an image, so the animation must be hidden and the image
    // shown in one call; neither may keep its state from page one.
    cell->configure(OnboardingSliderItem(C::four));
    EXPECT_TRUE(cell->animationView->isHidden());
    EXPECT_FALSE(cell->imageView->isHidden());
    EXPECT_FALSE(cell->videoView->isHidden()) << "the empty clip stays in the media stack";
    EXPECT_EQ(cell->title->attributedText()->string(), "Clean Up");
}

}  // namespace
}  // namespace vevizor
