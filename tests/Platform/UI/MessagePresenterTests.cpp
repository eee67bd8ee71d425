/*
 * Tests how the shared MessagePresenter queues, shows, times and hides messages, and which touches
 * reach the screen behind them. The Presenter fixture shows a screen with a button, and its config
 * helper logs message events with the stage's time, so order and timing are checked together. One
 * message is on screen at a time and the rest wait, so a test has to hide the current one and
 * advance the clock past its exit before the next appears. The presenter outlives each test, which
 * is why the fixture resets it.
 */
#include <gtest/gtest.h>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;
using Style = MessageConfig::PresentationStyle;

// A message of a fixed height with an id.
class Note : public MessageView {
public:
    explicit Note(std::string name) : name_(std::move(name)) {}
    static std::shared_ptr<Note> make(std::string name, CGFloat height = 120) {
        auto note = std::make_shared<Note>(std::move(name));
        // The constraint fixes just the height; the checks below find the width stretched to the
        // screen's 390 points.
        note->heightAnchor().equalTo(height)->setActive(true);
        return note;
    }
    // The presenter tells messages apart by this id, so two notes with one name count as the same
    // message.
    std::string id() const override { return "note:" + name_; }

private:
    std::string name_;
};

std::string messageIdOf(const std::shared_ptr<View>& view) {
    auto* note = dynamic_cast<Note*>(view.get());
    return note ? note->id() : "<none>";
}

class Presenter : public testing::Test {
protected:
    uitest::Stage stage;
    MessagePresenter& presenter = MessagePresenter::shared();
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Button> button = Button::make(ButtonType::system);
    std::vector<std::string> log;

    void SetUp() override {
        button->setTitle("Behind");
        button->setFrame(CGRect(20, 400, 200, 44));
        button->addTarget([this](Control&) { log.push_back("button"); }, touchUpInside);
        screen->view()->addSubview(button);
        stage.show(screen);
    }
    // Clears messages left showing or waiting, whose listeners hold a pointer to this fixture and
    // must not run after it is gone.
    void TearDown() override { presenter.reset(); }

    // Lasts forever unless told otherwise, so a message leaves only when a test makes it. The name
    // marks log lines and has no part in the message's id.
    MessageConfig config(const std::string& name, MessageConfig::Duration duration = MessageConfig::Duration::forever()) {
        MessageConfig c;
        c.duration = duration;
        c.eventListeners.push_back([this, name](MessageEvent e) {
            // Stamps the event in tenths of a second since the stage's start at 1000: a clock at
            // 1003.3 gives 10033 - 10000 = 33. Rounding absorbs floating-point error from the
            // added steps.
            log.push_back(name + "." + describe(e) + "@" + std::to_string(std::lround(stage.clock->monotonic() * 10 - 10000)));
        });
        return c;
    }
};

TEST_F(Presenter, eventsComeInOrderOnTheClockAndTheNextMessageWaitsItsTurn) {
    presenter.show(config("a", MessageConfig::Duration::after(3)), Note::make("a"));
    presenter.show(config("b", MessageConfig::Duration::automatic()), Note::make("b"));
    // Coming in takes 0.3 seconds, the stay of 3 counts from didShow, and leaving takes 0.3 more.
    // That makes 3.6, and b starts at that same moment.
    stage.advance(0.3);
    stage.advance(3);
    stage.advance(0.3);
    stage.advance(0.3);
    // The automatic stay is 2 seconds here, from b.didShow at 39 to b.willHide at 59.
    stage.advance(MessageConfig::automaticDuration);
    stage.advance(0.3);
    // Times in tenths of a second.
    EXPECT_EQ(log, (std::vector<std::string>{"a.willShow@0", "a.didShow@3", "a.willHide@33", "a.didHide@36",
                                             "b.willShow@36", "b.didShow@39", "b.willHide@59", "b.didHide@62"}));
    EXPECT_FALSE(presenter.isShowing());
}

