/*
 * Drives navigation, presentation and tab controllers on a test stage whose clock moves only when
 * a test advances it, and checks what they do to screens and bars. Recorder screens write their
 * life-cycle calls into a log shared with the fixture, and a navigation delegate can write into
 * the same log, so one expected list fixes the order between both. A test acts, takes the log,
 * advances the stage past a transition and takes the log again. The layout tests instead show a
 * controller, force layout and compare frames, insets or colours, sometimes capturing the system
 * log to see warnings.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
using uitest::Recorder;
using Log = std::vector<std::string>;

// Screens from make() append to the fixture's log, so their events interleave in true call order.
// take() empties the log as it returns it, which makes each expected list cover just the events
// since the previous take().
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
    // Shares the screens' log instead of keeping its own, because the tests check where willShow
    // and didShow fall among the life-cycle calls.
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
    // The delegate is already set here, yet showing the root logs no willShow or didShow: only the
    // appearance calls run.
    EXPECT_EQ(take(), (Log{"A.viewDidLoad", "A.viewWillAppear", "A.viewDidAppear"}));

    auto b = make("B");
    nav->push(b, true);
    // The new view is loaded before the delegate hears of it, and the delegate hears before either
    // screen's "will" call.
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "willShow B", "A.viewWillDisappear", "B.viewWillAppear"}));
    // The push is still running at 0.34 s and over at 0.35 s, so the "did" calls must wait for the
    // end of the transition and not follow the push call itself.
    stage.advance(0.34);
    EXPECT_TRUE(log->empty());
    stage.advance(0.01);
    EXPECT_EQ(take(), (Log{"A.viewDidDisappear", "B.viewDidAppear", "didShow B"}));
    EXPECT_EQ(b->parent(), nav.get());
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "A");

    // Without animation the whole sequence, both "did" calls and didShow included, has run by the
    // time the call returns, so the stage need not advance.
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
    // The popped screens come back in stack order, deepest first: b, then c.
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<ViewController>>{b, c}));
    // The stack is already down to the root here, before the stage has advanced through the
    // animation.
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
    stage.advance(NavigationController::transitionDuration);
    // B was covered by C and not on screen, so it leaves without any appearance call.
    EXPECT_EQ(take(), (Log{"C.viewWillDisappear", "A.viewWillAppear", "C.viewDidDisappear", "A.viewDidAppear"}));
    // With the root alone on the stack there is nothing to pop, and the result is empty rather
    // than holding the root.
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

    // Captures the system log from here on, so the warning about the refused presentation can be
    // checked.
    foundation::LogCapture warnings(foundation::LogChannel::systemLog);
    bool second = false;
    // A refused presentation leaves the current one in place and does not run its completion. The
    // next take() also shows that "Other" logged nothing, so its view was not even loaded.
    a->present(make("Other"), false, [&] { second = true; });
    EXPECT_FALSE(second);
    EXPECT_TRUE(warnings.contains("which is already presenting"));
    EXPECT_EQ(a->presentedViewController(), sheet);

    bool dismissed = false;
    // Called on the presenter, dismiss takes down the sheet it presents; further down it is called
    // on the presented screen itself. Both ways have to work.
    a->dismiss(false, [&] { dismissed = true; });
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"Sheet.viewWillDisappear", "Sheet.viewDidDisappear"}));
    EXPECT_EQ(a->presentedViewController(), nullptr);

    auto full = make("Full");
    full->modalPresentationStyle = ModalPresentationStyle::fullScreen;
    a->present(full, false);
    // A full-screen presentation covers A, so A gets disappearance calls here, unlike under the
    // sheet above. The "will" calls of both screens come before either "did".
    EXPECT_EQ(take(), (Log{"Full.viewDidLoad", "A.viewWillDisappear", "Full.viewWillAppear", "A.viewDidDisappear",
                           "Full.viewDidAppear"}));
    // A disappeared when it was covered, so it must get its appearance calls back, with the "did"
    // calls once the animation is over.
    full->dismiss(true);
    stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(take(), (Log{"Full.viewWillDisappear", "A.viewWillAppear", "Full.viewDidDisappear", "A.viewDidAppear"}));
}

TEST_F(Controllers, tabSwitchMovesAppearanceToTheSelectedTab) {
    auto x = make("X"), y = make("Y");
    auto tabs = TabBarController::make();
    tabs->setViewControllers({x, y});
    stage.show(tabs);
    // Only the selected tab is loaded. Y stays silent until it is first selected, when its
    // viewDidLoad falls between the two "will" calls.
    EXPECT_EQ(take(), (Log{"X.viewDidLoad", "X.viewWillAppear", "X.viewDidAppear"}));
    tabs->setSelectedIndex(1);
    EXPECT_EQ(take(), (Log{"X.viewWillDisappear", "Y.viewDidLoad", "Y.viewWillAppear", "X.viewDidDisappear", "Y.viewDidAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), y);
}

// A tab's screens keep room for the bar only while it shows: the tab placed before the bar was
// hidden gives that room back at the next layout, like a tab placed after it.
TEST_F(Controllers, aHiddenTabBarLeavesNoRoomInTheTabsSafeArea) {
    auto x = make("X"), y = make("Y");
    auto tabs = TabBarController::make();
    tabs->setViewControllers({x, y});
    stage.show(tabs);
    // The container's own inset leaves the tab bar out, which makes it the baseline: a tab's inset
    // is this value plus the bar's height while the bar shows, and this value alone while it is
    // hidden.
    const double screenBottom = tabs->view()->safeAreaInsets().bottom;
    EXPECT_EQ(x->view()->safeAreaInsets().bottom, screenBottom + TabBar::height);
    tabs->tabBar()->setHidden(true);
    // Layout is requested explicitly, since the inset is expected to change at the next layout and
    // not necessarily inside setHidden.
    tabs->view()->setNeedsLayout();
    tabs->view()->layoutIfNeeded();
    EXPECT_EQ(x->view()->safeAreaInsets().bottom, screenBottom);
    // Y is placed for the first time while the bar is hidden, so it must start without the extra
    // room; showing the bar again then has to add it to a tab already in place.
    tabs->setSelectedIndex(1);
    EXPECT_EQ(y->view()->safeAreaInsets().bottom, screenBottom);
    tabs->tabBar()->setHidden(false);
    tabs->view()->setNeedsLayout();
    tabs->view()->layoutIfNeeded();
    EXPECT_EQ(y->view()->safeAreaInsets().bottom, screenBottom + TabBar::height);
}

// A tab laid out while another shows (its table reloaded behind it) keeps its bar below the status
// bar, so that showing it again lays the bar's items out clear of the unsafe strip: an item with
// margins around a fixed-height icon (the More Apps pill) breaks nothing.
TEST_F(Controllers, aTabLaidOutWhileAwayShowsItsBarItemsClearOfTheStatusBar) {
    // The required 24-point size is what makes a wrong safe area visible: if the margins grew, the
    // icon could not shrink and its constraints would conflict.
    auto icon = std::make_shared<View>(CGRect());
    layout(icon).make([](ConstraintMaker& make) { make.size.equalTo(CGSize{24, 24}); });
    auto pill = StackView::make({icon});
    pill->setLayoutMarginsRelativeArrangement(true);
    pill->setLayoutMargins({6, 12, 6, 16});
    // The frame fits the content exactly: 12 + 24 + 16 = 52 wide and 6 + 24 + 6 = 36 high. Any
    // safe-area inset added to the margins would leave too little height for the icon.
    pill->setFrame(CGRect(0, 0, 52, 36));
    auto screen = make("X");
    screen->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(pill));
    auto nav = NavigationController::make(screen);
    auto tabs = TabBarController::make();
    tabs->setViewControllers({nav, make("Y")});
    auto window = stage.show(tabs);
    window->layoutIfNeeded();
    const double barTop = nav->navigationBar()->frame().minY();
    // With no status bar a misplaced bar would also sit at 0, and the comparisons below would
    // prove nothing.
    ASSERT_GT(barTop, 0) << "the stage has a status bar";

    // Capturing starts after the first layout, so a constraint warning found at the end comes from
    // the tab switches or the layout done while away.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    tabs->setSelectedIndex(1);
    window->layoutIfNeeded();
    // Forces the navigation controller to lay out while the other tab is selected, the situation
    // in which its bar could lose its place below the status bar.
    nav->view()->setNeedsLayout();
    nav->view()->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame().minY(), barTop);
    tabs->setSelectedIndex(0);
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame().minY(), barTop);
    EXPECT_EQ(pill->safeAreaInsets().top, 0);
    // The icon sits at the left and top margins, 12 and 6, in its full 24 by 24 size, so nothing
    // was squeezed.
    EXPECT_EQ(icon->frame(), (CGRect(12, 6, 24, 24)));
    EXPECT_FALSE(log.contains("Unable to simultaneously satisfy constraints"));
}

// The bar wears its scroll-edge appearance while the top screen's list rests at its top and its
// standard one once the list scrolls under it (without a scroll-edge one, the standard one made
// clear), whatever the screens wrote into its settings; a pushed screen's list is followed in turn.
TEST_F(Controllers, theBarWearsTheAppearanceOfWhereTheListUnderItIs) {
    const Color page = Color(0.1, 0.1, 0.2), edge = Color(0.3, 0.2, 0.1);
    // Builds a screen whose view is filled by a list. The content is 3000 high in an 844-high
    // list, which leaves ample room for the 300-point scroll below.
    auto screenWithList = [this](const std::string& name) {
        auto screen = make(name);
        auto list = ScrollView::make(CGRect(0, 0, 390, 844));
        list->autoresizingMask = flexibleWidth | flexibleHeight;
        list->setContentSize({390, 3000});
        screen->view()->addSubview(list);
        return std::pair{screen, list};
    };
    for (const bool withEdgeAppearance : {true, false}) {
        SCOPED_TRACE(withEdgeAppearance ? "a scroll-edge appearance" : "only a standard one");
        auto [screen, list] = screenWithList("A");
        auto nav = NavigationController::make(screen);
        const auto& bar = nav->navigationBar();
        BarAppearance standard, scrollEdge;
        standard.backgroundColor = page;
        scrollEdge.backgroundColor = edge;
        bar->settings.standardAppearance = standard;
        bar->settings.scrollEdgeAppearance = withEdgeAppearance ? std::optional(scrollEdge) : std::nullopt;
        auto window = stage.show(nav);
        window->layoutIfNeeded();
        // Without a scroll-edge appearance the bar at rest must be clear, although the standard
        // appearance has a background colour.
        const Color atRest = withEdgeAppearance ? edge : Color::clear();
        EXPECT_TRUE(bar->isContentAtScrollEdge());
        EXPECT_EQ(bar->backgroundColor(), atRest);

        ASSERT_TRUE(Interaction::scroll(*list, 0, 300));
        EXPECT_FALSE(bar->isContentAtScrollEdge());
        EXPECT_EQ(bar->backgroundColor(), page) << "the list's rows pass under a bar of the page's colour";

        auto [pushed, pushedList] = screenWithList("B");
        // A's list stays scrolled by 300 under the pushed screen, so the resting colour can only
        // come from following B's list.
        nav->push(pushed, false);
        window->layoutIfNeeded();
        EXPECT_EQ(bar->backgroundColor(), atRest) << "the pushed screen's list rests at its top";
        nav->popViewController(false);
        window->layoutIfNeeded();
        // Back on A the bar takes up the list's kept offset again and wears the standard colour
        // without a new scroll.
        EXPECT_EQ(bar->backgroundColor(), page);
        // No layout pass follows this change: the bar has to react to the offset itself, also when
        // code and not a gesture moves the list.
        list->setContentOffset(list->minimumContentOffset());
        EXPECT_EQ(bar->backgroundColor(), atRest);
        // The stage outlives the loop body, so this round's screens are taken out of their window
        // before the next round shows its own.
        stage.windows.back()->setRootViewController(nullptr);
    }
}

// Items without an intrinsic size take what their own constraints fit, and are fitted again when
// what they show changes; a frame-based view without constraints keeps the frame it was given.
TEST_F(Controllers, theBarFitsItemsToTheirConstraintsAndRefitsThemWhenTheyChange) {
    auto label = [](const char* text) {
        auto made = Label::make();
        made->setFont(Font::systemFont(10));  // 5 points a character, 12 a line
        made->setText(text);
        return made;
    };
    auto title = label("abcd");
    auto titleStack = StackView::make({title, label("ab")});
    titleStack->setAxis(LayoutAxis::vertical);
    // Leaves the stack without constraints made from its empty frame, so that its size comes from
    // its labels.
    titleStack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto badge = std::make_shared<View>(CGRect());
    layout(badge).make([](ConstraintMaker& make) { make.size.equalTo(CGSize{28, 28}); });
    auto framed = std::make_shared<View>(CGRect(0, 0, 40, 20));

    auto screen = make("A");
    screen->navigationItem()->titleView = titleStack;
    screen->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(badge));
    screen->navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(framed));
    auto nav = NavigationController::make(screen);
    auto window = stage.show(nav);
    window->layoutIfNeeded();
    const auto& bar = nav->navigationBar();
    const double width = bar->bounds().width();
    // The wider label has 4 characters of 5 points, giving 20, and two lines of 12 points give 24.
    EXPECT_EQ(titleStack->frame().size, (CGSize{20, 24}));
    EXPECT_DOUBLE_EQ(titleStack->frame().midX(), width / 2);
    // The badge takes 28 by 28 from its constraints, ends 8 points short of the bar's right edge
    // and is centred vertically.
    EXPECT_EQ(badge->frame(), (CGRect(width - 8 - 28, (bar->bounds().height() - 28) / 2, 28, 28)));
    EXPECT_EQ(framed->frame().size, (CGSize{40, 20}));

    // Only the label inside the title view changes, and nothing tells the bar. Eight characters of
    // 5 points must widen the stack from 20 to 40 and keep it centred.
    title->setText("abcdefgh");
    stage.settle();
    window->layoutIfNeeded();
    EXPECT_EQ(titleStack->frame().size, (CGSize{40, 24}));
    EXPECT_DOUBLE_EQ(titleStack->frame().midX(), width / 2);
    EXPECT_EQ(title->frame().size.width, 40);
}

// A titled bar item's text attributes reach its button: the colour per state, the normal font, and
// the colour written over the item's tint.
TEST_F(Controllers, aBarItemsTitleAttributesReachItsButton) {
    const Color red = Color::red(), grey = Color::white(0.5), blue = Color(0, 0, 1);
    auto item = BarButtonItem::withTitle("Done", BarButtonItem::Style::done);
    item->accessibilityIdentifier = "done";
    // The tint differs from the title colours on purpose, so a button that followed the tint would
    // fail the checks below.
    item->tintColor = blue;
    item->setTitleTextAttributes({.font = Font::systemFont(13), .foregroundColor = red}, stateNormal);
    // The disabled state gets a colour but no font; the font check below concerns the normal
    // state.
    item->setTitleTextAttributes({.foregroundColor = grey}, stateDisabled);
    auto screen = make("A");
    screen->navigationItem()->setRightBarButtonItem(item);
    auto nav = NavigationController::make(screen);
    auto window = stage.show(nav);
    window->layoutIfNeeded();
    std::shared_ptr<Button> button;
    // The button is found by the identifier set on the item, which the bar therefore has to carry
    // over to the view it makes.
    for (const auto& view : nav->navigationBar()->subviews())
        if (view->accessibilityIdentifier == "done") button = std::dynamic_pointer_cast<Button>(view);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->titleColor(stateNormal), red);
    EXPECT_EQ(button->titleColor(stateDisabled), grey);
    EXPECT_EQ(button->titleLabel()->textColor(), red);
    EXPECT_EQ(button->titleLabel()->font(), Font::systemFont(13));
}

// The suite's name ends in DeathTest, which GoogleTest runs ahead of other suites. The push
// happens in a child process, and the pattern is matched against what that process writes to
// standard error.
TEST(ControllersDeathTest, pushingANavigationControllerTraps) {
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    EXPECT_DEATH(nav->push(NavigationController::make(), false), "Pushing a navigation controller is not supported");
}

}  // namespace

namespace {

// A custom push animation of 0.5 s that fades the new view in.
class FadeAnimator : public AnimatedTransitioning {
public:
    double transitionDuration(ContextTransitioning*) override { return 0.5; }
    // The animator itself has to add the new view to the container. Alpha 0 is set outside the
    // animation block, making it the starting value of the fade. The context is kept as a plain
    // pointer, so it must live until the completion calls completeTransition, the call that ends
    // the push.
    void animateTransition(ContextTransitioning& context) override {
        auto to = context.toView();
        context.containerView()->addSubview(to);
        to->setAlpha(0);
        ContextTransitioning* ctx = &context;
        View::animate(0.5, [to] { to->setAlpha(1); }, [ctx](bool finished) { ctx->completeTransition(finished); });
    }
};

class AnimatingDelegate : public NavigationControllerDelegate {
public:
    std::shared_ptr<FadeAnimator> animator = std::make_shared<FadeAnimator>();
    std::vector<NavigationOperation> asked;
    // Records each operation it is asked about and hands out the animator for pushes only; for
    // other operations it returns null.
    std::shared_ptr<AnimatedTransitioning> animationController(NavigationController&, NavigationOperation operation,
                                                               ViewController&, ViewController&) override {
        asked.push_back(operation);
        return operation == NavigationOperation::push ? animator : nullptr;
    }
};

TEST_F(Controllers, aDelegatesAnimatorDecidesWhenThePushEnds) {
    auto nav = NavigationController::make(make("A"));
    auto delegate = std::make_shared<AnimatingDelegate>();
    nav->delegate = delegate;
    stage.show(nav);
    take();
    nav->push(make("B"), true);
    // 0.49 s is well past the 0.35 s after which the plain push in the first test had ended, so
    // the missing "did" calls show that the animator's 0.5 s counts.
    stage.advance(0.49);
    EXPECT_EQ(take(), (Log{"B.viewDidLoad", "A.viewWillDisappear", "B.viewWillAppear"}));
    stage.advance(0.01);
    EXPECT_EQ(take(), (Log{"A.viewDidDisappear", "B.viewDidAppear"}));
    EXPECT_EQ(delegate->asked, (std::vector<NavigationOperation>{NavigationOperation::push}));
}

}  // namespace
