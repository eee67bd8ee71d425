/*
 * Runs screens over a view model in two settings. The first follows an alert from the view model
 * to a sheet in the shared message presenter, through a tap, and back to the view model as the
 * chosen action. The second puts screens in a navigation controller and checks the bar's look, its
 * buttons, the loader, the badge and the trace left by a freed screen. Both depend on a stage
 * clock moved by hand, so a test has to advance or settle it before reading results.
 */
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Image.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

using ui::Interaction;

class Screen : public BaseViewController<BaseViewModel> {
public:
    using BaseViewController::BaseViewController;
    // What the screen binds while it sets up its bar, before the bar first shows its item.
    std::function<void(Screen&)> onSetup;
    void setupNavigationBar() override {
        // The base goes first, so the hook can bind or change what it has set up.
        BaseViewController::setupNavigationBar();
        // Calling an empty std::function throws, and screens made without a hook leave it empty.
        if (onSetup) onSetup(*this);
    }
};

class ViewControllerTests : public ::testing::Test {
protected:
    // The presenter outlives the test, so a sheet left open would otherwise be found by the next
    // one.
    ~ViewControllerTests() override { ui::MessagePresenter::shared().reset(); }

    // Null when nothing is shown and also when the current message is of another class, so the
    // tests assert on it before going further.
    std::shared_ptr<ModalMessage> sheet() const {
        return std::dynamic_pointer_cast<ModalMessage>(ui::MessagePresenter::shared().current());
    }
    static Alert alert(std::string title, std::vector<Action> actions) {
        Alert alert;
        alert.title = ui::AttributedString(std::move(title));
        alert.actions = std::move(actions);
        alert.type = AlertType::center;  // shown as the bottom sheet all the same
        return alert;
    }

    device::TestDevice device;
    testing::AppResources resources;
    uitest::Stage stage;
    // Has to stay above screen, whose initialiser uses it: members are built in the order of their
    // declaration.
    std::shared_ptr<BaseViewModel> viewModel = std::make_shared<BaseViewModel>();
    std::shared_ptr<Screen> screen = std::make_shared<Screen>(viewModel, nullptr);
    std::vector<std::string> chosen;
    // Declared last and so destroyed first: the subscription, which writes to chosen through this,
    // ends while chosen still exists.
    rx::DisposeBag bag;

    void SetUp() override {
        stage.show(screen);
        screen->bindAlert(viewModel);
        viewModel->alertActionObservable().subscribe([this](const Action& a) { chosen.push_back(a.rawValue()); }).disposed(bag);
    }
};

TEST_F(ViewControllerTests, TappingAnActionOfTheSheetReachesTheViewModelAndHidesTheSheet) {
    viewModel->onAlert().onNext(alert("Delete selected contacts?", {Action::delete_(), Action::cancel()}));
    // Gives the presenter time to put the sheet up. The same step after a tap lets the sheet leave
    // before isShowing is read.
    stage.advance(0.3);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(ui::MessagePresenter::shared().messages().front().config.presentationStyle,
              ui::MessageConfig::PresentationStyle::bottom);
    EXPECT_TRUE(Interaction::tapText("Cancel"));
    stage.advance(0.3);
    EXPECT_EQ(chosen, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());

    // The flow goes on: the next alert is shown and answered the same way.
    viewModel->onAlert().onNext(alert("Merge selected contacts?", {Action::merge(4)}));
    stage.advance(0.3);
    // The count appears in the button's text only; the action is reported below as plain "merge".
    EXPECT_TRUE(Interaction::tapText("Merge (4)"));
    stage.advance(0.3);
    EXPECT_EQ(chosen, (std::vector<std::string>{"cancel", "merge"}));
}

TEST_F(ViewControllerTests, ANewAlertReplacesTheOpenSheetAndOnlyItsActionsCount) {
    viewModel->onAlert().onNext(alert("First", {Action::ok()}));
    stage.advance(0.3);
    auto first = sheet();
    ASSERT_TRUE(first);
    viewModel->onAlert().onNext(alert("Second", {Action::save(), Action::dontSave(), Action::cancel()}));
    // Longer than the other steps, as it has to cover the old sheet going as well as the new one
    // coming in.
    stage.advance(0.7);
    auto second = sheet();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    // The old sheet is gone and a tap on its button no longer reaches the view model.
    auto oldButton = std::dynamic_pointer_cast<ui::Button>(first->buttons->arrangedSubviews().front());
    // The local pointer keeps the removed sheet alive, so its button can be fired directly,
    // without a tap on the screen. If its binding had survived, "ok" would appear in chosen.
    oldButton->sendActions(ui::touchUpInside);
    EXPECT_TRUE(Interaction::tapText("Don't Save"));
    stage.advance(0.3);
    EXPECT_EQ(chosen, (std::vector<std::string>{"dontSave"}));
}