TEST_F(Presenter, anIdOnScreenOrWaitingIsNotShownTwiceAndHideAllDropsTheQueue) {
    presenter.show(config("a"), Note::make("a"));
    presenter.show(config("b"), Note::make("b"));
    // Named a2 in the log but carrying the id "note:a", so it is dropped; b2 likewise repeats the
    // waiting "note:b". That leaves a, b and c.
    presenter.show(config("a2"), Note::make("a"));
    presenter.show(config("b2"), Note::make("b"));
    presenter.show(config("c"), Note::make("c"));
    ASSERT_EQ(presenter.messages().size(), 3u);
    EXPECT_TRUE(presenter.messages()[0].onScreen);
    // A waiting message goes at once and without events, as it was never shown.
    presenter.hide("note:b");
    EXPECT_EQ(presenter.messages().size(), 2u);
    presenter.hideAll();
    stage.advance(1);
    // Hidden while still coming in, a never reports didShow, and c leaves the queue silently.
    EXPECT_EQ(log, (std::vector<std::string>{"a.willShow@0", "a.willHide@0", "a.didHide@3"}));
    EXPECT_TRUE(presenter.messages().empty());
}

TEST_F(Presenter, ownWindowsPassTouchesOnUnlessTheyDimAndNeverTakeTheKey) {
    MessageConfig banner = config("banner");
    banner.presentationContext = MessageConfig::PresentationContext::window(windowLevel::statusBar);
    auto note = Note::make("banner");
    presenter.show(banner, note);
    stage.advance(0.3);
    EXPECT_EQ(note->window()->windowLevel, windowLevel::statusBar);
    EXPECT_FALSE(note->window()->isKeyWindow());
    EXPECT_EQ(Interaction::topViewController(), screen);
    // Converting to a null view gives screen coordinates. With no style set, the message sits at
    // the top.
    EXPECT_EQ(note->convertTo(note->bounds(), nullptr), CGRect(0, 0, 390, 120));
    EXPECT_TRUE(Interaction::tap(*button));
    presenter.hide();
    stage.advance(0.3);

    MessageConfig sheet = config("sheet");
    sheet.presentationStyle = Style::bottom;
    // The last argument says whether a tap on the dimming hides the message.
    sheet.dimMode = MessageConfig::DimMode::colored(Color(0, 0, 0, 0.6), false);
    auto bottom = Note::make("sheet", 300);
    presenter.show(sheet, bottom);
    stage.advance(0.3);
    EXPECT_EQ(bottom->convertTo(bottom->bounds(), nullptr), CGRect(0, 844 - 300, 390, 300));
    // The button ends at y 444 and the sheet starts at 544, so it is the dimming that stops this
    // tap.
    EXPECT_FALSE(Interaction::tap(*button));
    EXPECT_NE(Interaction::outline().find("MessageWindow"), std::string::npos);
    // "button" appears once, from the tap under the banner.
    EXPECT_EQ(log, (std::vector<std::string>{"banner.willShow@0", "banner.didShow@3", "button", "banner.willHide@3",
                                             "banner.didHide@6", "sheet.willShow@6", "sheet.didShow@9"}));
}

struct Gesture {
    const char* name;
    Style style;
    bool interactiveHide;
    std::optional<bool> dimmingHides;  // none: no dimming
    bool swipe;                        // else a tap on the dimming
    // The expected outcome, not a setting.
    bool hides;
};

TEST_F(Presenter, dimmingTapsAndSwipesHideOnlyWhenTheConfigurationAllows) {
    // The two settings work apart: the first row hides by a tap with interactiveHide off, and the
    // fourth by a swipe though its dimming ignores taps.
    const Gesture gestures[] = {
        {"tapOnDimmingThatHides", Style::bottom, false, true, false, true},
        {"tapOnDimmingThatDoesNot", Style::center, false, false, false, false},
        {"swipeUpAtTheTop", Style::top, true, std::nullopt, true, true},
        {"swipeDownOverDimming", Style::bottom, true, false, true, true},
        {"swipeWithHidingOff", Style::bottom, false, std::nullopt, true, false},
    };
    for (const auto& g : gestures) {
        SCOPED_TRACE(g.name);
        MessageConfig c;
        c.duration = MessageConfig::Duration::forever();
        c.presentationStyle = g.style;
        c.interactiveHide = g.interactiveHide;
        if (g.dimmingHides) c.dimMode = MessageConfig::DimMode::colored(Color(0, 0, 0, 0.7), *g.dimmingHides);
        presenter.show(c, Note::make(g.name));
        stage.advance(0.3);
        auto result = g.swipe ? Interaction::swipeMessageAway() : Interaction::tapMessageDimming();
        stage.advance(0.3);
        // The 0.3 seconds before this let a hiding message finish leaving.
        EXPECT_EQ(presenter.isShowing(), !g.hides);
        // A swipe succeeds only if the message goes, but a tap succeeds once it lands on the
        // dimming, even where that hides nothing.
        if (g.swipe) EXPECT_EQ(static_cast<bool>(result), g.hides) << result.reason;
        else EXPECT_TRUE(result) << result.reason;
        // A message that stayed would otherwise keep the next row's message waiting.
        presenter.reset();
    }
}

