/*
 * Builds small view trees, activates constraints between their anchors, runs layoutIfNeeded and
 * compares the resulting frames with figures worked out by hand. Nearly all start from a
 * frame-based root of 390 by 844 points, or a window of that size, so that one size lies behind
 * the arithmetic. A frame holds new values only after a layout pass, so each change to a constant,
 * an activation or a superview's frame is followed by another layoutIfNeeded before anything is
 * read. The conflict tests also read the system log, and their captures are in place before the
 * layout that writes to it.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/View.hpp"
#include "Platform/UI/Window.hpp"

namespace {

using namespace ui;

// The root keeps its given frame, while the child turns autoresizing translation off so that
// nothing but the constraints of a test decides its frame. With translation left on, the child's
// own empty frame would be pinned as well and would fight them.
struct Fixture {
    std::shared_ptr<View> root = View::make(CGRect(0, 0, 390, 844));
    std::shared_ptr<View> child = View::make();
    Fixture() {
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(child);
    }
};

struct LayoutCase {
    const char* name;
    // Gets the root first and the child second, and has to activate what it makes, since the test
    // body only lays out afterwards.
    std::function<void(View& root, View& child)> constrain;
    CGRect expected;
};

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, solvesToFrame) {
    Fixture f;
    GetParam().constrain(*f.root, *f.child);
    f.root->layoutIfNeeded();
    // The comparison is exact, so the cases use figures that come out whole after solving. The
    // frame is printed because the expected value alone would not show which edge went wrong.
    EXPECT_EQ(f.child->frame(), GetParam().expected) << f.child->frame().description();
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, LayoutTable,
    testing::Values(
        LayoutCase{"edgesWithInsets",
                   [](View& r, View& c) {
                       // An inset on the far side is a negative constant: trailing is 390 - 16 =
                       // 374, and less the leading 16 that leaves a width of 358.
                       LayoutConstraint::activate({c.leadingAnchor().equalTo(r.leadingAnchor(), 16),
                                                   c.trailingAnchor().equalTo(r.trailingAnchor(), -16),
                                                   c.topAnchor().equalTo(r.topAnchor(), 20), c.heightAnchor().equalTo(50)});
                   },
                   CGRect(16, 20, 358, 50)},
        LayoutCase{"centring",
                   [](View& r, View& c) {
                       // No edge is given, so the origin follows from centre and size: (390 - 100)
                       // / 2 = 145 and (844 - 40) / 2 = 402.
                       LayoutConstraint::activate({c.centerXAnchor().equalTo(r.centerXAnchor()),
                                                   c.centerYAnchor().equalTo(r.centerYAnchor()), c.widthAnchor().equalTo(100),
                                                   c.heightAnchor().equalTo(40)});
                   },
                   CGRect(145, 402, 100, 40)},
        LayoutCase{"multiplierAndRequiredCap",
                   [](View& r, View& c) {
                       // Half of the root's width would be 195, but that wish has priority 750 and
                       // gives way to the required cap of 150. The height is tied to the solved
                       // width and not to the wished one: 150 * 1.2 = 180. Nothing places the
                       // view, so its origin stays at 0.
                       LayoutConstraint::activate({c.widthAnchor().equalTo(r.widthAnchor(), 0.5, 0)->withPriority(750),
                                                   c.widthAnchor().lessThanOrEqualTo(150),
                                                   c.heightAnchor().equalTo(c.widthAnchor(), 1.2, 0)});
                   },
                   CGRect(0, 0, 150, 180)},
        LayoutCase{"higherPriorityWinsAnyMargin",
                   [](View&, View& c) {
                       // The smaller value wins for the width and the larger one for the height,
                       // so a solver that simply favoured small or large sizes would fail one of
                       // the two. A single point of priority decides both: 251 over 250, and 250
                       // over 249.
                       LayoutConstraint::activate({c.widthAnchor().equalTo(10)->withPriority(251),
                                                   c.widthAnchor().equalTo(300)->withPriority(250),
                                                   c.heightAnchor().equalTo(300)->withPriority(250),
                                                   c.heightAnchor().equalTo(10)->withPriority(249)});
                   },
                   CGRect(0, 0, 10, 300)},
        // A view with height, centre and top but no width lays out at width 0, its x at the centre.
        LayoutCase{"unpinnedWidthIsZero",
                   [](View& r, View& c) {
                       // The centre lands at 195 + 24 - 195 = 24, and with a width of 0 the left
                       // edge is at that same point.
                       LayoutConstraint::activate({c.heightAnchor().equalTo(4),
                                                   c.centerXAnchor().equalTo(r.centerXAnchor(), 24 - 390.0 / 2),
                                                   c.topAnchor().equalTo(r.topAnchor(), 10)});
                   },
                   CGRect(24, 10, 0, 4)}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// Two required heights cannot both hold, so the one activated later is left out of the solution,
// the layout still completes and the log tells of it.
TEST(Layout, conflictingRequiredConstraintsBreakTheLaterOneAndLogIt) {
    Fixture f;
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    auto fifty = f.child->heightAnchor().equalTo(50);
    auto fiftyTwo = f.child->heightAnchor().equalTo(52);
    // The order in this list matters: fifty comes before fiftyTwo, so 50 is the height that is
    // kept. Swapping them would swap both expected heights below.
    LayoutConstraint::activate({fifty, fiftyTwo, f.child->widthAnchor().equalTo(10)});
    f.root->layoutIfNeeded();
    EXPECT_EQ(f.child->frame().height(), 50);
    EXPECT_TRUE(log.contains("Unable to simultaneously satisfy constraints"));
    // Once the earlier one goes, the other holds.
    fifty->setActive(false);
    // Nobody activates fiftyTwo again here. It stayed active while it was being left out, so the
    // next pass can take it up by itself.
    f.root->layoutIfNeeded();
    EXPECT_EQ(f.child->frame().height(), 52);
}

// A conflict a screen has by design (a cell's, sized afresh for every row) is logged once while that
// screen is on top, and once more on the next screen that has it.
TEST(Layout, aConflictIsLoggedOncePerScreen) {
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    // Counts matching lines over the whole capture, not since the last call, so the second
    // screen's single message shows up as a total of 2.
    auto conflicts = [&] {
        size_t count = 0;
        for (const auto& line : log.lines()) count += line.find("Unable to simultaneously satisfy constraints") != std::string::npos;
        return count;
    };
    // Every row gets new views and new constraints, so repeats cannot be recognised by object.
    // What the rows share is the identifier and the constraints' shape and constants.
    auto sizeCells = [] {
        for (int row = 0; row < 3; ++row) {
            Fixture cell;
            cell.child->accessibilityIdentifier = "overConstrained";
            LayoutConstraint::activate({cell.child->heightAnchor().equalTo(50), cell.child->heightAnchor().equalTo(52),
                                        cell.child->widthAnchor().equalTo(10)});
            // Each row is both measured and laid out, as a list does with its cells, and all of
            // that together may add only one line to the log.
            cell.child->systemLayoutSizeFitting({390, 0});
            cell.root->layoutIfNeeded();
        }
    };
    std::vector<std::shared_ptr<Window>> windows;
    auto show = [&] {
        auto window = Window::make();
        window->setRootViewController(std::make_shared<ViewController>());
        window->makeKeyAndVisible();
        windows.push_back(window);
        // Lets work queued by showing the window finish, so that the new screen is on top before
        // any conflict arises.
        foundation::RunLoop::main().runUntilIdle();
    };
    show();
    sizeCells();
    EXPECT_EQ(conflicts(), 1u) << testing::PrintToString(log.lines());
    show();
    sizeCells();
    EXPECT_EQ(conflicts(), 2u);
    // The windows were made visible for the whole process. They are emptied and hidden again so
    // that later tests do not find one of them on top.
    for (const auto& window : windows) {
        window->setRootViewController(nullptr);
        window->resignVisible();
    }
}

TEST(Layout, constantsUpdateAndRemovedViewsDropTheirConstraints) {
    Fixture f;
    auto top = f.child->topAnchor().equalTo(f.root->topAnchor(), 8);
    LayoutConstraint::activate({top, f.child->leadingAnchor().equalTo(f.root->leadingAnchor()),
                                f.child->widthAnchor().equalTo(f.root->widthAnchor()), f.child->heightAnchor().equalTo(20)});
    f.root->layoutIfNeeded();
    EXPECT_EQ(f.child->frame(), CGRect(0, 8, 390, 20));
    // Changes the active constraint in place, without deactivating it: only y moves, from 8 to 28.
    top->setConstant(28);
    f.root->layoutIfNeeded();
    EXPECT_EQ(f.child->frame(), CGRect(0, 28, 390, 20));

    // Taking the child out deactivates the constraints that tie it to the root. The test still
    // holds top, so it can ask that one directly.
    f.child->removeFromSuperview();
    EXPECT_FALSE(top->isActive());
    EXPECT_TRUE(f.root->constraints().empty());
}

// The holder keeps autoresizing translation on, so its frame acts as fixed ground for the
// constrained views inside it, which are solved in the same pass.
TEST(Layout, siblingsChainAndFrameBasedSuperviewsArePinned) {
    Fixture f;
    auto holder = View::make(CGRect(10, 100, 200, 300));  // frame-based
    f.root->addSubview(holder);
    auto a = View::make(), b = View::make();
    for (auto& v : {a, b}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        holder->addSubview(v);
    }
    // b has no size of its own; its four edges give it one. Its top is 10 + 50 + 8 = 68 and its
    // left 50 + 4 = 54, leaving 200 - 54 = 146 by 300 - 68 = 232.
    LayoutConstraint::activate({a->topAnchor().equalTo(holder->topAnchor(), 10), a->leadingAnchor().equalTo(holder->leadingAnchor()),
                                a->widthAnchor().equalTo(50), a->heightAnchor().equalTo(50),
                                b->topAnchor().equalTo(a->bottomAnchor(), 8), b->leadingAnchor().equalTo(a->trailingAnchor(), 4),
                                b->trailingAnchor().equalTo(holder->trailingAnchor()), b->bottomAnchor().equalTo(holder->bottomAnchor())});
    f.root->layoutIfNeeded();
    EXPECT_EQ(holder->frame(), CGRect(10, 100, 200, 300));
    EXPECT_EQ(a->frame(), CGRect(0, 10, 50, 50));
    EXPECT_EQ(b->frame(), CGRect(54, 68, 146, 232));
    // Adding the holder's origin gives the position in the root: 10 + 54 = 64 and 100 + 68 = 168.
    EXPECT_EQ(b->convertTo(b->bounds(), f.root.get()), CGRect(64, 168, 146, 232));

    // The superview grows: constrained subviews follow.
    holder->setFrame(CGRect(10, 100, 300, 300));
    // No constraint was touched, so the new frame alone has to make this pass solve again: 300 -
    // 54 = 246.
    f.root->layoutIfNeeded();
    EXPECT_EQ(b->frame().width(), 246);
}

TEST(Layout, safeAreaGuideFollowsTheScreen) {
    // The screen is shared by all tests in the process, and the insets below hold for its initial
    // state.
    Screen::main().reset();
    auto window = Window::make();
    auto content = View::make();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(content);
    const auto& guide = window->safeAreaLayoutGuide();
    LayoutConstraint::activate({content->topAnchor().equalTo(guide->topAnchor()), content->bottomAnchor().equalTo(guide->bottomAnchor()),
                                content->leadingAnchor().equalTo(window->layoutMarginsGuide()->leadingAnchor()),
                                content->trailingAnchor().equalTo(guide->trailingAnchor())});
    window->layoutIfNeeded();
    EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{47, 0, 34, 0}));
    // The leading edge follows the margins guide, 8 points in, while the other three follow the
    // safe area: the width is 390 - 8 = 382 and the height 844 - 47 - 34 = 763.
    EXPECT_EQ(content->frame(), CGRect(8, 47, 382, 844 - 47 - 34));
    // The content already lies within the safe area, so nothing of the insets is left over for it.
    EXPECT_EQ(content->safeAreaInsets(), EdgeInsets{});
    EXPECT_EQ(guide->layoutFrame(), CGRect(0, 47, 390, 763));
}

// A view gets of the screen's bottom strip only what it overlaps: squeezed to nothing on the bottom
// edge (a bar moved out of view) it gets none, and it never gets more than its own height.
TEST(Layout, aViewsSafeAreaIsTheStripItOverlapsAndNoMoreThanItsHeight) {
    Screen::main().reset();
    struct Case {
        const char* name;
        CGFloat top, height, bottomInset;
    };
    // The strip begins at 844 - 34 = 810. The inset is how far the bar's bottom passes that line,
    // at least 0 and at most the bar's height: 780 + 40 gives 10, while 820 + 24 would give 34 and
    // is held to 24. The strip does not end at the screen's edge, so 800 + 100 gives 90.
    const std::vector<Case> cases = {
        {"above the strip", 700, 100, 0},     {"reaching into it", 780, 40, 10},  {"down to the edge", 752, 92, 34},
        {"inside the strip", 820, 24, 24},     {"nothing on the edge", 844, 0, 0}, {"past the edge", 800, 100, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case keeps the previous bar and its constraints out of the
        // solution.
        auto window = Window::make();
        auto bar = View::make();
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        window->addSubview(bar);
        LayoutConstraint::activate({bar->leadingAnchor().equalTo(window->leadingAnchor()),
                                    bar->trailingAnchor().equalTo(window->trailingAnchor()),
                                    bar->topAnchor().equalTo(window->topAnchor(), c.top), bar->heightAnchor().equalTo(c.height)});
        window->layoutIfNeeded();
        EXPECT_EQ(bar->safeAreaInsets().bottom, c.bottomInset);
    }
}

// A superview squeezed past its contents to a negative height keeps its subviews where the solver
// put them, and they come back to their places when it grows again.
TEST(Layout, aSuperviewSolvedToANegativeHeightDoesNotShiftItsSubviews) {
    Fixture f;
    auto inner = View::make();
    inner->setTranslatesAutoresizingMaskIntoConstraints(false);
    f.child->addSubview(inner);
    auto height = f.child->heightAnchor().equalTo(100);
    LayoutConstraint::activate({f.child->leadingAnchor().equalTo(f.root->leadingAnchor()),
                                f.child->trailingAnchor().equalTo(f.root->trailingAnchor()),
                                f.child->topAnchor().equalTo(f.root->topAnchor(), 500), height,
                                inner->leadingAnchor().equalTo(f.child->leadingAnchor()),
                                inner->trailingAnchor().equalTo(f.child->trailingAnchor()),
                                inner->topAnchor().equalTo(f.child->topAnchor()), inner->heightAnchor().equalTo(20)});
    f.root->layoutIfNeeded();
    // The negative height comes first and the earlier one second, so the loop covers both the
    // squeeze and the way back.
    for (CGFloat value : {-30.0, 100.0}) {
        SCOPED_TRACE(value);
        height->setConstant(value);
        f.root->layoutIfNeeded();
        // Converting to the root goes through the child's frame. With height -30 that frame spans
        // 470 to 500, and taking its upper edge as the origin would show inner at 470 instead of
        // 500.
        EXPECT_EQ(inner->convertTo(inner->bounds(), f.root.get()), CGRect(0, 500, 390, 20));
    }
}

}  // namespace
