#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Render/ViewRenderer.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationProvider.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationsCoordinator.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/AnimationSheets.hpp"
#include "tests/Vevizor_Nimbora/Flows/Animations/AnimationStage.hpp"

namespace vevizor {
namespace {

namespace fs = std::filesystem;
using ui::Interaction;

std::string event(const std::string& name, const std::string& screen) {
    return name + " {\"screen_name\":\"" + screen + "\"}";
}

class AnimationsCoordinatorTests : public ::testing::Test {
protected:
    testing::AnimationStage stage;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<AnimationsCoordinator> coordinator;
    bool ended = false;
    rx::DisposeBag bag;

    void SetUp() override {
        stage.start();
        ui::MessagePresenter::shared().reset();
        // Dream is downloaded already, so its preview needs no network.
        testing::AnimationStage::cache(Animation::dream);
        navigation = ui::NavigationController::make(std::make_shared<testing::NamedController>("ExtraToolsController"));
        stage.show(navigation);
    }
    void TearDown() override { ui::MessagePresenter::shared().reset(); }

    void open() {
        coordinator = std::make_shared<AnimationsCoordinator>(RouterImp::make(navigation));
        coordinator->start().subscribe([this](const rx::Unit&) { ended = true; }).disposed(bag);
        stage.advance(1);
    }
    static std::string currentMessage() {
        auto view = ui::MessagePresenter::shared().current();
        return view ? view->className() : std::string();
    }
    static std::string top() {
        auto controller = Interaction::topViewController();
        return controller ? controller->className() : std::string();
    }
    void tap(const std::string& identifier) {
        auto result = Interaction::tap(identifier);
        ASSERT_TRUE(result) << identifier << ": " << result.reason;
        stage.advance(1);
    }
    void tapText(const std::string& text) {
        auto result = Interaction::tapText(text);
        ASSERT_TRUE(result) << text << ": " << result.reason;
        stage.advance(1);
    }
    // The lines of the screen a screen reader would read as an image's name: a picture not hidden
    // from it, or a control that shows only an image and has no label.
    static std::vector<std::string> imageNamesReadOut() {
        std::vector<std::string> lines;
        std::istringstream outline(Interaction::outline());
        for (std::string line; std::getline(outline, line);)
            if (line.find("image \"") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

// The welcome sheet comes 300 ms after the first opening, once: not on a later appearance, not on a later visit.
TEST_F(AnimationsCoordinatorTests, TheWelcomeSheetComesOnce) {
    coordinator = std::make_shared<AnimationsCoordinator>(RouterImp::make(navigation));
    coordinator->start().subscribe([](const rx::Unit&) {}).disposed(bag);
    stage.advance(0.2);
    EXPECT_EQ(currentMessage(), "");
    stage.advance(0.2);
    EXPECT_EQ(currentMessage(), "WelcomeToAnimationsView");
    EXPECT_TRUE(DefaultStorage::shared()->isWelcomeToAnimationsViewShown());
    tapText("OK");
    EXPECT_EQ(currentMessage(), "");
    // The gallery appears again (a screen pushed over it and popped).
    navigation->push(std::make_shared<testing::NamedController>(), false);
    navigation->popViewController(false);
    stage.advance(1);
    EXPECT_EQ(currentMessage(), "") << "no second welcome in this visit";
    auto events = stage.loggedEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), event("animations_first_screen_view", "animations_first_screen")), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), event("animations_first_screen_ok_tap", "animations_first_screen")), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), event("animations_screen_view", "animations_screen")), 2);

    navigation->popToRoot(false);
    stage.advance(1);
    coordinator.reset();
    open();
    EXPECT_EQ(top(), "AnimationsController");
    EXPECT_EQ(currentMessage(), "") << "a later visit shows no welcome";
}

