#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Services/AdMediation.hpp"
#include "Platform/Services/Amplitude.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/AssetCatalog.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinStorage.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/NewTabBarController.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabbarCoordinator.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using testing::NamedController;

// A tab root that records the covered height it is told.
class InsetScreen final : public NamedController, public TabBarBottomInsetObservable {
public:
    InsetScreen() : NamedController("MainController") {}
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return insets.asObserver(); }
    rx::ReplaySubject<double> insets{8};
};

// The vault grid as the PIN gate sees it.
class VaultScreen final : public NamedController, public PinGatedScreen {
public:
    VaultScreen() : NamedController("SecretStorageController") {}
    std::shared_ptr<ui::Layer> gridLayer() const override { return grid->layer(); }
    std::shared_ptr<ui::View> grid = ui::View::make();
};

std::shared_ptr<Presentable> stackWith(std::shared_ptr<ui::ViewController> root) {
    auto navigation = ui::NavigationController::make(std::move(root));
    struct Stack final : Presentable {
        std::shared_ptr<ui::ViewController> controller;
        std::shared_ptr<ui::ViewController> toPresent() const override { return controller; }
    };
    auto stack = std::make_shared<Stack>();
    stack->controller = navigation;
    return stack;
}

class TabbarTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<InsetScreen> home = std::make_shared<InsetScreen>();
    std::shared_ptr<VaultScreen> vault = std::make_shared<VaultScreen>();
    TabbarCoordinator::TabFlows flows{stackWith(home), stackWith(std::make_shared<NamedController>()),
                                      stackWith(vault), stackWith(std::make_shared<NamedController>()),
                                      stackWith(std::make_shared<NamedController>("SettingsController"))};
    void TearDown() override { ui::AssetCatalog::setMain(nullptr); }

    std::shared_ptr<NewTabBarController> show(bool withEmail = false) {
        auto controller = NewTabBarController::make(TabBarViewModel::make(DefaultStorage::shared()),
                                                    TabbarCoordinator::tabItems(flows, withEmail, false));
        stage.show(controller);
        return controller;
    }
};

TEST_F(TabbarTests, LayoutWithAndWithoutTheEmailTab) {
    struct Case {
        bool withEmail;
        std::vector<std::string> identifiers, titles, analytics;
        std::vector<bool> redDots;
    };
    const std::vector<Case> cases = {
        {false,
         {"mainScreen", "swipePhotos", "extraTools", "settings"},
         {"Home", "Swipe Photos", "Extra tools", "Settings"},
         {"main", "swipe_main", "extra_tools", "settings"},
         {false, true, false, false}},
        {true,
         {"mainScreen", "emailVevizor", "swipePhotos", "extraTools", "settings"},
         {"Home", "Email Vevizor", "Swipe Photos", "Extra tools", "Settings"},
         {"main", "email_main", "swipe_main", "extra_tools", "settings"},
         {false, true, false, false, false}},
    };
    const std::map<std::string, std::vector<std::string>> imagesOf = {
        {"mainScreen", {"icon24PxTabHomeDefault", "icon24PxTabHomeActive"}},
        {"emailVevizor", {"icon24PxEmailIconDefault", "icon24PxEmailIconActive", "icon24PxEmailIconReddot"}},
        {"swipePhotos", {"icon24PxSwipeIconDefault", "icon24PxSwipeIconActive", "icon24PxSwipeIconRedDot"}},
        {"extraTools", {"icon24PxWidgetTabDefault", "icon24PxWidgetTabActive"}},
        {"settings", {"icon24PxTabSettingsDefault", "icon24PxTabSettingsActive"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withEmail ? "five tabs" : "four tabs");
        auto items = TabbarCoordinator::tabItems(flows, c.withEmail, false);
        ASSERT_EQ(items.size(), c.identifiers.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->index, static_cast<int64_t>(i));
            EXPECT_EQ(items[i]->accessibilityIdentifier, c.identifiers[i]);
            EXPECT_EQ(items[i]->title, c.titles[i]);
            EXPECT_EQ(items[i]->analyticTitle, c.analytics[i]);
            EXPECT_EQ(items[i]->highlightedImage != nullptr, c.redDots[i]) << c.identifiers[i];
            const auto& images = imagesOf.at(c.identifiers[i]);
            EXPECT_EQ(items[i]->image->assetName(), images[0]);
            EXPECT_EQ(items[i]->selectedImage->assetName(), images[1]);
            if (items[i]->highlightedImage) EXPECT_EQ(items[i]->highlightedImage->assetName(), images[2]);
            for (const auto& image : {items[i]->image, items[i]->selectedImage, items[i]->highlightedImage})
                if (image) EXPECT_EQ(image->renderingMode(), ui::ImageRenderingMode::alwaysOriginal) << image->assetName();
        }
    }
    EXPECT_EQ(TabbarCoordinator::tabItems(flows, false, true)[1]->highlightedImage, nullptr);
}