// Two alerts within one turn of the main loop: the later one is the sheet on screen, its buttons
// answer, and no sheet is left behind it.
TEST_F(ViewControllerTests, TwoAlertsInOneTurnShowTheLaterOneAndStrandNothing) {
    viewModel->onAlert().onNext(alert("First", {Action::ok()}));
    viewModel->onAlert().onNext(alert("Second", {Action::save(), Action::cancel()}));
    stage.advance(0.3);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->title->text(), "Second");
    // Exactly one message rules out a first sheet still waiting behind the visible one, ready to
    // come up after Save.
    EXPECT_EQ(ui::MessagePresenter::shared().messages().size(), 1u);
    EXPECT_TRUE(Interaction::tapText("Save"));
    stage.advance(0.3);
    EXPECT_EQ(chosen, (std::vector<std::string>{"save"}));
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_TRUE(ui::MessagePresenter::shared().messages().empty());
}

TEST_F(ViewControllerTests, TheBindingHoldsItsViewModelWeaklyAndAFreedOneStillGetsItsSheetHidden) {
    auto other = std::make_shared<BaseViewModel>();
    std::weak_ptr<BaseViewModel> weak = other;
    // The screen is now bound to two view models, while chosen listens to the fixture's one alone,
    // so the tap on OK must not show up there.
    screen->bindAlert(other);
    other->onAlert().onNext(alert("Gone", {Action::ok()}));
    stage.advance(0.3);
    ASSERT_TRUE(sheet());
    // Drops the test's only strong reference while the sheet is open. The weak pointer can expire
    // only if neither the binding nor the open sheet holds another.
    other.reset();
    EXPECT_TRUE(weak.expired());
    // No view model is left to receive the action, but the sheet has to close all the same, or it
    // would stay over the screen.
    EXPECT_TRUE(Interaction::tapText("OK"));
    stage.advance(0.3);
    EXPECT_FALSE(ui::MessagePresenter::shared().isShowing());
    EXPECT_TRUE(chosen.empty());
}

// One object plays all three roles. The public subjects let a test take the far end of each
// stream: it listens to back and selectAll, and pushes states into selection.
class Inputs : public BackInputPresentable, public SelectAllInputPresentable, public SelectAllOutputPresentable {
public:
    rx::PublishSubject<rx::Unit> back, selectAll;
    rx::PublishSubject<SelectionType> selection;
    rx::AnyObserver<rx::Unit> backTap() const override { return back.asObserver(); }
    rx::AnyObserver<rx::Unit> selectAllTap() const override { return selectAll.asObserver(); }
    rx::Observable<SelectionType> selectionType() const override { return selection; }
};

class NavigationTests : public ::testing::Test {
protected:
    device::TestDevice device;
    testing::AppResources resources;
    uitest::Stage stage;
    std::shared_ptr<BaseViewModel> viewModel = std::make_shared<BaseViewModel>();
    Inputs inputs;
    // The root screen stays at the bottom of the stack, so a screen pushed by a test has something
    // to be popped back to.
    std::shared_ptr<ui::NavigationController> navigation =
        std::make_shared<ui::NavigationController>(std::make_shared<Screen>(viewModel, nullptr));

    void SetUp() override {
        // Stored defaults are shared between tests, and the badge test turns this flag to true by
        // tapping. Setting it to false before the first screen loads gives each test the same
        // start.
        DefaultStorage::shared()->defaults()->set(foundation::Value(false), "isMoreAppsButtonPressed");
        stage.show(navigation);
    }
    std::shared_ptr<Screen> push(std::function<void(Screen&)> onSetup = {}) {
        auto screen = std::make_shared<Screen>(viewModel, nullptr);
        // Has to be in place before the push, because the hook runs while the screen sets up its
        // bar. Once settled, the returned screen has its view loaded and its bindings made.
        screen->onSetup = std::move(onSetup);
        navigation->push(screen, false);
        stage.settle();
        return screen;
    }
};