TEST_F(Presenter, aMessageInsideAControllerSitsInItsView) {
    MessageConfig c = config("inside");
    c.presentationContext = MessageConfig::PresentationContext::viewController(screen);
    c.presentationStyle = Style::center;
    auto note = Note::make("inside", 100);
    presenter.show(c, note);
    stage.advance(0.3);
    EXPECT_TRUE(note->isDescendant(screen->view().get()));
    // Centred in the 844-point screen: (844 - 100) / 2 = 372.
    EXPECT_EQ(note->convertTo(note->bounds(), nullptr), CGRect(0, 372, 390, 100));
    ASSERT_TRUE(Interaction::find(ViewQuery::byType("MessageContainer")));
}

// The back swipe starts at the screen's left edge: a message window that takes touches there takes
// the swipe and the screen under it stays; a banner clear of the edge's middle lets it pass.
TEST_F(Presenter, aMessageWindowOverTheEdgeKeepsTheBackSwipeFromPassing) {
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    stage.show(nav);
    auto pushed = std::make_shared<ViewController>();
    nav->push(pushed, false);
    stage.settle();

    MessageConfig sheet = config("sheet");
    // The sheet covers y 544 to 844, but its dimming also covers the middle of the left edge,
    // where the swipe starts.
    sheet.presentationStyle = Style::bottom;
    sheet.dimMode = MessageConfig::DimMode::colored(Color(0, 0, 0, 0.6), false);
    presenter.show(sheet, Note::make("sheet", 300));
    stage.advance(0.3);
    auto refused = Interaction::swipeBack();
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.reason.find("covered by"), std::string::npos) << refused.reason;
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // The sheet lasts forever, so the banner would wait behind it if it were not hidden first.
    presenter.hide();
    stage.advance(0.3);

    presenter.show(config("banner"), Note::make("banner"));
    stage.advance(0.3);
    // The banner ends at y 120, well above the edge's middle at 422.
    EXPECT_TRUE(Interaction::swipeBack());
    stage.advance(NavigationController::transitionDuration);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// A message inside a screen ends with the screen: the back swipe passes over its dimming (it is part
// of the screen), the screen goes, and the message with it, so the next one can show. A screen that
// is only covered keeps its message.
TEST_F(Presenter, aMessageInsideAScreenEndsWhenTheScreenGoes) {
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    stage.show(nav);
    auto pushed = std::make_shared<ViewController>();
    nav->push(pushed, false);
    stage.settle();
    MessageConfig inside = config("inside");
    inside.presentationContext = MessageConfig::PresentationContext::viewController(pushed);
    inside.presentationStyle = Style::bottom;
    inside.dimMode = MessageConfig::DimMode::colored(Color(0, 0, 0, 0.6), false);
    presenter.show(inside, Note::make("inside"));
    // Waits behind the first message, so its appearance later proves that one ended.
    presenter.show(config("next"), Note::make("next"));
    stage.advance(0.3);

    // Covers the message's screen and uncovers it again; the message must still be the current one
    // afterwards.
    nav->push(std::make_shared<ViewController>(), false);
    stage.advance(NavigationController::transitionDuration);
    nav->popViewController(false);
    stage.advance(NavigationController::transitionDuration);
    ASSERT_TRUE(presenter.isShowing());
    EXPECT_EQ(messageIdOf(presenter.current()), "note:inside");

    ASSERT_TRUE(Interaction::swipeBack());
    stage.advance(NavigationController::transitionDuration);
    // Gives the message time to leave after its screen has gone, so the waiting one can take its
    // place.
    stage.advance(0.3);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(messageIdOf(presenter.current()), "note:next");
}

}  // namespace