// The swipe and extra-tools titles come from keys of their own per layout, whose English texts are
// equal: a table that tells them apart shows which each layout reads. Plain texts are read once per
// run, so the table is in place before any is read, in a process of its own.
TEST_F(TabbarTests, EachLayoutTitlesItsTabsByItsOwnKeys) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto titles = [this] {
        nimbora::testing::TemporaryDirectory folder;
        std::filesystem::create_directories(folder / "en.lproj");
        std::ofstream(folder / "en.lproj/Localizable.strings") << "\"newMain.tabBar.swipePhotos\" = \"Swipe 5\";\n"
                                                                 << "\"swipePhotos\" = \"Swipe 4\";\n"
                                                                 << "\"newMain.tabBar.extra\" = \"Extra 5\";\n"
                                                                 << "\"swipe.extraTools\" = \"Extra 4\";\n";
        std::shared_ptr<ui::AssetCatalog> catalog = ui::AssetCatalog::load(NIMBORA_RESOURCES_DIR);
        auto environment = foundation::environment();
        environment.resourcesDirectory = folder.path();
        foundation::setEnvironment(environment);
        ui::AssetCatalog::setMain(catalog);
        std::string shown;
        for (bool fiveTabs : {false, true})
            for (const auto& item : TabbarCoordinator::tabItems(flows, fiveTabs, false)) shown += item->title + "|";
        const bool right = shown == "Home|Swipe 4|Extra 4|Settings|Home|Email Vevizor|Swipe 5|Extra 5|Settings|";
        std::fprintf(stderr, "titles: %s\n", shown.c_str());
        std::fflush(stderr);
        std::_Exit(right ? 0 : 1);
    };
    EXPECT_EXIT(titles(), ::testing::ExitedWithCode(0), "titles: ");
}

// The bar's own look: a dark row of equal items inside 8-point margins with its two top corners
// curved, and the titles in 10-point system type, teal when selected and grey-blue otherwise.
TEST_F(TabbarTests, TheBarDrawsItsOwnLook) {
    auto tabs = show();
    tabs->view()->layoutIfNeeded();
    const auto& bar = *tabs->tabBarView;
    EXPECT_EQ(bar.backgroundColor(), ui::Color(27.0 / 255, 30.0 / 255, 48.0 / 255));
    EXPECT_EQ(bar.layer()->cornerRadius(), 28);
    EXPECT_EQ(bar.layer()->maskedCorners, ui::topLeft | ui::topRight);
    EXPECT_EQ(bar.layoutMargins(), (ui::EdgeInsets{8, 8, 8, 8}));
    const double width = (bar.bounds().size.width - 16) / 4;
    ASSERT_GT(width, 0);
    ASSERT_TRUE(ui::Interaction::tap("extraTools"));
    for (size_t i = 0; i < bar.items.size(); ++i) {
        const auto& item = *bar.items[i];
        SCOPED_TRACE(item.title);
        EXPECT_NEAR(item.frame().size.width, width, 0.5);
        EXPECT_NEAR(item.frame().minX(), 8 + i * width, 0.5);
        EXPECT_EQ(item.titleLabel->font().pointSize, 10);
        EXPECT_EQ(item.titleLabel->font().weight, ui::FontWeight::regular);
        ASSERT_TRUE(item.titleLabel->textColor());
        const auto colour = item.titleLabel->textColor()->components;
        const auto expected = i == 2 ? ui::RGBA{0.2006, 0.9148, 0.8510, 1} : ui::RGBA{0.6883, 0.7214, 0.8640, 1};
        EXPECT_NEAR(colour.red, expected.red, 1e-3);
        EXPECT_NEAR(colour.green, expected.green, 1e-3);
        EXPECT_NEAR(colour.blue, expected.blue, 1e-3);
        EXPECT_EQ(colour.alpha, 1);
    }
}

TEST_F(TabbarTests, RedDotShowsUntilTheFirstTapAndIsRemembered) {
    auto tabs = show();
    auto swipe = tabs->tabItems[1];
    EXPECT_EQ(swipe->imageView->image(), swipe->highlightedImage);
    ASSERT_TRUE(ui::Interaction::tap("swipePhotos"));
    EXPECT_EQ(swipe->imageView->image(), swipe->selectedImage);
    ASSERT_TRUE(ui::Interaction::tap("mainScreen"));
    EXPECT_EQ(swipe->imageView->image(), swipe->image);
    EXPECT_EQ(foundation::UserDefaults::standard()->stringForKey("wasTabTapped"), R"({"Swipe Photos":true})");
    EXPECT_EQ(stage.loggedEvents(), (std::vector<std::string>{"swipe_main_tap", "main_tap"}));
}