// Every screen and sheet of the flow reads its controls by what they do and keeps its pictures to
// itself; the gallery's cells read as the animation's name, the saved one as selected.
TEST_F(AnimationsCoordinatorTests, NoScreenReadsOutAnImagesName) {
    open();
    EXPECT_EQ(currentMessage(), "WelcomeToAnimationsView");
    EXPECT_EQ(imageNamesReadOut(), std::vector<std::string>{}) << "welcome";
    tapText("OK");
    tap("animations.cell.dream");
    EXPECT_EQ(imageNamesReadOut(), std::vector<std::string>{}) << "preview";
    tap("animations.preview.set");
    for (int page = 1; page <= 6; ++page) {
        EXPECT_EQ(imageNamesReadOut(), std::vector<std::string>{}) << "tutorial page " << page;
        if (page < 6) tap("animations.tutorial.next");
    }
    tap("animations.tutorial.next");
    EXPECT_EQ(currentMessage(), "OpenShortcutsAppView");
    EXPECT_EQ(imageNamesReadOut(), std::vector<std::string>{}) << "shortcuts sheet";
    tapText("Close");
    EXPECT_EQ(imageNamesReadOut(), std::vector<std::string>{}) << "gallery";
    auto dream = Interaction::find("animations.cell.dream");
    auto corn = Interaction::find("animations.cell.corn");
    ASSERT_TRUE(dream && corn);
    EXPECT_EQ(dream->accessibilityLabel, std::optional<std::string>("Dream"));
    EXPECT_EQ(dream->accessibilityValue, std::optional<std::string>("selected"));
    EXPECT_EQ(corn->accessibilityLabel, std::optional<std::string>("Corn"));
    EXPECT_EQ(corn->accessibilityValue, std::nullopt);
}

// Closing the tutorial goes back to the preview and saves nothing; skipping it saves the animation,
// marks it, closes preview and tutorial together and then offers the shortcuts app.
TEST_F(AnimationsCoordinatorTests, TheTutorialDecidesWhetherTheAnimationIsSet) {
    DefaultStorage::shared()->setIsWelcomeToAnimationsViewShown(true);
    open();
    tap("animations.cell.dream");
    EXPECT_EQ(top(), "AnimationPreviewController");
    tap("animations.preview.set");
    EXPECT_EQ(top(), "AnimationTutorialController");
    tap("animations.tutorial.close");
    EXPECT_EQ(top(), "AnimationPreviewController");
    EXPECT_FALSE(AnimationProvider::shared()->loadSelectedAnimation());
    const auto closing = stage.loggedEvents();
    ASSERT_FALSE(closing.empty());
    EXPECT_EQ(closing.back(), event("back_tap", "animation_guide_page1")) << "the close button names the page it left";

    sdk::ServiceLog::shared().clear();
    tap("animations.preview.set");
    tap("animations.tutorial.next");
    tap("animations.tutorial.next");
    tap("animations.tutorial.skip");
    EXPECT_EQ(top(), "AnimationsController");
    EXPECT_EQ(AnimationProvider::shared()->loadSelectedAnimation(), Animation::dream);
    EXPECT_TRUE(Interaction::find("animations.cell.selected")) << "the saved animation is marked";
    EXPECT_EQ(currentMessage(), "OpenShortcutsAppView");
    // Its band plays the shortcut tiles once, whole, and still shows them once the run is over.
    auto sheet = std::dynamic_pointer_cast<OpenShortcutsAppView>(ui::MessagePresenter::shared().current());
    ASSERT_TRUE(sheet && sheet->animationView->animation());
    EXPECT_EQ(sheet->animationView->animation()->name(), "openshortchuts");
    EXPECT_EQ(sheet->animationView->contentMode, ui::ContentMode::scaleAspectFit);
    EXPECT_DOUBLE_EQ(sheet->animationView->frame().height(), 120);
    stage.advance(3);
    EXPECT_FALSE(sheet->animationView->isAnimationPlaying());
    const auto band = render::renderView(*sheet->animationView, 1).image();
    size_t drawn = 0;
    for (size_t i = 3; i < band.rgba.size(); i += 4) drawn += band.rgba[i] > 0;
    EXPECT_GT(drawn, band.rgba.size() / 4 / 20) << "an empty band";
    // The device cannot open the shortcuts app: the sheet goes, nothing more is logged.
    tapText("Open Shortcuts");
    EXPECT_EQ(currentMessage(), "");
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{
                                        event("set_animation_tap", "animation_preview"),
                                        event("animation_guide_page1_view", "animation_guide_page1"),
                                        event("animation_guide_page2_view", "animation_guide_page2"),
                                        event("next_tap", "animation_guide_page1"),
                                        event("animation_guide_page3_view", "animation_guide_page3"),
                                        event("next_tap", "animation_guide_page2"),
                                        event("skip_tap", "animation_guide_page3"),
                                        event("animation_setted_view", "animation_setted"),
                                    }));
}

