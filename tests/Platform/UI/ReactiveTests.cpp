/*
 * Checks the reactive streams and bindings on controls, controllers and delegates: which values
 * they send, in what order, and that they do not prolong the life of what they watch. The tests
 * put a control on a staged screen, subscribe, act as a person would through simulated taps and
 * typing, and compare the recorded events. Lifetimes are observed through weak pointers, so the
 * strong references a test holds itself must be gone before it checks for expiry.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/DelegateProxy.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/Switch.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
namespace ur = ui::reactive;

// A screen that binds its own controls, as the app's screens do.
class CounterScreen : public ViewController {
public:
    std::shared_ptr<Button> button = Button::make(ButtonType::system);
    std::shared_ptr<Label> label = Label::make();
    rx::BehaviorRelay<bool> busy{false};
    int appearances = 0;
    rx::DisposeBag bag;

    void viewDidLoad() override {
        button->setTitle("Count");
        button->setFrame(CGRect(20, 100, 100, 44));
        label->setFrame(CGRect(20, 200, 200, 20));
        view()->addSubview(button);
        view()->addSubview(label);
        // The count is shared by pointer, so copies of the closure go on counting from the same
        // number.
        auto taps = std::make_shared<int>(0);
        ur::tap(button).map([taps](const rx::Unit&) { return std::optional<std::string>(std::to_string(++*taps)); })
            .bind(ur::text(label))
            .disposed(bag);
        busy.asObservable().bind(ur::isHidden(button)).disposed(bag);
        // The subscription lives in the screen's own bag, so a strong capture here would make a
        // cycle: screen, bag, closure, screen. The weak pointer avoids it.
        std::weak_ptr<CounterScreen> weak = weakAs<CounterScreen>();
        ur::viewDidAppear(sharedAs<CounterScreen>())
            .subscribe([weak](bool) {
                if (auto self = weak.lock()) ++self->appearances;
            })
            .disposed(bag);
    }
};

// The inner block limits the test's own strong reference to the screen. After it the navigation
// stack is the owner, so going back must free the screen and its button, send one deallocation
// signal and complete the stream.
TEST(Reactive, aFreedControllerSignalsAndItsBindingsKeepNothingAlive) {
    uitest::Stage stage;
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    stage.show(nav);
    std::weak_ptr<CounterScreen> weak;
    std::weak_ptr<Button> weakButton;
    int deallocations = 0;
    bool completed = false;
    {
        auto screen = std::make_shared<CounterScreen>();
        weak = screen;
        // This subscription is not put in the screen's bag, as it has to outlive the screen to
        // report its end.
        ur::deallocated(*screen).subscribe([&](const rx::Unit&) { ++deallocations; }, {}, [&] { completed = true; });
        nav->push(screen, false);
        weakButton = screen->button;
        EXPECT_EQ(screen->appearances, 1);
        ASSERT_TRUE(Interaction::tap(*screen->button));
        ASSERT_TRUE(Interaction::tap(*screen->button));
        // Each tap passes through the map, so the label shows "1" and then "2".
        EXPECT_EQ(screen->label->text(), "2");
        screen->busy.accept(true);
        EXPECT_TRUE(screen->button->isHidden());
    }
    EXPECT_FALSE(weak.expired());  // the stack owns it
    ASSERT_TRUE(Interaction::swipeBack());
    stage.advance(NavigationController::transitionDuration);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(weakButton.expired());
    EXPECT_EQ(deallocations, 1);
    EXPECT_TRUE(completed);
}

// The expected values come from three moments: false on subscribing, false when the first toggle
// turns off the switch that code had set on, and true on the second toggle. The silent setOn is
// why false appears twice.
TEST(Reactive, streamsStartWithTheValueFollowPeopleAndEndWithTheControl) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    stage.show(screen);
    auto toggle = Switch::make();
    toggle->setFrame(CGRect(20, 100, 51, 31));
    screen->view()->addSubview(toggle);
    std::vector<bool> values;
    bool ended = false;
    auto subscription = ur::isOn(toggle).subscribe([&](bool on) { values.push_back(on); }, {}, [&] { ended = true; });
    toggle->setOn(true);  // code: no event
    Interaction::toggleSwitch(*toggle);
    EXPECT_EQ(values, (std::vector<bool>{false, false}));
    Interaction::toggleSwitch(*toggle);
    EXPECT_EQ(values, (std::vector<bool>{false, false, true}));
    // The superview and the local pointer are both owners, so both have to let go before the
    // switch can expire.
    toggle->removeFromSuperview();
    std::weak_ptr<Switch> weakToggle = toggle;
    toggle.reset();
    EXPECT_TRUE(weakToggle.expired());  // the subscription did not keep it
    EXPECT_TRUE(ended);
    subscription.dispose();
}

// Stands for a delegate the app had set before any stream was made: it counts changes, and its
// answer decides whether an edit is let through.
class CountingDelegate : public TextViewDelegate {
public:
    int changes = 0;
    bool allow = true;
    void textViewDidChange(TextView&) override { ++changes; }
    bool shouldChangeText(TextView&, foundation::NSRange, const std::string&) override { return allow; }
};

TEST(Reactive, delegateProxyStreamsCallsAndForwardsToTheDelegateBeforeIt) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    stage.show(screen);
    auto textView = TextView::make();
    textView->setFrame(CGRect(0, 100, 300, 100));
    screen->view()->addSubview(textView);
    auto existing = std::make_shared<CountingDelegate>();
    // Set before the stream is made, so the proxy has to take over from a delegate already in
    // place and pass calls on to it.
    textView->delegate = existing;
    std::vector<std::string> texts;
    rx::DisposeBag bag;
    ur::text(textView).subscribe([&](const std::string& t) { texts.push_back(t); }).disposed(bag);
    ASSERT_TRUE(Interaction::typeText(*textView, "ok"));
    EXPECT_EQ(texts, (std::vector<std::string>{"", "o", "ok"}));
    EXPECT_EQ(existing->changes, 2);
    existing->allow = false;  // the old delegate still decides
    Interaction::typeText(*textView, "!");
    EXPECT_EQ(textView->text(), "ok");
    // Asking twice must give the same proxy; a second one for the same view would displace the
    // first.
    EXPECT_EQ(ur::TextViewDelegateProxy::proxyFor(textView), ur::TextViewDelegateProxy::proxyFor(textView));
}

// A text view with a proxy, held by something made before the first proxy (the message presenter of a
// sheet still up when the app quits), goes at the program's end after the proxies' table: its going
// must find the table still there.
TEST(Reactive, aProxiedViewFreedAtTheProgramsEndEndsItCleanly) {
    // In this style the child process runs the test binary afresh, so proxies made by earlier
    // tests do not exist there and the static view really does precede the first one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::shared_ptr<TextView> keptToTheEnd = TextView::make();
            ur::TextViewDelegateProxy::proxyFor(keptToTheEnd);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {

// The newline ends the typing as a search and adds no text event, so "ab\n" gives two text events
// after the initial empty one. The cancel button has to be switched on first for the tap to find
// it.
TEST(Reactive, searchBarStreamsTextSearchAndCancel) {
    uitest::Stage stage;
    auto screen = std::make_shared<ViewController>();
    stage.show(screen);
    auto bar = SearchBar::make();
    bar->setShowsCancelButton(true);
    bar->setFrame(CGRect(0, 100, 390, 56));
    screen->view()->addSubview(bar);
    std::vector<std::string> events;
    rx::DisposeBag bag;
    ur::text(bar).subscribe([&](const std::string& t) { events.push_back("text " + t); }).disposed(bag);
    ur::searchButtonClicked(bar).subscribe([&](const rx::Unit&) { events.push_back("search"); }).disposed(bag);
    ur::cancelButtonClicked(bar).subscribe([&](const rx::Unit&) { events.push_back("cancel"); }).disposed(bag);
    ASSERT_TRUE(Interaction::typeText(*bar->searchTextField(), "ab\n"));
    ASSERT_TRUE(Interaction::tap("SearchCancel"));
    EXPECT_EQ(events, (std::vector<std::string>{"text ", "text a", "text ab", "search", "cancel"}));
}

}  // namespace