// Failed banners are asked for again every 5 seconds; the first that loads is placed in the slot,
// which then shows, and the tab screens hear the taller covered height.
TEST_F(TabbarTests, BannerSlotAndCoveredHeight) {
    sdk::AdMediation::shared()->initialize("key", {"banner"});
    device::Device::current()->update([](device::DeviceSettings& settings) {
        settings.adOutcomes = {"fail", "fail", "load"};
    });
    auto tabs = show();
    auto heard = [&] {
        std::vector<double> values;
        home->insets.subscribe([&](const double& inset) { values.push_back(inset - tabs->initialBottomSafeArea); })
            .dispose();
        return values;
    };
    for (int retry = 0; retry < 2; ++retry) {
        SCOPED_TRACE(retry);
        EXPECT_TRUE(tabs->bannerViewContainer->isHidden());
        EXPECT_TRUE(tabs->bannerViewContainer->subviews().empty());
        stage.advance(4.9);
        EXPECT_EQ(sdk::ServiceLog::shared().calls("adMediation").size(), static_cast<size_t>(2 + retry));
        stage.advance(0.1);
    }
    EXPECT_EQ(heard(), (std::vector<double>{58, 108}));
    EXPECT_FALSE(tabs->bannerViewContainer->isHidden());
    ASSERT_EQ(tabs->bannerViewContainer->subviews().size(), 1u);
    EXPECT_EQ(tabs->bannerViewContainer->subviews().front(), tabs->adBannerView);
    tabs->view()->setNeedsLayout();
    tabs->view()->layoutIfNeeded();
    EXPECT_EQ(tabs->adBannerView->frame().size, tabs->bannerViewContainer->bounds().size);
    EXPECT_EQ(tabs->adBannerView->frame().size.height, 50);
}

