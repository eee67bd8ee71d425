#include <gtest/gtest.h>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
using uitest::Recorder;
using Log = std::vector<std::string>;

class Controllers : public testing::Test {
protected:
    uitest::Stage stage;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }
    Log take() {
        Log taken = *log;
        log->clear();
        return taken;
    }
};

class NavigationRecorder : public NavigationControllerDelegate {
public:
    explicit NavigationRecorder(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void willShow(NavigationController&, ViewController& c, bool) override { log_->push_back("willShow " + c.title()); }
    void didShow(NavigationController&, ViewController& c, bool) override { log_->push_back("didShow " + c.title()); }

private:
    std::shared_ptr<Log> log_;
};

TEST_F(Controllers, pushAndPopRunTheLifeCycleInOrderWithDidsAfterTheTransition) {
    auto a = make("A");
    auto nav = NavigationController::make(a);
    auto delegate = std::make_shared<NavigationRecorder>(log);
    nav->delegate = delegate;
    stage.show(nav);
    EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

    auto b = make("B");
    nav->push(b, true);
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "willShow B", "A.viewWillDisappear", "B.viewWillAppear"}));
    stage.advance(0.34);
    EXPECT_TRUE(log->empty());
    stage.advance(0.01);
    EXPECT_EQ(take(), (Log{"A.viewDidDisappear", "B.viewDidAppear", "didShow B"}));
    EXPECT_EQ(b->parent(), nav.get());
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "A");

    auto popped = nav->popViewController(false);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(take(), (Log{"willShow A", "B.viewWillDisappear", "A.viewWillAppear", "B.viewDidDisappear", "A.viewDidAppear",
                           "didShow A"}));
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

TEST_F(Controllers, popToRootReturnsThePoppedInOrderAndOnlyTheTopDisappears) {
    auto a = make("A"), b = make("B"), c = make("C");
    auto nav = NavigationController::make(a);
    stage.show(nav);
    nav->push(b, false);
    nav->push(c, false);
    take();
    auto popped = nav->popToRoot(true);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
    stage.advance(NavigationController::transitionDuration);
    EXPECT_EQ(take(), (Log{"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear"}));
    EXPECT_TRUE(nav->popToRoot(false).empty());
}

TEST_F(Controllers, presentationCoversOnlyForFullScreenAndRefusesASecondOne) {
    auto a = make("A");
    stage.show(a);
    take();
    auto sheet = make("Sheet");
    bool presented = false;
    a->present(sheet, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log{"Sheet.viewDidLoad", "Sheet.viewWillAppear"}));  // the presenter stays
    EXPECT_FALSE(presented);
    stage.advance(ViewController::presentationDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"Sheet.viewDidAppear"}));
    EXPECT_EQ(sheet->presentingViewController(), a);

    foundation::LogCapture warnings(foundation::LogChannel::systemLog);
    bool second = false;
    a->present(make("Other"), false, [&] { second = true; });
    EXPECT_FALSE(second);
    EXPECT_TRUE(warnings.contains("which is already presenting"));
    EXPECT_EQ(a->presentedViewController(), sheet);

    bool dismissed = false;
    a->dismiss(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"Sheet.viewWillDisappear", "Sheet.viewDidDisappear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);

    auto full = make("Full");
    full->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    a->present(full, false);
    EXPECT_EQ(take(), (Log{"Full.viewDidLoad", "A.viewWillDisappear", "Full.viewWillAppear", "A.viewDidDisappear",
                           "Full.viewDidAppear"}));
    full->dismiss(true);
    stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(take(), (Log{"Full.viewWillDisappear", "A.viewWillAppear", "Full.viewDidDisappear", "A.viewDidAppear"}));
}

TEST_F(Controllers, tabSwitchMovesAppearanceToTheSelectedTab) {
    auto x = make("X"), y = make("Y");
    auto tabs = TabBarController::make();
    tabs->setViewControllers({x, y});
    stage.show(tabs);
    EXPECT_EQ(take(), (Log{"X.viewDidLoad", "X.viewWillAppear", "X.viewDidAppear"}));
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log{"X.viewWillDisappear", "Y.viewDidLoad", "Y.viewWillAppear", "X.viewDidDisappear", "Y.viewDidAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), y);
}

TEST(ControllersDeathTest, pushingANavigationControllerTraps) {
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    EXPECT_DEATH(nav->push(NavigationController::make(), false), "Pushing a navigation controller is not supported");
}

}  // namespace