// The tutorial's page dots: small, 8 apart, no outline, with Skip inside them at their right end,
// where a person still reaches it and the screen reader lists it.
TEST_F(AnimationsCoordinatorTests, TheTutorialsSkipSitsInsideItsPageDots) {
    DefaultStorage::shared()->setIsWelcomeToAnimationsViewShown(true);
    open();
    tap("animations.cell.dream");
    tap("animations.preview.set");
    auto tutorial = std::dynamic_pointer_cast<AnimationTutorialController>(Interaction::topViewController());
    ASSERT_TRUE(tutorial);
    const auto& dots = *tutorial->pageControl;
    EXPECT_EQ(dots.indicatorSize, (foundation::CGSize{4, 4}));
    EXPECT_EQ(dots.indicatorSpacing, 8);
    EXPECT_EQ(dots.indicatorCornerRadius, std::optional<double>(8));
    EXPECT_EQ(dots.indicatorBorderWidth, 0);
    ASSERT_EQ(tutorial->skipButton->superview().get(), tutorial->pageControl.get());
    const auto skip = tutorial->skipButton->frame();
    EXPECT_DOUBLE_EQ(skip.minY(), 0);
    EXPECT_DOUBLE_EQ(skip.maxY(), dots.bounds().height());
    EXPECT_DOUBLE_EQ(skip.maxX(), dots.bounds().width() - 16);
    EXPECT_NE(Interaction::outline().find("#animations.tutorial.skip"), std::string::npos) << Interaction::outline();
    tap("animations.tutorial.skip");
    EXPECT_EQ(top(), "AnimationsController");
}

// Closing the preview leaves the saved choice as it was; leaving the gallery ends the flow.
TEST_F(AnimationsCoordinatorTests, ClosingThePreviewKeepsTheChoice) {
    DefaultStorage::shared()->setIsWelcomeToAnimationsViewShown(true);
    AnimationProvider::shared()->save(Animation::corn);
    open();
    tap("animations.cell.dream");
    tap("animations.preview.close");
    EXPECT_EQ(top(), "AnimationsController");
    EXPECT_EQ(AnimationProvider::shared()->loadSelectedAnimation(), Animation::corn);
    EXPECT_FALSE(ended);
    navigation->popViewController(false);
    stage.advance(1);
    EXPECT_TRUE(ended);
}

// A download that fails raises the error pop-up over the preview; its OK closes both.
TEST_F(AnimationsCoordinatorTests, AFailedDownloadEndsInThePopUp) {
    DefaultStorage::shared()->setIsWelcomeToAnimationsViewShown(true);
    open();
    sdk::ServiceLog::shared().clear();
    tap("animations.cell.space");  // the storage has no Space
    ASSERT_TRUE(stage.waitFor([] { return currentMessage() == "AnimationDownloadErrorView"; }));
    stage.advance(1);
    EXPECT_EQ(top(), "AnimationPreviewController");
    EXPECT_FALSE(Interaction::find("animations.preview.loader")) << "the loader stops";
    EXPECT_FALSE(Interaction::tap("animations.preview.set")) << "no video, no set button";
    tapText("OK");
    EXPECT_EQ(currentMessage(), "");
    EXPECT_EQ(top(), "AnimationsController");
    EXPECT_FALSE(hasCachedVideo(Animation::space));
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{
                                        R"(animation_tap {"name":"Space","screen_name":"animations_screen"})",
                                        event("animation_preview_view", "animation_preview"),
                                        event("battery_charging_animation_error_view", "animation_preview"),
                                        event("battery_charging_animation_error_ok_tap", "animation_preview"),
                                    }));
}

}  // namespace
}  // namespace vevizor
