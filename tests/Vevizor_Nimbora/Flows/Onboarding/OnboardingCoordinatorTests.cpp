#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingCoordinator.hpp"

#include <gtest/gtest.h>

#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Factories/ModuleFactoryImp.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SecuredWithAppleOnboarding/SecuredWithAppleOnboardingController_236_GroupC.hpp"
#include "Vevizor_Nimbora/Views/SegmentedProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Vevizor_Nimbora/Flows/Onboarding/OnboardingStage.hpp"

namespace vevizor {
namespace {

// A first launch: the splash as the only screen of the root navigation, the coordinator over it,
// remote values set by the test before `start`.
struct FirstLaunch {
    FirstLaunch() {
        // The personalised group c's page asks for the photo library on its first page.
        stage.device.device().update(
            [](device::DeviceSettings& settings) { settings.prompts.setDefault(device::PromptKind::photoAuthorization, "deny"); });
        stage.show(navigation);
        coordinator = std::make_shared<OnboardingCoordinator>(
            RouterImp::make(navigation), std::make_shared<CoordinatorFactory>(), std::make_shared<ModuleFactoryImp>());
        coordinator->flows = &table;
    }
    void start() {
        coordinator->start().subscribe([this](const OnboardingResult&) { ++results; }).disposed(bag);
        testing::OnboardingStage::settle();
    }
    std::shared_ptr<OnboardingCardSliderController> page() const {
        return std::dynamic_pointer_cast<OnboardingCardSliderController>(navigation->viewControllers().back());
    }
    void continueAndLand() {
        ASSERT_TRUE(ui::Interaction::tap(*page()->continueButton()));
        stage.advance(0.1);
    }

    testing::OnboardingStage stage;
    foundation::LogCapture console{foundation::LogChannel::debugConsole};
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make(std::make_shared<ui::ViewController>());
    OnboardingFlowTable table;
    std::shared_ptr<OnboardingCoordinator> coordinator;
    int results = 0;
    rx::DisposeBag bag;
};

// The chosen card slider replaces the splash, shows a segment per page in the navigation bar, steps
// the bar with each continue and ends once, 100 ms after continue on its last page.
TEST(OnboardingCoordinatorTests, TheChosenCardSliderIsTheOnlyScreenAndEndsOnce) {
    FirstLaunch launch;
    launch.stage.remote->active["onboarding_screens_test"] = "onboarding_less_2_4_3";
    launch.stage.remote->active["onboarding_less_2_4_3"] = "c";
    launch.start();

    ASSERT_EQ(launch.navigation->viewControllers().size(), 1u) << "no way back to the splash";
    auto page = std::dynamic_pointer_cast<SecuredWithAppleOnboardingController_236_GroupC>(launch.page());
    ASSERT_TRUE(page);
    EXPECT_FALSE(launch.navigation->isNavigationBarHidden());
    auto& bar = *page->segmentedProgressBar();
    EXPECT_EQ(bar.superview().get(), launch.navigation->navigationBar().get());
    EXPECT_EQ(bar.segments().size(), 3u);
    EXPECT_TRUE(bar.isRunning());

    launch.continueAndLand();
    EXPECT_EQ(bar.currentIndex(), 1);
    EXPECT_NEAR(bar.segments()[0]->frame().width(), bar.segmentMaxWidth(), 0.01);
    EXPECT_LT(bar.segments()[1]->frame().width(), bar.segmentMaxWidth() / 2);
    launch.continueAndLand();
    EXPECT_EQ(bar.currentIndex(), 2);
    ASSERT_TRUE(ui::Interaction::tap(*page->continueButton()));
    launch.stage.advance(0.09);
    EXPECT_EQ(launch.results, 0);
    launch.stage.advance(0.01);
    EXPECT_EQ(launch.results, 1);
    launch.continueAndLand();
    EXPECT_EQ(launch.results, 1) << "the flow ends once";
}

// The page controller each card-slider number builds; the welcome screen alone keeps the navigation
// bar hidden.
TEST(OnboardingCoordinatorTests, EachLayoutNumberBuildsItsPageController) {
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "WelcomeOnboardingController"},
        {1, "SecuredWithAppleOnboardingController"},
        {2, "SignInWithAppleOnboardingController"},
        {3, "SignInWithAppleOnboardingController"},
        {4, "SecuredWithAppleOnboardingController_234_GroupC"},
        {5, "SecuredWithAppleOnboardingController_236_GroupB"},
        {6, "SecuredWithAppleOnboardingController_236_GroupC"},
        {42, "SecuredWithAppleOnboardingController_236_GroupC"},
    };
    for (const auto& [layout, controller] : cases) {
        SCOPED_TRACE(layout);
        FirstLaunch launch;
        launch.coordinator->makeOnboardingFlow(
            {OnboardingFlowChoice::Flow::cardSlider, {"four", "five", "six"}, "OnboardingSliderCollectionCellB", layout, {}});
        ASSERT_TRUE(launch.page());
        EXPECT_EQ(launch.page()->className(), controller);
        launch.stage.advance(1);
        EXPECT_EQ(launch.navigation->isNavigationBarHidden(), layout == 0);
    }
}

// A stories-style flow runs the builder its own files added, with the choice; until one is added,
// the card slider's pages four to six stand in, and the log says which flow is missing.
TEST(OnboardingCoordinatorTests, StoriesStyleFlowsComeFromTheTableOrFallBackToTheCardSlider) {
    {
        FirstLaunch launch;
        launch.start();
        auto page = launch.page();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), "SecuredWithAppleOnboardingController_236_GroupC");
        EXPECT_EQ(page->viewModel->pages.size(), 3u);
        EXPECT_EQ(page->viewModel->pages[0]->analyticTitle(), "one_onboarding");
        EXPECT_EQ(page->sliderCollectionCellType.name, "OnboardingSliderCollectionCellB");
        const auto lines = launch.console.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("The stories onboarding is not in this build") != std::string::npos;
        }));
    }
    {
        FirstLaunch launch;
        launch.stage.remote->active["onboarding_screens_test"] = "onboarding_overheating_2_4_7";
        launch.stage.remote->active["onboarding_overheating_2_4_7"] = "b";
        std::vector<std::string> built;
        rx::PublishSubject<OnboardingResult> ended;
        launch.table.add(OnboardingFlowChoice::Flow::overheating,
                         [&](OnboardingCoordinator& coordinator, const OnboardingFlowChoice& choice) {
                             EXPECT_EQ(&coordinator, launch.coordinator.get());
                             built.push_back(choice.pageList);
                             return ended.asObservable();
                         });
        launch.start();
        EXPECT_EQ(built, std::vector<std::string>{"overheating_B"});
        ended.onNext(OnboardingResult::dismiss);
        EXPECT_EQ(launch.results, 1);
    }
}

}  // namespace
}  // namespace vevizor