// Coming back to the vault by a tab tap with a PIN set hides the grid and asks for the PIN; only the
// right PIN stays on the vault's tab.
TEST_F(TabbarTests, PinGateTransitions) {
    struct Case {
        const char* name;
        bool pinSet;
        std::optional<PinClose> close;
        size_t selectedAfter;
    };
    const std::vector<Case> cases = {
        {"no PIN", false, std::nullopt, 1},
        {"right PIN", true, PinClose::pass, 1},
        {"skipped", true, PinClose::skip, 0},
        {"dismissed", true, PinClose::dismiss, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gate asks only for a PIN the keychain holds.
        PinStorage::standard().setPin(c.pinSet ? std::optional<std::string>("1234") : std::nullopt);
        PinStorage::standard().setIsPinSet(c.pinSet);
        auto tabs = show();
        rx::PublishSubject<PinClose> close;
        auto pin = std::make_shared<NamedController>("PinController");
        tabs->pinEntryMaker = [&] { return PinEntry{pin, close}; };
        sdk::ServiceLog::shared().clear();
        ASSERT_TRUE(ui::Interaction::tap("swipePhotos"));
        stage.advance(1);
        EXPECT_EQ(vault->grid->layer()->opacity(), c.pinSet ? 0 : 1);
        EXPECT_EQ(pin->presentingViewController() != nullptr, c.pinSet);
        if (c.close) close.onNext(*c.close);
        stage.advance(1);
        EXPECT_EQ(vault->grid->layer()->opacity(), 1);
        EXPECT_EQ(tabs->selectedIndex(), c.selectedAfter);
        EXPECT_EQ(pin->presentingViewController(), nullptr);
        auto expected = std::vector<std::string>{"swipe_main_tap"};
        if (c.selectedAfter == 0) expected.push_back("main_tap");
        EXPECT_EQ(stage.loggedEvents(), expected);
        for (auto& window : stage.windows) window->resignVisible();
        stage.windows.clear();
    }
}

// A tab's root screen, for which the router brings the bar back.
class RootScreen final : public NamedController, public TabRootScreen {
public:
    RootScreen() : NamedController("SettingsController") {}
};

// A detail screen with its action button on the bottom of its safe area, as the cleaning grid and
// the vault have theirs.
class DetailScreen final : public NamedController {
public:
    DetailScreen() : NamedController("CleanAssetsViewController") {}
    const std::shared_ptr<ui::Button> button = ui::Button::make();
    void viewDidLoad() override {
        button->setTitle("Delete 10 Similars");
        view()->addSubview(button);
        ui::layout(button).make([&](ui::ConstraintMaker& make) {
            (make.leading + make.trailing).equalToSuperview().inset(16);
            make.bottom.equalTo(view()->safeAreaLayoutGuide()->bottomAnchor()).offset(-16);
            make.height.equalTo(56);
        });
    }
};

// What of a view shows on the screen: its frame in the window, cut by every superview that clips.
foundation::CGRect shownFrame(const ui::View& view) {
    foundation::CGRect shown = view.convertTo(view.bounds(), nullptr);
    for (const ui::View* above = view.superview().get(); above; above = above->superview().get())
        if (above->clipsToBounds()) shown = shown.intersection(above->convertTo(above->bounds(), nullptr));
    return shown;
}

// A screen pushed on a tab shows no tab item anywhere over it, and its bottom button is whole and
// reachable: the bar's container is out of view below the bottom edge, covering nothing. Back on
// the tab's root the bar sits on the bottom edge again.
TEST_F(TabbarTests, APushedScreenHasNoTabBarOverItAndItsBottomButtonIsUncovered) {
    auto root = std::make_shared<RootScreen>();
    flows.settings = stackWith(root);
    auto tabs = show();
    tabs->tabBarView->select(3);
    tabs->setSelectedIndex(3);
    stage.settle();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(tabs->tabItems[3]->controller);
    ASSERT_TRUE(navigation);
    auto router = RouterImp::make(navigation);
    auto detail = std::make_shared<DetailScreen>();
    router->push(detail, true);
    stage.advance(1);

    const foundation::CGRect screen = tabs->view()->window()->bounds();
    const double screenBottom = tabs->view()->window()->safeAreaInsets().bottom;
    const foundation::CGRect content = detail->view()->convertTo(detail->view()->bounds(), nullptr).intersection(screen);
    ASSERT_FALSE(content.isEmpty());
    for (const auto& item : tabs->tabItems) {
        SCOPED_TRACE(item->title);
        const foundation::CGRect shown = shownFrame(*item);
        EXPECT_TRUE(shown.isEmpty() || !shown.intersects(content)) << shown.description();
        EXPECT_FALSE(ui::Interaction::reachability(*item));
    }
    EXPECT_FALSE(shownFrame(*tabs->containerView).intersects(screen));
    const foundation::CGRect button = detail->button->convertTo(detail->button->bounds(), nullptr);
    EXPECT_EQ(button.intersection(screen), button) << button.description();
    EXPECT_FALSE(button.intersects(shownFrame(*tabs->containerView)));
    EXPECT_EQ(button.maxY(), screen.maxY() - screenBottom - 16) << "no room kept for a bar out of view";
    EXPECT_TRUE(ui::Interaction::reachability(*detail->button));

    router->popModule(true);
    stage.advance(1);
    const foundation::CGRect container = tabs->containerView->convertTo(tabs->containerView->bounds(), nullptr);
    EXPECT_EQ(container.maxY(), screen.maxY());
    EXPECT_EQ(container.height(), NewTabBarController::tabBarHeight + screenBottom);
    for (const auto& item : tabs->tabItems) EXPECT_TRUE(ui::Interaction::reachability(*item)) << item->title;
}

// Every table of the app draws what lies beyond its bounds, and a screen that asks for clipping
// (the swipe calendar's list does) gets none.
TEST(AppTablesTests, NoTableOfTheAppClips) {
    auto table = ui::TableView::make();
    EXPECT_FALSE(table->clipsToBounds());
    table->setClipsToBounds(true);
    EXPECT_FALSE(table->clipsToBounds());
}

// The tenth of quick taps on the settings tab shows the analytics user identifier with one "OK";
// an eleventh within the pause opens nothing, and the pause starts the count again.
TEST_F(TabbarTests, TenQuickSettingsTapsShowTheIdentifierOnce) {
    sdk::Amplitude::instance()->setUserId("user-42");
    auto tabs = show();
    auto alert = [&] { return std::dynamic_pointer_cast<ui::AlertController>(tabs->presentedViewController()); };
    // Each tap within the 1.5 s pause of the one before.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(ui::Interaction::tap("settings"));
        stage.advance(0.5);
        EXPECT_EQ(alert() != nullptr, i == 9) << "tap " << i + 1;
    }
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "");
    EXPECT_EQ(alert()->message, "user-42");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "OK");
    EXPECT_EQ(alert()->actions()[0]->style(), ui::AlertActionStyle::cancel);
    ASSERT_TRUE(ui::Interaction::tapAlertAction("OK"));
    stage.advance(0.6);
    ASSERT_FALSE(alert());
    EXPECT_EQ(tabs->touches, 10);
    ASSERT_TRUE(ui::Interaction::tap("settings"));
    stage.advance(0.5);
    EXPECT_FALSE(alert()) << "an eleventh tap opens nothing";
    EXPECT_EQ(tabs->touches, 11);
    stage.advance(2);  // the pause restarts the count
    EXPECT_EQ(tabs->touches, 0);
    sdk::Amplitude::instance()->setUserId(std::nullopt);
}

}  // namespace
}  // namespace vevizor

