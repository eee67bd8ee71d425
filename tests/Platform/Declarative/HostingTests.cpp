/*
 * Checks how a declarative tree lives inside a conventional view hierarchy. A hosting controller
 * wraps the tree in a view that is sized by constraints, takes taps and evaluates the body again
 * when its model, root view or environment changes. The tests put it on a stage, cause a change,
 * let layout run and then read the laid-out tree. Changes show up with the next layout and not at
 * once, which is why settle() or layoutIfNeeded() comes before the checks.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Declarative/Hosting.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/StackView.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

using namespace declarative;

namespace {

class Counter : public ObservableObject {
public:
    // Tied to the object that owns it, so that setting a new value can be announced to whoever
    // observes the counter.
    Published<int> taps{*this, 0};
};

struct CounterView {
    std::shared_ptr<Counter> counter;
    View body() const {
        // The tap closures hold the counter weakly and lock it when they run: they do not keep the
        // model alive, and a tap after it is gone does nothing.
        std::weak_ptr<Counter> weak = counter;
        return VStack(HorizontalAlignment::center, 0,
                      {Text("Taps " + std::to_string(counter->taps.get())),
                       Text("Add").padding(10).onTapGesture([weak] {
                           if (auto c = weak.lock()) c->taps.set(c->taps.get() + 1);
                       }).id("add"),
                       Text("Gone").onTapGesture([weak] {
                           // A value that adding 1 could not reach, so a tap that got through to
                           // the hidden text would show in the count.
                           if (auto c = weak.lock()) c->taps.set(-100);
                       }).hidden()});
    }
};

}  // namespace

TEST(DeclarativeHosting, aHostedTreeIsSizedByWhatItNeedsAndTakesTapsThroughTheScreen) {
    uitest::Stage stage;
    auto counter = std::make_shared<Counter>();
    auto hosting = std::make_shared<HostingController>(View(CounterView{counter}));
    auto screen = std::make_shared<ui::ViewController>();
    stage.show(screen);
    screen->addChild(hosting);
    auto stack = ui::StackView::make({hosting->view()});
    stack->setAxis(ui::LayoutAxis::vertical);
    // With leading alignment the hosted view keeps its own width instead of being stretched across
    // the stack.
    stack->setAlignment(ui::StackAlignment::leading);
    screen->view()->addSubview(stack);
    // Just the top and leading edges are pinned. Width and height are left open and have to come
    // from the hosted tree.
    ui::layout(stack).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(100);
        make.leading.equalToSuperview().offset(20);
    });
    stage.settle();
    screen->view()->layoutIfNeeded();

    // "Taps 0": 6 × 8.5 wide, 20.4 high; "Add" padded by 10: 45.5 × 40.4; "Gone" keeps 20.4.
    EXPECT_EQ(hosting->view()->frame(), CGRect(0, 0, 51, 81.2)) << hosting->hostingView()->dumpTree();
    // The heights add up to 20.4 + 40.4 + 20.4 = 81.2 and the widest child sets the width of 51.
    // The stack takes the same size at its pinned position.
    EXPECT_EQ(stack->frame(), CGRect(20, 100, 51, 81.2));

    ASSERT_TRUE(ui::Interaction::tapText("Add"));
    // The same view is tapped a second time by another route, so the count has to be 2.
    ASSERT_TRUE(ui::Interaction::tap("add")) << "by the identifier given in the tree";
    EXPECT_EQ(counter->taps.get(), 2);
    screen->view()->layoutIfNeeded();
    EXPECT_TRUE(hosting->hostingView()->laidOutTree().findText("Taps 2"));
    EXPECT_TRUE(ui::Interaction::find(ui::ViewQuery::byText("Taps 2"))) << "texts are elements of the screen";
    EXPECT_FALSE(ui::Interaction::find(ui::ViewQuery::byText("Gone"))) << "hidden texts are not";
    // The result of the tap is left aside; what matters is that the count stays as it was.
    ui::Interaction::tapText("Taps 2");
    EXPECT_EQ(counter->taps.get(), 2) << "a text without an action does nothing";
    EXPECT_FALSE(ui::Interaction::tapText("Gone")) << "a hidden view takes no taps";
    EXPECT_EQ(counter->taps.get(), 2);

    hosting->setRootView(Text("Replaced"));
    screen->view()->layoutIfNeeded();
    EXPECT_EQ(hosting->hostingView()->laidOutTree().texts(), (std::vector<std::string>{"Replaced"}));
    // Eight characters of 8.5 make 68: the answer is what the text needs, not the 300 × 300
    // offered.
    EXPECT_EQ(hosting->sizeThatFits({300, 300}), (CGSize{68, 20.4}));
}

TEST(DeclarativeHosting, aHostingViewPinnedToItsContainerLaysItsTreeOutAtTheContainersSize) {
    uitest::Stage stage;
    auto screen = std::make_shared<ui::ViewController>();
    stage.show(screen);
    // The cell has a size of its own, and the constraints below tie the hosted view to it on all
    // four edges. The size comes from outside here, unlike in the test before.
    auto cell = ui::View::make(CGRect(0, 300, 200, 100));
    screen->view()->addSubview(cell);
    auto hosting = std::make_shared<HostingController>(
        HStack({Text("Widget"), Spacer()}).frame(FrameLimits{.maxWidth = infinity, .maxHeight = infinity}).id("content"));
    cell->addSubview(hosting->view());
    ui::layout(hosting->view()).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    screen->view()->layoutIfNeeded();
    const auto& tree = hosting->hostingView()->laidOutTree();
    // Frames in the tree count from the hosted view's own corner, so the cell's y of 300 does not
    // appear.
    EXPECT_EQ(tree.findIdentifier("content")->frame, CGRect(0, 0, 200, 100)) << dump(tree);
    EXPECT_EQ(tree.findText("Widget")->frame.minX(), 0) << "the spacer pushes the text to the leading edge";
}

TEST(DeclarativeHosting, aModelPublishedFromAnotherThreadIsWarnedAboutAndShownOnMain) {
    uitest::Stage stage;
    auto counter = std::make_shared<Counter>();
    auto hosting = std::make_shared<HostingController>(View(CounterView{counter}));
    stage.show(hosting);
    ASSERT_TRUE(hosting->hostingView()->laidOutTree().findText("Taps 0"));
    // Starts to listen before the thread runs, or the warning would be missed.
    foundation::LogCapture log(foundation::LogChannel::systemLog);
    // Joined at once, so the value is set and the warning written before the log is read.
    std::thread([&] { counter->taps.set(5); }).join();
    EXPECT_TRUE(log.contains("Publishing changes from background threads is not allowed"));
    // Gives the main thread the chance to take up the change announced from the other one.
    stage.settle();
    hosting->view()->layoutIfNeeded();
    EXPECT_TRUE(hosting->hostingView()->currentTree()->findText("Taps 5")) << hosting->hostingView()->dumpTree();
}

TEST(DeclarativeHosting, theEnvironmentComesFromTheViewsTraitsAndItsOverride) {
    uitest::Stage stage;
    // A body that takes the environment writes it out as text, which makes the values it was given
    // readable from the tree.
    struct Scheme {
        View body(const EnvironmentValues& environment) const {
            return Text(std::string(environment.colorScheme == ColorScheme::dark ? "dark" : "light") +
                        (environment.widgetFamily == WidgetFamily::systemMedium ? " medium" : ""));
        }
    };
    auto hosting = std::make_shared<HostingController>(View(Scheme{}));
    stage.show(hosting);
    EXPECT_EQ(hosting->hostingView()->laidOutTree().texts(), (std::vector<std::string>{"light"}));
    hosting->view()->overrideUserInterfaceStyle = ui::UserInterfaceStyle::dark;
    hosting->hostingView()->setEnvironmentOverride([](EnvironmentValues& e) { e.widgetFamily = WidgetFamily::systemMedium; });
    // Both changes have been made by now, but the tree is built again only when layout runs.
    EXPECT_TRUE(hosting->view()->needsLayout());
    hosting->view()->layoutIfNeeded();
    // Both parts appear together: the override sets the widget family and leaves the scheme that
    // came from the view's traits.
    EXPECT_EQ(hosting->hostingView()->currentTree()->texts(), (std::vector<std::string>{"dark medium"}));
}
