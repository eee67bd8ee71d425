/*
 * Drives controls, gestures, text input and the software keyboard with simulated touches and
 * checks what reaches handlers, delegates and notification recorders. A test puts views on a
 * stage, then asks Interaction to act on one of them; the answer is a success, or a refusal that
 * carries a reason. The fixture supplies a stage, a controller and one button, while the caret and
 * size tests build their own stage. Opened links, posted notifications and the keyboard are
 * reached through shared objects or static calls rather than the stage, so tests count from a
 * starting value, record from a chosen moment and resign focus when done.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/OverlayWindow.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TextField.hpp"
#include "UITestSupport.hpp"

namespace {

using namespace ui;

// The button spans x 20 to 140 and y 100 to 144, and tests place their own views with that in
// mind. Its three targets write to one list, so the list gives both which control events fired and
// their order: "down" then "up" is a completed tap, "down" then "cancel" is a touch taken away.
class Interactions : public testing::Test {
protected:
    // Declared first, so it is constructed before the controller and the button and its destructor
    // runs after theirs.
    uitest::Stage stage;
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<Button> button = Button::make(ButtonType::system);
    std::vector<std::string> events;

    void SetUp() override {
        stage.show(screen);
        button->setTitle("Clean");
        button->accessibilityIdentifier = "clean";
        button->setFrame(CGRect(20, 100, 120, 44));
        screen->view()->addSubview(button);
        button->addTarget([this](Control&) { events.push_back("down"); }, touchDown);
        button->addTarget([this](Control&) { events.push_back("up"); }, touchUpInside);
        button->addTarget([this](Control&) { events.push_back("cancel"); }, touchCancel);
    }
};

// The tap names the button by its identifier and the lookup afterwards by its title, so both ways
// must lead to the same object. The highlight has to be gone once the touch is up.
TEST_F(Interactions, tapGoesThroughHitTestingToTheControl) {
    ASSERT_TRUE(Interaction::tap("clean"));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(Interaction::find(ViewQuery::byText("Clean")), button);
}

// One way to make a button unreachable. The apply function alters a fresh scene, and reason is a
// fragment that the refusal must contain, not the whole message.
struct Blocker {
    const char* name;
    std::function<void(Interactions&, View& root, Button& button)> apply;
    const char* reason;
};

TEST_F(Interactions, whatAPersonCannotReachCannotBeTapped) {
    // Hiding the button, giving it alpha 0, shrinking it to no area and moving it to x 500 on a
    // root 390 wide all have to give the same "not on screen" answer. A cover, a disabled control
    // and a parent without interaction each have wording of their own.
    const Blocker blockers[] = {
        {"covered",
         [](Interactions&, View& root, Button&) {
             // Reaches from the top down to y 400 and is added after the button, so it lies over
             // the button's whole frame at y 100 to 144.
             auto overlay = View::make(CGRect(0, 0, 390, 400));
             overlay->accessibilityIdentifier = "overlay";
             root.addSubview(overlay);
         },
         "covered by View #overlay"},
        // A text from anyone reaches the terminal escaped, as the screen prints it.
        {"coveredByAText",
         [](Interactions&, View& root, Button&) {
             auto overlay = Label::make();
             overlay->setText("Prize\x1B[2J\u202Egnp.exe\"");
             overlay->setFrame(CGRect(0, 0, 390, 400));
             // With interaction on, the label can itself be the target of a touch and so counts as
             // a cover.
             overlay->setUserInteractionEnabled(true);
             root.addSubview(overlay);
         },
         "covered by Label \"Prize\\u{1B}[2J\\u{202E}gnp.exe\\\"\""},
        {"hidden", [](Interactions&, View&, Button& b) { b.setHidden(true); }, "not on screen"},
        {"transparent", [](Interactions&, View&, Button& b) { b.setAlpha(0); }, "not on screen"},
        {"disabled", [](Interactions&, View&, Button& b) { b.setEnabled(false); }, "disabled"},
        {"zeroSize", [](Interactions&, View&, Button& b) { b.setFrame(CGRect(20, 100, 0, 0)); }, "not on screen"},
        {"offScreen", [](Interactions&, View&, Button& b) { b.setFrame(CGRect(500, 100, 120, 44)); }, "not on screen"},
        {"parentTakesNoTouches", [](Interactions&, View& root, Button&) { root.setUserInteractionEnabled(false); },
         "takes no touches"},
    };
    for (const auto& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        auto root = View::make(CGRect(0, 0, 390, 844));
        screen->setView(root);
        // The controller is the same object in every round but has just been given a new view.
        // Taking it off the window and setting it again makes the window take up that new root.
        stage.windows.front()->setRootViewController(nullptr);
        stage.windows.front()->setRootViewController(screen);
        auto b = Button::make(ButtonType::system);
        b->setTitle("Clean");
        b->setFrame(CGRect(20, 100, 120, 44));
        int taps = 0;
        b->addTarget([&](Control&) { ++taps; }, touchUpInside);
        root->addSubview(b);
        blocker.apply(*this, *root, *b);
        // Passes the button itself rather than an identifier, since this round's button has none.
        // A refused tap must also leave the counter at 0, so a refusal means no touch was
        // delivered to the target.
        auto result = Interaction::tap(*b);
        EXPECT_FALSE(result);
        EXPECT_NE(result.reason.find(blocker.reason), std::string::npos) << result.reason;
        EXPECT_EQ(taps, 0);
    }
}

// Fractions are of the view's own size, with the origin at its top left corner. On the 120 by 44
// button, 0.75 and 0.5 give 90 and 22, and 0.25 and 0 give 30 and 0.
TEST_F(Interactions, aTapAtAFractionLandsAtThatPointOfTheView) {
    std::vector<CGPoint> points;
    auto tap = TapGestureRecognizer::make([&](GestureRecognizer& g) { points.push_back(g.location(button.get())); });
    button->addGestureRecognizer(tap);
    ASSERT_TRUE(Interaction::tap(*button, {0.75, 0.5}));
    ASSERT_TRUE(Interaction::tap(*button, {0.25, 0}));
    EXPECT_EQ(points, (std::vector<CGPoint>{{90, 22}, {30, 0}}));
    EXPECT_FALSE(Interaction::tap(*button, {1.5, 0.5})) << "outside the view";
}

TEST_F(Interactions, longPressBeginsOnTheClockAndEndsOrCancels) {
    std::vector<GestureState> states;
    auto press = LongPressGestureRecognizer::make([&](GestureRecognizer& g) { states.push_back(g.state()); });
    press->minimumPressDuration = 0.2;
    button->addGestureRecognizer(press);

    // Keeps the touch open so that the test can look at the states between holding and lifting,
    // which the one-call longPress below does not allow.
    auto touch = Interaction::touchDown(*button);
    ASSERT_TRUE(touch);
    // The two holds add up: 0.19 is short of the 0.2 minimum, and 0.19 + 0.02 = 0.21 passes it, so
    // the press begins while the finger is still down.
    touch->hold(0.19);
    EXPECT_TRUE(states.empty());
    touch->hold(0.02);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::began}));
    touch->lift();
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::began, GestureState::ended}));
    // The recognised press took the touch from the button.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));

    states.clear();
    // The last argument ends the touch by cancelling it instead of lifting, which is why the final
    // state is cancelled and not ended.
    ASSERT_TRUE(Interaction::longPress(*button, 0.5, true));
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::began, GestureState::cancelled}));

    // Lifted too early: no press at all, and the button gets its tap.
    states.clear();
    // The list still holds entries from the earlier presses, so it is emptied before the button's
    // own tap is checked.
    events.clear();
    ASSERT_TRUE(Interaction::longPress(*button, 0.1));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

// Agrees to sharing for whatever pair of recognizers it is asked about.
class Together : public GestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

// The long touch of 1.0 must count as a press and not also as a tap, giving 0 and 1. The short tap
// then adds to the other counter alone, giving 1 and 1.
TEST_F(Interactions, theFirstRecognizerToRecognizeTakesTheTouchUnlessTheyMayShareIt) {
    auto card = View::make(CGRect(0, 300, 390, 200));
    screen->view()->addSubview(card);
    int taps = 0, presses = 0;
    auto tap = TapGestureRecognizer::make([&](GestureRecognizer&) { ++taps; });
    auto press = LongPressGestureRecognizer::make([&](GestureRecognizer& g) {
        // The handler also runs for later states, such as the end of the press, so counting only
        // the beginning gives one per press.
        if (g.state() == GestureState::began) ++presses;
    });
    card->addGestureRecognizer(tap);
    card->addGestureRecognizer(press);
    Interaction::longPress(*card, 1.0);
    EXPECT_EQ(std::make_pair(taps, presses), std::make_pair(0, 1));
    Interaction::tap(*card);
    EXPECT_EQ(std::make_pair(taps, presses), std::make_pair(1, 1));

    auto together = std::make_shared<Together>();
    // Only the press gets the delegate; the pan has none. One consenting side is enough for the
    // two to share the touch.
    press->delegate = together;
    auto pan = PanGestureRecognizer::make();
    card->addGestureRecognizer(pan);
    int pans = 0;
    pan->addTarget([&](GestureRecognizer&) { ++pans; });
    auto touch = Interaction::touchDown(*card);
    // The hold comes before the move so that the press has already begun when the pan first sees
    // movement. Without sharing, the press would own the touch by then and the pan would not fire.
    touch->hold(1.0);
    touch->moveBy(0, 40);
    touch->lift();
    EXPECT_EQ(presses, 2);
    EXPECT_GT(pans, 0);  // shared with the press
}

// The handler keeps every translation but overwrites the velocity, so the checks see the values of
// the last call. Steps of 25 points every 0.1 s give 25 / 0.1 = 250 points a second.
TEST_F(Interactions, panReportsTranslationAndVelocityAndSwipeItsDirection) {
    auto area = View::make(CGRect(0, 300, 390, 300));
    screen->view()->addSubview(area);
    std::vector<CGPoint> translations;
    CGPoint velocity;
    auto pan = PanGestureRecognizer::make([&](GestureRecognizer& g) {
        auto& p = static_cast<PanGestureRecognizer&>(g);
        translations.push_back(p.translation(area.get()));
        velocity = p.velocity(area.get());
    });
    area->addGestureRecognizer(pan);
    ASSERT_TRUE(Interaction::pan(*area, 100, 0, 4, 0.4));  // 25 pt every 0.1 s
    ASSERT_FALSE(translations.empty());
    EXPECT_EQ(translations.back(), (CGPoint{100, 0}));
    EXPECT_EQ(pan->state(), GestureState::ended);
    EXPECT_NEAR(velocity.x, 250, 1e-6);

    int lefts = 0;
    auto swipe = SwipeGestureRecognizer::make([&](GestureRecognizer&) { ++lefts; });
    swipe->direction = swipeLeft;
    // The pan is removed first because it would compete with the swipe for the same touch.
    area->removeGestureRecognizer(pan);
    area->addGestureRecognizer(swipe);
    // Positive x moves right, against the recognizer's direction, so the count stays 0 until the
    // same distance is swiped the other way.
    Interaction::swipe(*area, 120, 0);
    EXPECT_EQ(lefts, 0);
    Interaction::swipe(*area, -120, 0);
    EXPECT_EQ(lefts, 1);
}

TEST_F(Interactions, switchesChangeValueOnlyForAPerson) {
    auto toggle = Switch::make();
    toggle->setFrame(CGRect(20, 200, 51, 31));
    screen->view()->addSubview(toggle);
    int changes = 0;
    toggle->addTarget([&](Control&) { ++changes; }, valueChanged);
    // Setting the value in code sends no event. It also leaves the switch on, so the person's
    // toggle that follows turns it off and brings the only change.
    toggle->setOn(true);
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(Interaction::toggleSwitch(*toggle));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(changes, 1);
}

// Refuses an edit that would leave more than 5 UTF-16 units, so a character outside the basic
// plane counts as two.
class LengthLimit : public TextFieldDelegate {
public:
    bool shouldChangeCharacters(TextField& field, foundation::NSRange range, const std::string& text) override {
        // Works out the length after the edit: old length, less the replaced range, plus the new
        // text. Replacing "d" in "abcd" with "xy" gives 4 - 1 + 2 = 5 and is allowed. The
        // arithmetic is unsigned, so the range has to lie within the field's text.
        return utf16Length(field.text()) - static_cast<size_t>(range.length) + utf16Length(text) <= 5;
    }
};

TEST_F(Interactions, typingGoesThroughTheDelegateAndShowsTheKeyboard) {
    auto field = TextField::make();
    field->setFrame(CGRect(20, 200, 200, 30));
    screen->view()->addSubview(field);
    auto limit = std::make_shared<LengthLimit>();
    field->delegate = limit;
    int changes = 0;
    field->addTarget([&](Control&) { ++changes; }, editingChanged);
    auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();

    ASSERT_TRUE(Interaction::typeText(*field, "abc"));
    EXPECT_TRUE(field->isFirstResponder());
    // The text goes in key by key, with the delegate asked for each, so a refusal drops that key
    // and not the whole string. The call still reports success, as the typing itself took place.
    ASSERT_TRUE(Interaction::typeText(*field, "def"));  // "d" and "e" fit, "f" is refused
    EXPECT_EQ(field->text(), "abcde");
    ASSERT_TRUE(Interaction::typeText(*field, "\b\b"));
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(changes, 7);  // a change per key that went in: a, b, c, d, e and two deletions
    // Three rounds of typing give one notification, because the field keeps its focus after the
    // first.
    EXPECT_EQ(posts->names(), (std::vector<std::string>{foundation::UIKeyboardWillShowNotification}));
    field->resignFirstResponder();
    stage.settle();
    EXPECT_EQ(posts->names().back(), foundation::UIKeyboardWillHideNotification);
}

// However a focused field leaves its window, its editing ends and the keyboard goes down with the
// will-hide notification; moved within its window, it keeps the keyboard.
TEST_F(Interactions, theKeyboardGoesWhenItsFieldLeavesTheWindow) {
    // Placing and removing are split so that the test can focus the field and start recording
    // between them.
    struct Way {
        const char* name;
        // Puts the field on screen; answers what takes it away.
        std::function<std::function<void()>(uitest::Stage&, ViewController& screen, const std::shared_ptr<TextField>&)> place;
    };
    const Way ways[] = {
        {"its card removed",
         [](uitest::Stage&, ViewController& screen, const std::shared_ptr<TextField>& field) -> std::function<void()> {
             auto card = View::make(CGRect(0, 300, 390, 100));
             screen.view()->addSubview(card);
             card->addSubview(field);
             // The returned function holds the card by shared pointer, so the card is still there
             // when the removal runs.
             return [card] { card->removeFromSuperview(); };
         }},
        {"its screen popped",
         [](uitest::Stage& stage, ViewController&, const std::shared_ptr<TextField>& field) -> std::function<void()> {
             auto pushed = std::make_shared<ViewController>();
             auto nav = NavigationController::make(std::make_shared<ViewController>());
             stage.show(nav);
             nav->push(pushed, false);
             pushed->view()->addSubview(field);
             return [nav] { nav->popViewController(true); };
         }},
        {"its screen dismissed",
         [](uitest::Stage&, ViewController& screen, const std::shared_ptr<TextField>& field) -> std::function<void()> {
             auto sheet = std::make_shared<ViewController>();
             screen.present(sheet, false);
             sheet->view()->addSubview(field);
             return [sheet] { sheet->dismiss(true); };
         }},
        {"its window gone",
         [](uitest::Stage&, ViewController&, const std::shared_ptr<TextField>& field) -> std::function<void()> {
             // Here the field sits directly in a window of its own, with no controller between
             // them.
             auto window = Window::make();
             window->windowLevel = windowLevel::statusBar;
             window->addSubview(field);
             window->makeVisible();
             return [window] { window->resignVisible(); };
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto field = TextField::make();
        field->setFrame(CGRect(20, 20, 200, 30));
        auto leave = way.place(stage, *screen, field);
        stage.settle();
        ASSERT_TRUE(field->becomeFirstResponder());
        stage.settle();
        ASSERT_TRUE(Keyboard::isShown());
        // Recording starts once the keyboard is up, so the will-show notification is not in the
        // list and the single expected entry belongs to the removal.
        auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();
        leave();
        // The pop and the dismissal are animated, so the clock moves on before the results are
        // read.
        stage.advance(1);
        EXPECT_FALSE(field->isFirstResponder());
        EXPECT_FALSE(Keyboard::isShown());
        EXPECT_EQ(posts->names(), (std::vector<std::string>{foundation::UIKeyboardWillHideNotification}));
    }

    auto field = TextField::make();
    auto from = View::make(CGRect(0, 300, 390, 100)), to = View::make(CGRect(0, 400, 390, 100));
    screen->view()->addSubview(from);
    screen->view()->addSubview(to);
    from->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // Adding the field to its new parent without removing it first is the move under test; both
    // parents are in the same window, so focus must survive.
    to->addSubview(field);
    stage.settle();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(Keyboard::isShown());
    field->resignFirstResponder();
}

// The keys take no taps, but while they are up they cover what lies under them in the app's windows;
// a system prompt stands above them.
TEST_F(Interactions, theKeyboardCoversWhatLiesUnderItsKeys) {
    // The positions decide this test. The low button and the prompt's button both start at y 700,
    // in the keyboard's area, but side by side at x 20 and x 200, so neither covers the other. The
    // fixture's button at y 100 is clear of the keys.
    auto field = TextField::make();
    field->setFrame(CGRect(20, 200, 200, 30));
    screen->view()->addSubview(field);
    auto low = Button::make(ButtonType::system);
    low->setTitle("Low");
    low->setFrame(CGRect(20, 700, 120, 44));
    screen->view()->addSubview(low);
    // Spans the whole screen and is already visible when the field is tapped, so that tap has to
    // pass through the empty part of this window to the one below.
    auto prompt = std::make_shared<OverlayWindow>(Screen::main().bounds(), "PromptWindow");
    prompt->windowLevel = windowLevel::systemPrompt;
    auto answer = Button::make(ButtonType::system);
    answer->setTitle("Allow");
    answer->setFrame(CGRect(200, 700, 120, 44));
    prompt->addSubview(answer);
    prompt->makeVisible();
    // This tap focuses the field and so brings the keyboard up; the checks below depend on it.
    ASSERT_TRUE(Interaction::tap(*field));

    auto refused = Interaction::tap(*low);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.reason.find("covered by Keyboard"), std::string::npos) << refused.reason;
    EXPECT_TRUE(Interaction::tap(*button)) << "above the keys";
    EXPECT_TRUE(Interaction::tap(*answer)) << "a prompt stands above the keys";
    prompt->resignVisible();
    field->resignFirstResponder();
    // Lets the keyboard finish going down, after which the button refused before takes its tap.
    stage.settle();
    EXPECT_TRUE(Interaction::tap(*low));
}

// A tap on an editable text view gives it the keyboard, and the tap recognizers around it do not
// take the tap; a text view that is only read takes nothing.
TEST_F(Interactions, aTapGivesAnEditableTextViewTheKeyboard) {
    auto around = std::make_shared<View>(CGRect(0, 280, 390, 200));
    int rowTaps = 0;
    around->addGestureRecognizer(TapGestureRecognizer::make([&](GestureRecognizer& r) {
        if (r.state() == GestureState::ended) ++rowTaps;
    }));
    screen->view()->addSubview(around);
    auto text = TextView::make();
    text->setFrame(CGRect(20, 20, 300, 60));
    text->setText("Review");
    around->addSubview(text);
    auto posts = foundation::NotificationCenter::defaultCenter()->recordPosts();

    // The read-only case runs first and raises the row's count to 1. The editable case must then
    // leave it at 1 while the view gains focus.
    text->isEditable = false;
    ASSERT_TRUE(Interaction::tap(*text));
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_EQ(rowTaps, 1) << "a text view that is only read leaves the tap to the row";
    text->isEditable = true;
    ASSERT_TRUE(Interaction::tap(*text));
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_EQ(rowTaps, 1);
    EXPECT_EQ(posts->names(), (std::vector<std::string>{foundation::UIKeyboardWillShowNotification}));
    text->resignFirstResponder();
}

// A delegate that lets the links through or keeps them, remembering what was asked.
class LinkGate : public TextViewDelegate {
public:
    bool allow = true;
    std::vector<std::string> asked;
    // Notes the link before answering, so links that are kept are counted as well as those let
    // through.
    bool shouldInteractWithURL(TextView&, const std::string& url, foundation::NSRange) override {
        asked.push_back(url);
        return allow;
    }
};

TEST_F(Interactions, aTappedLinkOpensUnlessTheDelegateKeepsIt) {
    // The application object is shared and its list may already hold links from other tests, so
    // the checks are made against this starting count.
    const auto before = Application::shared().openedURLs().size();
    auto textView = TextView::make();
    textView->setFrame(CGRect(20, 300, 300, 40));
    textView->isEditable = false;
    AttributedString text("Terms and Privacy");
    TextAttributes link;
    link.link = "https://example.org/terms";
    ASSERT_TRUE(text.addAttributesToFirstOccurrence(link, "Terms"));
    textView->setAttributedText(text);
    screen->view()->addSubview(textView);
    auto gate = std::make_shared<LinkGate>();
    textView->delegate = gate;

    ASSERT_TRUE(Interaction::tapLink(*textView, "Terms"));
    ASSERT_EQ(Application::shared().openedURLs().size(), before + 1);
    EXPECT_EQ(Application::shared().openedURLs().back().absoluteString(), "https://example.org/terms");

    gate->allow = false;
    // The tap succeeds even though the link is kept: the result tells whether the link was tapped,
    // not whether it opened.
    ASSERT_TRUE(Interaction::tapLink(*textView, "Terms"));
    EXPECT_EQ(Application::shared().openedURLs().size(), before + 1) << "a kept link is not opened";
    EXPECT_EQ(gate->asked.size(), 2u);

    // Neither of the two refused taps may reach the delegate, so the number of links asked about
    // stays at 2.
    EXPECT_FALSE(Interaction::tapLink(*textView, "Privacy")) << "plain text is no link";
    textView->setHidden(true);
    EXPECT_FALSE(Interaction::tapLink(*textView, "Terms")) << "a hidden view cannot be tapped";
    EXPECT_EQ(gate->asked.size(), 2u);
}

// The keyboard corrects a word it knows when the word is ended, unless the text view turns that off;
// a word it does not know, or one inside a longer word, stays as typed.
TEST_F(Interactions, theKeyboardCorrectsAWordAtItsEndUnlessTurnedOff) {
    // In the first row the space ends "teh", which becomes "the". In the third, "im" is never
    // followed by anything that ends it, so it stays. "tehx" and "2teh" contain a known mistake
    // but are not that word.
    auto text = TextView::make();
    text->setFrame(CGRect(20, 200, 300, 60));
    screen->view()->addSubview(text);
    struct Row {
        AutocorrectionType type;
        std::string typed, kept;
    };
    for (const auto& row : {Row{AutocorrectionType::defaultType, "teh cat ", "the cat "},
                            Row{AutocorrectionType::yes, "Dont stop.", "Don't stop."},
                            Row{AutocorrectionType::defaultType, "im", "im"},
                            Row{AutocorrectionType::defaultType, "tehx 2teh ", "tehx 2teh "},
                            Row{AutocorrectionType::no, "teh cat, dont ", "teh cat, dont "}}) {
        text->autocorrectionType = row.type;
        // Empties the view so that each row starts with no text; typing adds to what is there.
        text->setText("");
        ASSERT_TRUE(Interaction::typeText(*text, row.typed));
        EXPECT_EQ(text->text(), row.kept) << row.typed;
    }
    text->resignFirstResponder();
}

// A text view limited to one line and cut at its head stays one line high, however long the text,
// and its caret stays on that line at the end; wrapping text puts the caret after the last line's
// text. The caret's rectangle is brought into view through the scroll view holding the text view.
TEST(TextViewCaret, OneHeadCutLineKeepsTheCaretOnItAndScrollViewsBringItIntoView) {
    uitest::Stage stage;  // fixed advance at 12 points: 6 a grapheme, lines of 14.4
    auto root = std::make_shared<ViewController>();
    stage.show(root);
    auto scroll = std::make_shared<ScrollView>(CGRect(0, 0, 390, 100));
    scroll->setContentSize({390, 600});
    root->view()->addSubview(scroll);
    auto text = TextView::make();
    text->isScrollEnabled = false;
    // With no inset and no padding, the text starts at the view's own origin, so caret positions
    // are plain multiples of the grapheme width and line height.
    text->textContainerInset = {};
    text->lineFragmentPadding = 0;
    text->setFrame(CGRect(0, 400, 60, 30));
    scroll->addSubview(text);
    // A limit of 0 lines means no limit, and the loop pairs it with word wrapping; a limit of 1 is
    // paired with cutting the head.
    struct Row {
        std::string text;
        int lines;
        CGPoint caret;
    };
    // The view is 60 points wide. "abc" ends at 3 x 6 = 18. Sixteen letters need 96, so the head
    // is cut and the caret stands at the right edge, 60. "one two three" needs 78 and wraps before
    // "three", which puts the caret at 5 x 6 = 30 on the second line, y 14.4.
    for (const auto& row : {Row{"abc", 1, {18, 0}}, Row{"abcdefghijklmnop", 1, {60, 0}}, Row{"one two three", 0, {30, 14.4}}}) {
        text->textContainer.maximumNumberOfLines = row.lines;
        text->textContainer.lineBreakMode = row.lines == 1 ? LineBreakMode::byTruncatingHead : LineBreakMode::byWordWrapping;
        text->setText(row.text);
        const CGRect caret = text->caretRect();
        EXPECT_DOUBLE_EQ(caret.minX(), row.caret.x) << row.text;
        EXPECT_NEAR(caret.minY(), row.caret.y, 1e-9) << row.text;
        EXPECT_NEAR(caret.height(), 14.4, 1e-9) << row.text;
    }
    // The last row left word wrapping on, so here the line limit alone has to hold 240 points of
    // text to one line.
    text->textContainer.maximumNumberOfLines = 1;
    text->setText(std::string(40, 'a'));
    EXPECT_DOUBLE_EQ(text->intrinsicContentSize().height, std::ceil(14.4)) << "one line, however long";

    ASSERT_EQ(scroll->contentOffset().y, 0);
    text->scrollRectToVisible(text->caretRect(), false);
    // The text view starts at y 400 in the scroll view's content, so the caret's line ends at
    // 414.4. With 100 points visible, the offset must reach at least 314.4.
    EXPECT_GE(scroll->contentOffset().y + 100, 400 + 14.4) << "the caret's line comes into view";
}

TEST(TextViewSize, StyledTextIsAsTallAsItsRunsFonts) {
    uitest::Stage stage;  // fixed advance: a line is 1.2 x the font size
    auto textView = TextView::make();
    textView->isScrollEnabled = false;
    textView->textContainerInset = {};
    textView->setText("plain");
    EXPECT_DOUBLE_EQ(textView->intrinsicContentSize().height, std::ceil(1.2 * 12));
    TextAttributes large;
    // Only the run gets the large font, while the view's own font is left alone, so the height of
    // 1.2 x 30 = 36 has to come from the attributed text.
    large.font = Font::systemFont(30);
    textView->setAttributedText(AttributedString("styled", large));
    EXPECT_DOUBLE_EQ(textView->intrinsicContentSize().height, 36);
}

// Laid out by constraints, text that does not scroll is as tall as it wraps at the width it gets:
// its height is not the one it measured before it had a width (one line per paragraph).
TEST(TextViewSize, TextThatDoesNotScrollWrapsAtItsLaidOutWidth) {
    uitest::Stage stage;  // fixed advance: 6 points a grapheme at 12, lines of 14.4
    auto root = std::make_shared<ViewController>();
    stage.show(root);
    auto textView = TextView::make();
    textView->isScrollEnabled = false;
    textView->textContainerInset = {};
    textView->lineFragmentPadding = 0;
    textView->setText("one two three four five six seven eight nine ten");  // 50 graphemes, 300 points
    // Keeps the view's frame from being turned into constraints, which would conflict with those
    // activated below.
    textView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->view()->addSubview(textView);
    // Top, leading and width are fixed but nothing sets a height, so layout has to take it from
    // the intrinsic size, which in turn depends on the width.
    LayoutConstraint::activate({textView->topAnchor().equalTo(root->view()->topAnchor()),
                                textView->leadingAnchor().equalTo(root->view()->leadingAnchor()),
                                textView->widthAnchor().equalTo(100)});
    root->view()->layoutIfNeeded();
    EXPECT_EQ(textView->bounds().width(), 100);
    EXPECT_DOUBLE_EQ(textView->bounds().height(), textView->intrinsicContentSize().height);
    // At 6 points a grapheme, 16 fit into 100 points, so the text breaks into "one two three",
    // "four five six", "seven eight nine" and "ten". Four lines are 57.6 points, above the bound
    // of 43.2.
    EXPECT_GT(textView->bounds().height(), 3 * 14.4) << "wrapped onto several lines";
}

// The hidden button must leave no line at all, while the disabled one stays listed with a mark.
// The whole text is compared, so indentation, order and line ends matter too.
TEST_F(Interactions, outlineListsWhatIsOnScreen) {
    auto hidden = Button::make();
    hidden->setTitle("Secret");
    hidden->setHidden(true);
    screen->view()->addSubview(hidden);
    button->setEnabled(false);
    EXPECT_EQ(Interaction::outline(),
              "Window [key]\n"
              "  ViewController\n"
              "    Button #clean \"Clean\" [disabled]\n");
    // The argument adds each view's frame to its line, so only the fragment for this button is
    // looked for.
    EXPECT_NE(Interaction::outline(true).find("Button #clean \"Clean\" [disabled] (20, 100, 120, 44)"), std::string::npos);
}

}  // namespace