// Loading a screen holds the phone upright and gives its bar the app's page look: the page colour
// without a shadow line, the app's back arrow (and its mask), and an empty back title for the
// screens pushed on top.
TEST_F(NavigationTests, LoadingAScreenForcesPortraitAndGivesTheBarThePageLook) {
    // Starts from landscape, so the portrait read below can come only from loading the screen.
    device.device().setOrientation(device::DeviceOrientation::landscapeLeft);
    auto screen = push();
    EXPECT_EQ(device.device().orientation(), device::DeviceOrientation::portrait);
    const auto page = UIColor::themed("backgroundPageBackground");
    EXPECT_EQ(screen->view()->backgroundColor(), page);
    const auto& bar = navigation->navigationBar()->settings;
    // iOS uses the scroll edge appearance while the content rests at the top and the standard one
    // after scrolling. Both need the same look, or the bar would change colour as the user
    // scrolls.
    for (const auto& appearance : {bar.standardAppearance, bar.scrollEdgeAppearance}) {
        ASSERT_TRUE(appearance);
        EXPECT_EQ(appearance->backgroundColor, page);
        EXPECT_EQ(appearance->shadowColor, ui::Color::clear());
    }
    ASSERT_TRUE(bar.backIndicatorImage);
    EXPECT_EQ(bar.backIndicatorImage->assetName(), "arrowBack");
    ASSERT_TRUE(bar.backIndicatorTransitionMaskImage);
    EXPECT_EQ(bar.backIndicatorTransitionMaskImage->assetName(), "arrowBack");
    ASSERT_TRUE(screen->navigationItem()->backBarButtonItem);
    EXPECT_EQ(screen->navigationItem()->backBarButtonItem->title, "");
}

// A screen's deinit trace names its own class, not the base every screen shares.
TEST_F(NavigationTests, TheDeinitTraceNamesTheScreensOwnClass) {
    class SomeScreen final : public Screen {
    public:
        using Screen::Screen;
        // In C++ a virtual call made from a base class destructor does not reach this override, so
        // the name in the trace has to be taken while the object is still whole.
        std::string className() const override { return "SomeScreen"; }
    };
    foundation::LogCapture debug;
    {
        auto screen = std::make_shared<SomeScreen>(viewModel, nullptr);
        navigation->push(screen, false);
        stage.settle();
        navigation->popViewController(false);
        stage.settle();
    }
    // The local pointer is gone by now; settling once more runs any deferred work that could still
    // hold the screen before the log is read.
    stage.settle();
    EXPECT_TRUE(debug.contains("⚰️ SomeScreen deinit ⚰️")) << ::testing::PrintToString(debug.lines());

}

// Also a screen freed before its view loaded: stacked under another one, then both popped.
TEST_F(NavigationTests, TheDeinitTraceNamesAScreenWhoseViewNeverLoaded) {
    class Unseen final : public Screen {
    public:
        using Screen::Screen;
        std::string className() const override { return "Unseen"; }
    };
    foundation::LogCapture debug;
    {
        auto under = std::make_shared<Unseen>(viewModel, nullptr);
        auto stack = navigation->viewControllers();
        stack.push_back(under);
        stack.push_back(std::make_shared<Screen>(viewModel, nullptr));
        // Setting the whole stack in one go puts the screen beneath another without its ever being
        // on top, so nothing asks for its view.
        navigation->setViewControllers(stack, false);
        stage.settle();
        // Makes sure this differs from the test above: a name noted only when the view loads would
        // be absent from the trace here.
        EXPECT_FALSE(under->isViewLoaded());
        navigation->popToRoot(false);
        stage.settle();
    }
    stage.settle();
    EXPECT_TRUE(debug.contains("⚰️ Unseen deinit ⚰️")) << ::testing::PrintToString(debug.lines());
}

TEST_F(NavigationTests, BackTapPopsOnlyWhenAskedAndAlwaysReachesTheViewModel) {
    for (bool pop : {false, true}) {
        int taps = 0;
        rx::DisposeBag bag;
        inputs.back.subscribe([&](rx::Unit) { ++taps; }).disposed(bag);
        auto screen = push([&](Screen& s) { s.bindBackButton(inputs, pop); });
        EXPECT_TRUE(screen->navigationItem()->hidesBackButton);
        auto tapped = ui::Interaction::tap(*screen->backButton);
        EXPECT_TRUE(tapped) << tapped.reason << ui::Interaction::outline();
        // Waits for one full transition, so a pop started by the tap has ended before the stack is
        // read.
        stage.advance(ui::NavigationController::transitionDuration);
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(navigation->topViewController() == screen, !pop);
        // When the tap left the screen in place, it is removed here, so the next round starts from
        // the root again.
        if (!pop) navigation->popViewController(false);
        stage.settle();
    }
}

