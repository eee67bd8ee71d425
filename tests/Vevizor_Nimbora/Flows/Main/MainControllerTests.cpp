/*
 * Runs the real home screen on the view model of HomeTest, in a navigation stack and, in the last
 * test, inside the tab container. A test answers the photo permission, lets time pass, then reads
 * the views or taps them by identifier and compares the list of requested navigation. The base
 * SetUp comes first because the screen is built on its view model, and the screen and the stack
 * are let go before the base TearDown drops that model.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainController.hpp"
#include "Vevizor_Nimbora/Flows/Main/MultiAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Flows/Main/SingleAssetsPreviewerView.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/NewTabBarController.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabbarCoordinator.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Permissions.hpp"
#include "Vevizor_Nimbora/Views/GradientProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Flows/Main/HomeTest.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

// The home screen in its tab's navigation stack.
class MainControllerTests : public testing::HomeTest {
protected:
    std::shared_ptr<MainController> screen;
    std::shared_ptr<ui::NavigationController> stack;

    void SetUp() override {
        HomeTest::SetUp();
        screen = std::make_shared<MainController>(viewModel);
        stack = ui::NavigationController::make(screen);
        stage.show(stack);
    }
    void TearDown() override {
        screen.reset();
        stack.reset();
        HomeTest::TearDown();
    }
    static std::string text(const std::string& identifier) {
        // A view that is missing or is no label gives the marker text, so it cannot be mistaken
        // for a label that is merely empty.
        auto label = std::dynamic_pointer_cast<ui::Label>(ui::Interaction::find(identifier));
        return label ? label->text().value_or("") : "<not on screen>";
    }
};

TEST_F(MainControllerTests, WithoutPhotoAccessTheCardReplacesTheSummaryAndTheTilesAreLocked) {
    // The summary is on screen before the answer, so its absence later comes from the denial.
    EXPECT_TRUE(ui::Interaction::find("usedStorage"));
    answer(PhotoAuthorizationStatus::denied);
    stage.advance(1);
    const auto& column = screen->mainStackView->arrangedSubviews();
    ASSERT_FALSE(column.empty());
    EXPECT_EQ(column.front(), screen->noAccessView);
    // Taken out of the view tree, not just hidden, with the card in the first place of the column.
    EXPECT_FALSE(screen->storageDescriptionStackView->superview());
    EXPECT_EQ(screen->noAccessView->layer()->opacity(), 1);
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("Please provide access to calculate your storage")));

    // Three locked pictures in each strip, one in each single tile, and no counts.
    EXPECT_TRUE(screen->similarPhotosPreviewerView->isPresented());
    EXPECT_EQ(screen->similarPhotosPreviewerView->collectionView()->numberOfItems(0), 3);
    EXPECT_TRUE(screen->livePhotosPreviwerView->isPresented());
    EXPECT_TRUE(screen->livePhotosPreviwerView->imageView->image());
    EXPECT_EQ(text("similarPhotos.size"), "Unlock");
    // The locked tile has lost its count line altogether; only "Unlock" is left in the badge.
    EXPECT_FALSE(screen->similarPhotosPreviewerView->countLabel->superview());

    navigation.clear();  // the reminders offer follows the answer
    ASSERT_TRUE(ui::Interaction::tap("openSettings"));
    ASSERT_TRUE(ui::Interaction::tap("similarPhotos"));
    stage.settle();
    // One entry from the card's button and one from the locked tile, which leads to the settings
    // instead of its grid.
    EXPECT_EQ(navigation, (std::vector<std::string>{"settings", "settings"}));
}

TEST_F(MainControllerTests, AnEmptyLibraryFoldsTheTilesAndFillsTheBarAfterItsDelay) {
    // answer() itself moves the clock by 0.1 s, half of the bar's 200 ms, so the next check still
    // finds the filled part invisible.
    answer(PhotoAuthorizationStatus::authorized);
    EXPECT_EQ(screen->progressBar->progressGradientLayer->opacity(), 0) << "the filled part waits 200 ms";
    stage.advance(5);
    EXPECT_EQ(screen->progressBar->progressGradientLayer->opacity(), 1);
    // 96 of 128 GB is 0.75, hence 75%.
    EXPECT_EQ(text("usedPercentage"), "75% used");
    EXPECT_EQ(text("usedStorage"), "96 GB used from 128 GB");
    // Two loops because the strips and the single tiles are different types, and a braced list
    // needs one type.
    for (auto tile : {screen->similarPhotosPreviewerView, screen->organizeVideoPreviwerView})
        EXPECT_FALSE(tile->isPresented());
    for (auto tile : {screen->livePhotosPreviwerView, screen->screenshotsPreviwerView}) EXPECT_FALSE(tile->isPresented());
    EXPECT_EQ(text("similarPhotos.count"), "0 photos");
    EXPECT_EQ(text("organizeVideos.count"), "0 videos");
    EXPECT_EQ(text("screenshots.size"), "0 GB");
    // Answering the permission can already have asked for navigation, so the list starts afresh
    // for the taps.
    navigation.clear();
    // A folded tile is still a tile: a tap anywhere on it, by its identifier too, opens its grid.
    for (const char* tile : {"similarPhotos", "livePhotos", "screenshots"}) {
        auto result = ui::Interaction::tap(tile);
        EXPECT_TRUE(result) << tile << ": " << result.reason;
        stage.settle();
    }
    EXPECT_EQ(navigation, (std::vector<std::string>{"similarPhotos", "livePhotos", "screenshots"}));
}

TEST_F(MainControllerTests, TheHeaderTitlesTheScreenAndItsMoreAppsPillOpensTheOtherApps) {
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("Storage")));
    ASSERT_TRUE(screen->moreAppsBadgeView->superview()) << "the badge invites the first tap";
    // On the pill's upper right corner, in front of it: the bar shows its items below what the app
    // puts on the bar itself.
    const auto badge = screen->moreAppsBadgeView->convertTo(screen->moreAppsBadgeView->bounds(), nullptr);
    // Converted to the same coordinates as the badge, since frames in different parents cannot be
    // compared directly.
    const auto pill = screen->moreAppsView->convertTo(screen->moreAppsView->bounds(), nullptr);
    EXPECT_TRUE(pill.contains({badge.midX(), badge.midY()})) << badge.description() << " " << pill.description();
    // The badge has to end less than 20 points short of the pill's right edge, or beyond it: with
    // a pill ending at 370, past 350.
    EXPECT_GT(badge.maxX(), pill.maxX() - 20);
    // An empty result means nothing lies over the badge. The message is built only when the check
    // fails, so the empty result is not dereferenced on success.
    EXPECT_FALSE(ui::Interaction::coverOf(*screen->moreAppsBadgeView)) << ui::Interaction::describe(*ui::Interaction::coverOf(*screen->moreAppsBadgeView));
    ASSERT_TRUE(ui::Interaction::tap("moreApps"));
    // The second tap shows that the pill goes on working once the badge has gone.
    ASSERT_TRUE(ui::Interaction::tap("moreApps"));
    stage.settle();
    EXPECT_EQ(navigation, (std::vector<std::string>{"crossSelling", "crossSelling"}));
    EXPECT_TRUE(foundation::UserDefaults::standard()->boolForKey("isMoreAppsButtonPressed"));
    EXPECT_FALSE(screen->moreAppsBadgeView->superview());
}

TEST_F(MainControllerTests, TheTabBarsHeightClearsTheLastRowAndEachAppearanceIsReported) {
    int views = 0;
    // Subscribed after SetUp showed the screen, yet the count at the end takes in that first
    // appearance.
    viewModel->viewObservable().subscribe([&](const rx::Unit&) { ++views; }).disposed(bag);
    const double safeBottom = screen->view()->safeAreaInsets().bottom;
    auto observer = screen->bottomInsetObserver();
    ASSERT_TRUE(observer);
    // The height sent includes the bottom safe area, and the inset set on the scroll view is what
    // remains without it: with a safe area of 34, sending 92 gives 58.
    observer->onNext(safeBottom + 58);
    EXPECT_EQ(screen->scrollView->contentInset().bottom, 58);
    // A new height replaces the old one, so the inset becomes 108 and not 58 + 108.
    observer->onNext(safeBottom + 108);
    EXPECT_EQ(screen->scrollView->contentInset().bottom, 108);
    EXPECT_EQ(screen->scrollView->contentInset().top, 0);

    // Covering the screen and uncovering it again makes it appear a second time; without animation
    // no transition has to be waited for.
    stack->push(std::make_shared<testing::NamedController>("Grid"), false);
    stage.settle();
    stack->popViewController(false);
    stage.settle();
    EXPECT_EQ(views, 2) << "the first appearance, then the return";
}

// In the tab container the contacts row, last on the screen, scrolls clear of the bar, and still does
// when the home tab comes back after another tab was shown.
TEST_F(MainControllerTests, TheLastRowScrollsClearOfTheBarAfterAnotherTabWasShown) {
    // The stack leaves the window SetUp put it in, as it is about to become one of the container's
    // tabs.
    stage.windows.front()->setRootViewController(nullptr);
    // The container measures the key window's bottom inset when it is made, as in the app.
    ui::Application::shared().reset();
    ui::Application::shared().launch();
    // Resets the application in its destructor, so that also happens when an assertion leaves the
    // test early.
    struct Relaunch {
        ~Relaunch() { ui::Application::shared().reset(); }
    } relaunch;
    // A plain controller goes up first so that there is a window to measure by the time the
    // container is made.
    auto window = stage.show(std::make_shared<ui::ViewController>());
    // The least a tab needs: an object that hands over a controller made elsewhere.
    struct Flow final : Presentable {
        std::shared_ptr<ui::ViewController> controller;
        std::shared_ptr<ui::ViewController> toPresent() const override { return controller; }
    };
    auto flow = [](std::shared_ptr<ui::ViewController> controller) {
        auto made = std::make_shared<Flow>();
        made->controller = std::move(controller);
        return made;
    };
    auto other = [&] { return flow(ui::NavigationController::make(std::make_shared<testing::NamedController>())); };
    // The home stack takes the first place; the other four tabs are stacks with an empty screen.
    TabbarCoordinator::TabFlows flows{flow(stack), other(), other(), other(), other()};
    auto tabs = NewTabBarController::make(TabBarViewModel::make(DefaultStorage::shared()),
                                          TabbarCoordinator::tabItems(flows, false, false));
    window->setRootViewController(tabs);
    stage.settle();
    // Confirms that the container measured this window's inset, which the checks below build on.
    ASSERT_EQ(tabs->initialBottomSafeArea, window->safeAreaInsets().bottom);
    ASSERT_FALSE(screen->manageContactsView->isHidden());
    auto lastRowReached = [&] {
        // Drags on until a drag no longer succeeds, with 20 as the limit so that the loop ends in
        // either case.
        for (int drag = 0; drag < 20 && ui::Interaction::scroll(*screen->scrollView, 0, 400); ++drag) stage.settle();
        return ui::Interaction::reachability(*screen->manageContactsView);
    };
    // Both rounds make the same checks and then switch to the settings tab and back, so the second
    // one sees the screen as it returns.
    for (const char* visit : {"first", "after the settings tab"}) {
        SCOPED_TRACE(visit);
        // The adjusted inset is the scroll view's own plus the safe area, so it has to equal the
        // full height of the bar: 58 + 34 = 92, for instance.
        EXPECT_EQ(screen->scrollView->adjustedContentInset().bottom, tabs->containerView->frame().height());
        auto reached = lastRowReached();
        EXPECT_TRUE(reached) << reached.reason;
        ASSERT_TRUE(ui::Interaction::tap("settings"));
        stage.settle();
        ASSERT_TRUE(ui::Interaction::tap("mainScreen"));
        stage.settle();
    }
}

}  // namespace
}  // namespace vevizor