TEST_F(NavigationTests, SelectionStateNamesTheSelectButton) {
    auto screen = push([&](Screen& s) {
        // The two bindings work in opposite directions: this one sends taps out, and the next one
        // takes the selection state in as the title.
        s.bindSelectButton(inputs);
        s.bindSelectionTitle(inputs);
    });
    EXPECT_TRUE(screen->selectButton->isHidden());
    inputs.selection.onNext(SelectionType::select);
    stage.settle();
    // The title names what a tap offers and not the present state: select gives "Select All" and
    // deselect gives "Cancel".
    EXPECT_EQ(screen->selectButton->title(ui::stateNormal), "Select All");
    inputs.selection.onNext(SelectionType::deselect);
    stage.settle();
    EXPECT_EQ(screen->selectButton->title(ui::stateNormal), "Cancel");
    int taps = 0;
    rx::DisposeBag bag;
    inputs.selectAll.subscribe([&](rx::Unit) { ++taps; }).disposed(bag);
    // The button starts hidden and has to be visible to take a tap; the titles above could be read
    // without that.
    screen->selectButton->setHidden(false);
    EXPECT_TRUE(ui::Interaction::tap(*screen->selectButton));
    EXPECT_EQ(taps, 1);
}

TEST_F(NavigationTests, LoaderFollowsTheLoadingFlagInTheMiddleOfTheView) {
    auto screen = push();
    screen->bindLoading(*viewModel);
    const auto& loader = screen->loaderView();
    EXPECT_EQ(loader->superview(), screen->view());
    // Nothing has been sent yet and the loading stream has no starting value, so the loader has to
    // be at rest.
    EXPECT_FALSE(loader->isAnimating());
    viewModel->onLoading().onNext(true);
    stage.settle();
    EXPECT_TRUE(loader->isAnimating());
    EXPECT_FALSE(loader->isHidden());
    EXPECT_EQ(loader->animationRect().width(), 60);
    // The animation area is narrower than the view, so its middle is compared and not its edge.
    // The vertical position is not checked.
    EXPECT_EQ(loader->animationRect().midX(), screen->view()->bounds().midX());
    viewModel->onLoading().onNext(false);
    stage.settle();
    EXPECT_TRUE(loader->isHidden());
}

TEST_F(NavigationTests, MoreAppsBadgeGoesForGoodOnTheFirstTapAndEveryTapReachesItsObserver) {
    auto defaults = DefaultStorage::shared()->defaults();
    rx::PublishSubject<Constants::TabName> taps;
    std::vector<Constants::TabName> tapped;
    rx::DisposeBag bag;
    taps.subscribe([&](Constants::TabName tab) { tapped.push_back(tab); }).disposed(bag);
    auto screen = push([&](Screen& s) { s.setupTabNavigationBar("Storage", taps.asObserver(), Constants::TabName::settings); });
    // The badge sits in the navigation bar, which all screens of the stack share, and not in the
    // screen's own view. It would therefore stay visible over other screens if leaving did not
    // hide it.
    ASSERT_EQ(screen->moreAppsBadgeView->superview().get(), static_cast<ui::View*>(navigation->navigationBar().get()));
    // Leaving hides it, coming back shows it again while the flag is false.
    screen->viewWillDisappear(false);
    EXPECT_TRUE(screen->moreAppsBadgeView->isHidden());
    // The appearance callbacks are called directly, which tests the badge without a real push or
    // pop.
    screen->viewWillAppear(false);
    EXPECT_FALSE(screen->moreAppsBadgeView->isHidden());

    auto first = ui::Interaction::tap(*screen->moreAppsView);
    ASSERT_TRUE(first) << first.reason << ui::Interaction::outline(true);
    EXPECT_TRUE(defaults->boolForKey("isMoreAppsButtonPressed"));
    // The badge is taken out of the bar, not merely hidden, so coming back to the screen cannot
    // reveal it.
    EXPECT_FALSE(screen->moreAppsBadgeView->superview());
    EXPECT_TRUE(ui::Interaction::tap(*screen->moreAppsView));
    // The observer gets the tab given at set-up, once for each tap, whether or not the badge was
    // still there.
    EXPECT_EQ(tapped, (std::vector<Constants::TabName>{Constants::TabName::settings, Constants::TabName::settings}));

    // Later tab screens never get the badge.
    auto later = push([&](Screen& s) { s.setupTabNavigationBar("Settings", taps.asObserver(), Constants::TabName::main); });
    // The stored flag is true by now, so set-up leaves the badge out of the bar: the view object
    // exists but has no superview.
    EXPECT_FALSE(later->moreAppsBadgeView->superview());
}

}  // namespace
}  // namespace vevizor
