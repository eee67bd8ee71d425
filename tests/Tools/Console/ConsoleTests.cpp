#include <gtest/gtest.h>

#include "ConsoleSession.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/PassingTime.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/Photos/Library.hpp"
#include "Platform/Render/Canvas.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "tests/Support/TemporaryDirectory.hpp"
#include "Tools/Console/ScreenOutline.hpp"

namespace {

using consoletest::ConsoleSession;

const char* homeScreen(const char* status) {
    static std::string text;
    text = std::string("NavigationController\n"
                       "  ViewController \"Home\"\n"
                       "    Label #status \"") + status + "\"\n"
                       "    TextField \"Name\"\n"
                       "    Button #clean \"Clean\"\n"
                       "    Button #ask \"Delete photos\"\n"
                       "    Button #next \"Next\"\n"
                       "    Button #share1 \"Share\"\n"
                       "    Button #share2 \"Share\"\n"
                       "  NavigationBar\n"
                       "    Label \"Home\"\n";
    return text.c_str();
}

TEST_F(ConsoleSession, outlineListsWhatIsVisibleThenTheAlert) {
    // Hidden and off-screen labels are left out.
    EXPECT_EQ(console::ScreenOutline::capture().text(), homeScreen("Ready"));
    EXPECT_EQ(run("tap Clean"), std::string(homeScreen("Ready")) +
                                    "AlertController \"Clean up?\"\n"
                                    "  StackView #Alert\n"
                                    "    Label \"Clean up?\"\n"
                                    "    Label \"Two items go.\"\n"
                                    "    Button \"Cancel\"\n"
                                    "    Button \"Delete\"\n");
    EXPECT_EQ(run("answer Delete"), homeScreen("Cleaned"));
}

// A button of an image alone, or a switch with nothing to read, is logged once for a screen reader
// to have no name for it; a label, a title or a text of its own names it, and decoration hidden
// from accessibility is no control to name.
TEST_F(ConsoleSession, aControlShownOnlyByItsImageIsLogged) {
    struct ReadButton : ui::Button {
        std::string outlineText() const override { return "Easy to use"; }
    };
    auto root = app.navigation->topViewController()->view();
    auto place = [&](std::shared_ptr<ui::Control> control, double y) {
        control->setFrame(ui::CGRect(240, y, 40, 40));
        root->addSubview(control);
        return control;
    };
    auto imageButton = [](const char* identifier) {
        auto button = ui::Button::make();
        button->setImage(ui::Image::systemNamed("xmark"));
        button->accessibilityIdentifier = identifier;
        return button;
    };
    place(imageButton("bare"), 100);
    auto labelled = imageButton("labelled");
    labelled->accessibilityLabel = "Select";
    place(labelled, 150);
    auto titled = imageButton("titled");
    titled->setTitle("Keep");
    place(titled, 200);
    auto hidden = imageButton("chevron");
    hidden->accessibilityElementsHidden = true;
    place(hidden, 250);
    place(std::make_shared<ReadButton>(), 300);
    place(ui::Switch::make(), 350)->accessibilityIdentifier = "bareSwitch";

    foundation::LogCapture log(foundation::LogChannel::systemLog);
    console.printScreen();
    run("screen");
    std::vector<std::string> logged;
    for (const auto& line : log.lines())
        if (line.find("A control has no label a screen reader reads: ") != std::string::npos) logged.push_back(line);
    ASSERT_EQ(logged.size(), 2u) << testing::PrintToString(log.lines());
    EXPECT_NE(logged[0].find("Button #bare \"symbol \\\"xmark"), std::string::npos) << logged[0];
    EXPECT_NE(logged[1].find("Switch #bareSwitch"), std::string::npos) << logged[1];
}

TEST_F(ConsoleSession, aWaitingSystemPromptIsShownAndAnswered) {
    EXPECT_EQ(run("tap #ask"), std::string(homeScreen("Ready")) +
                                   "SystemPrompt photoDeletion \"Allow \\\"Sample App\\\" to delete 2 photos?\"\n"
                                   "  Button \"Don't Allow\"\n"
                                   "  Button \"Delete\"\n");
    run("expect Don't Allow");
    // Quotes inside a text are printed escaped, so the printed text pastes back as a target.
    run("expect \"Allow \\\"Sample App\\\" to delete 2 photos?\"");
    EXPECT_EQ(run("answer Don't Allow"), homeScreen("Deletion: deny"));
    EXPECT_TRUE(device.device().pendingPrompts().empty());
}

TEST_F(ConsoleSession, aPromptTheAppShowsAsAnAlertIsListedAndAnsweredOnce) {
    // A launched app shows waiting prompts as alerts of its own.
    ui::Application::shared().launch();
    auto screen = run("tap #ask");
    EXPECT_NE(screen.find("AlertController \"Allow \\\"Sample App\\\" to delete 2 photos?\""), std::string::npos) << screen;
    EXPECT_EQ(screen.find("SystemPrompt"), std::string::npos) << screen;
    EXPECT_EQ(run("answer Delete"), homeScreen("Deletion: allow"));
    EXPECT_TRUE(device.device().pendingPrompts().empty());
}

// A prompt that picks from a list is its own screen: its items are tapped, and `answer` hands over
// what is chosen there, not the prompt's empty default.
TEST_F(ConsoleSession, aListPromptIsAnsweredWithWhatWasTappedOnIt) {
    ui::Application::shared().launch();
    std::vector<device::PromptAnswer> answers;
    nlohmann::json choices = nlohmann::json::array();
    for (const char* id : {"a", "b", "c"}) choices.push_back({{"identifier", id}, {"label", std::string("Photo ") + id}});
    device.device().presentPrompt(device::PromptKind::limitedLibraryPicker, {{"choices", choices}},
                                  [&](const device::PromptAnswer& answer) { answers.push_back(answer); });
    console::settle();
    auto screen = run("tap #choice@2");
    EXPECT_NE(screen.find("ChoicePromptController \"Select the photos \\\"Sample App\\\" may access\""),
              std::string::npos) << screen;
    EXPECT_NE(screen.find("Button #choice \"Photo b\" value=\"selected\" [selected]"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("SystemPrompt"), std::string::npos) << screen;
    run("answer Done");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].value, "select");
    EXPECT_EQ(answers[0].detail["identifiers"], nlohmann::json({"b"}));
}

// The Settings app covers the app on the screen until its way back is tapped.
TEST_F(ConsoleSession, theSettingsAppIsTheScreenUntilTheWayBack) {
    ui::Application::shared().launch();
    ui::Application::shared().open(*foundation::URL::string(ui::Application::openSettingsURLString));
    console::settle();
    auto screen = console::ScreenOutline::capture().text();
    EXPECT_NE(screen.find("SystemAppController \"Settings\""), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Clean"), std::string::npos) << "the app is off screen: " << screen;
    EXPECT_EQ(run("tap \"Back to Sample App\""), homeScreen("Ready"));
    EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::active);
}

TEST_F(ConsoleSession, actsAsAPersonWould) {
    run("tap Share@2");
    EXPECT_EQ(app.status->text(), "Shared 2");
    EXPECT_NE(run("tap Name").find("TextField \"Name\" [focused]"), std::string::npos);
    EXPECT_NE(run("type \"Anne\\b\\bn\"").find("TextField \"Ann\" [focused]"), std::string::npos);
    EXPECT_EQ(app.name->text(), "Ann");

    auto detail = run("tap Next");
    EXPECT_NE(detail.find("ViewController \"Detail\"\n    Label \"Details here\""), std::string::npos) << detail;
    EXPECT_EQ(detail.find("Delete photos"), std::string::npos) << "the home screen is gone once the push is over";
    EXPECT_NE(run("back").find("Label #status \"Shared 2\""), std::string::npos);
    EXPECT_EQ(run("wait 2"), "(the screen did not change)\n");

    // A formatter's no-break and narrow spaces are typed as plain ones.
    app.status->setText("Taken 3:01\u202FPM, 2\u00A0GB");
    run("expect Taken 3:01 PM, 2 GB");
}

TEST_F(ConsoleSession, refusesWhatAPersonCouldNotDo) {
    struct Case {
        const char* setUp;  // a command run first, or none
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {nullptr, "tap Nowhere", "no \"Nowhere\" on screen"},
        {nullptr, "tap #nowhere", "no #nowhere on screen"},
        {nullptr, "tap Secret", "no \"Secret\" on screen"},
        {nullptr, "tap Far away", "no \"Far away\" on screen"},
        {nullptr, "tap Share@3", "only 2 of \"Share\" on screen, not 3"},
        {nullptr, "expect Cleaned", "expected \"Cleaned\" on screen"},
        {nullptr, "expect Share@3", "expected \"Share\"@3 on screen, found 2"},
        {nullptr, "answer Delete", "no alert or system prompt to answer"},
        {nullptr, "back", "nothing to go back to"},
        {nullptr, "scroll down", "nothing on screen scrolls"},
        {nullptr, "scroll down Clean", "\"Clean\" is not in anything that scrolls"},
        {nullptr, "charger automation ChargingIntent", "the app declares no intent ChargingIntent"},
        {"tap Clean", "answer Keep", "no button \"Keep\" to answer with (there is \"Cancel\", \"Delete\")"},
        {"tap Clean", "tap Next", "Button #next \"Next\" is covered by StackView of AlertController \"Clean up?\""},
        {"tap #ask", "tap Don't Allow", "is a button of a system prompt: answer Don't Allow"},
        {"tap #ask", "answer Allow", "no button \"Allow\" to answer with (there is \"Don't Allow\", \"Delete\")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.setUp) run(c.setUp);
        try {
            run(c.line);
            ADD_FAILURE() << "done";
        } catch (const console::ConsoleError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        // Back to the plain home screen for the next case.
        if (c.setUp && std::string(c.setUp) == "tap Clean") run("answer Cancel");
        if (c.setUp && std::string(c.setUp) == "tap #ask") run("answer Delete");
        EXPECT_EQ(console::ScreenOutline::capture().text(), homeScreen(app.status->text()->c_str()));
    }
}

// Of several matches, the one a person would touch: not the swipe card's "Delete" under a
// confirmation, but the confirmation's; "@N" still counts what is printed, and a refusal names what
// covers the target by what it shows.
TEST_F(ConsoleSession, aTargetIsTheMatchAPersonWouldTouch) {
    auto root = app.navigation->viewControllers().front()->view();
    auto card = consoletest::TestApp::button("Delete", "cardDelete", 600);
    root->addSubview(card);
    auto confirmation = std::make_shared<ui::ViewController>();
    confirmation->setTitle("Trash");
    confirmation->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
    auto confirm = consoletest::TestApp::button("Delete", "confirmDelete", 300);
    confirm->addTarget([this](ui::Control&) { app.status->setText("Emptied"); }, ui::touchUpInside);
    confirmation->view()->addSubview(confirm);
    app.navigation->present(confirmation, false);
    console::settle();
    auto screen = console::ScreenOutline::capture().text();
    ASSERT_LT(screen.find("Button #cardDelete"), screen.find("Button #confirmDelete")) << "the card's is printed first: " << screen;

    try {
        run("tap Delete@1");
        ADD_FAILURE() << "tapped the card's button under the confirmation";
    } catch (const console::ConsoleError& error) {
        EXPECT_EQ(std::string(error.what()), "Button #cardDelete \"Delete\" is covered by View of ViewController \"Trash\"");
    }
    run("tap Delete");
    EXPECT_EQ(app.status->text(), "Emptied");
}

// A screen "List" holding a screen-high list of 2000 points, for the refusals that say how to scroll.
std::pair<std::shared_ptr<ui::ViewController>, std::shared_ptr<ui::ScrollView>> listScreen() {
    auto screen = std::make_shared<ui::ViewController>();
    screen->setTitle("List");
    auto list = ui::ScrollView::make(ui::CGRect(0, 0, 390, 844));
    list->setContentSize({390, 2000});
    list->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    screen->view()->addSubview(list);
    return {screen, list};
}

// A target in a list that a bar in front of the list covers, or that the list holds out of view,
// is refused with the way to scroll to it; scrolled there, it is tapped.
TEST_F(ConsoleSession, aTargetUnderABarOrScrolledAwaySaysWhichWayToScroll) {
    auto [screen, list] = listScreen();
    int taps = 0;
    auto under = consoletest::TestApp::button("Under the bar", "under", 790);
    under->addTarget([&](ui::Control&) { ++taps; }, ui::touchUpInside);
    list->addSubview(under);
    list->addSubview(consoletest::TestApp::button("Far down", "far", 1200));
    auto bar = ui::View::make(ui::CGRect(0, 760, 390, 84));
    bar->accessibilityIdentifier = "tabBar";
    screen->view()->addSubview(bar);
    app.navigation->push(screen, false);
    console::settle();

    const std::pair<const char*, const char*> refusals[] = {
        {"tap Under the bar", "Button #under \"Under the bar\" is covered by View #tabBar; scroll down to bring it clear"},
        {"tap Far down", "no \"Far down\" on screen: it is further down in the list (scroll down)"},
    };
    for (const auto& [line, reason] : refusals) {
        SCOPED_TRACE(line);
        try {
            run(line);
            ADD_FAILURE() << "done";
        } catch (const console::ConsoleError& error) {
            EXPECT_EQ(std::string(error.what()), reason);
        }
    }
    run("scroll down");
    run("tap Under the bar");
    EXPECT_EQ(taps, 1);
    EXPECT_NO_THROW(run("tap Far down"));
}

// A grid cell is known by its asset's local identifier, which a library can hold as anyone wrote it:
// printed, refused and echoed with what a terminal would act on escaped (clearing the screen, setting
// its title, ringing, turning the line around), and the printed form typed back finds the cell.
TEST_F(ConsoleSession, anIdentifierFromOutsideIsPrintedEscapedAndReadBack) {
    const std::string identifier = "IMG\x1b[2J\x1b]0;owned\x07 \xe2\x80\xae" "gpj.0001/L0/001";
    const std::string printed = "#\"IMG\\u{1B}[2J\\u{1B}]0;owned\\u{7} \\u{202E}gpj.0001/L0/001\"";
    auto root = app.navigation->viewControllers().front()->view();
    auto cell = consoletest::TestApp::button("Photo", identifier, 600);
    cell->addTarget([this](ui::Control&) { app.status->setText("Opened"); }, ui::touchUpInside);
    root->addSubview(cell);
    auto screen = run("screen");
    EXPECT_NE(screen.find("Button " + printed + " \"Photo\"\n"), std::string::npos) << screen;
    for (const char* raw : {"\x1b", "\x07", "\xe2\x80\xae"}) EXPECT_EQ(screen.find(raw), std::string::npos) << screen;

    // A refusal names it the same way.
    run("tap Clean");
    try {
        run("tap " + printed);
        ADD_FAILURE() << "tapped under the alert";
    } catch (const console::ConsoleError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Button " + printed + " \"Photo\" is covered by", 0), 0u) << error.what();
    }
    run("answer Cancel");
    run("tap " + printed);
    EXPECT_EQ(app.status->text(), "Opened");
    try {
        run("tap " + printed.substr(0, printed.size() - 1) + "2\"");
        ADD_FAILURE() << "found another";
    } catch (const console::ConsoleError& error) {
        EXPECT_EQ(std::string(error.what()), "no " + printed.substr(0, printed.size() - 1) + "2\" on screen");
    }
}

// A message over the screen (a rating sheet) is named as the message when it covers the target, and
// the way to scroll is offered only where the list can still be scrolled: not under a dimming.
TEST_F(ConsoleSession, aMessageInFrontIsNamedAndScrollingOfferedOnlyWhereItWorks) {
    auto [screen, list] = listScreen();
    list->addSubview(consoletest::TestApp::button("Under the sheet", "under", 770));
    app.navigation->push(screen, false);
    console::settle();
    for (const bool dimmed : {true, false}) {
        SCOPED_TRACE(dimmed ? "dimmed" : "not dimmed");
        ui::MessageConfig config;
        config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
        config.duration = ui::MessageConfig::Duration::forever();
        if (dimmed) config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
        auto sheet = std::make_shared<ui::MessageView>();
        sheet->accessibilityIdentifier = "sheet";
        sheet->heightAnchor().equalTo(200)->setActive(true);
        ui::MessagePresenter::shared().show(config, sheet);
        console::settle();
        const std::string refusal = "Button #under \"Under the sheet\" is covered by the message MessageView #sheet";
        try {
            run("tap Under the sheet");
            ADD_FAILURE() << "tapped under the sheet";
        } catch (const console::ConsoleError& error) {
            EXPECT_EQ(std::string(error.what()), dimmed ? refusal : refusal + "; scroll down to bring it clear");
        }
        if (dimmed) {
            EXPECT_THROW(run("scroll down"), console::ConsoleError) << "the dimming takes the drag";
        } else {
            run("scroll down");
            run("tap Under the sheet");
        }
        ui::MessagePresenter::shared().hideAll();
        console::settle();
    }
}

TEST_F(ConsoleSession, typingNeedsAFieldToTypeInto) {
    auto second = ui::TextField::make();
    second->placeholder = "Other";
    second->setFrame(ui::CGRect(20, 600, 300, 40));
    app.navigation->viewControllers().front()->view()->addSubview(second);
    try {
        run("type hello");
        ADD_FAILURE() << "typed into one of two fields nobody chose";
    } catch (const console::ConsoleError& error) {
        EXPECT_NE(std::string(error.what()).find("tap the one to type into first"), std::string::npos) << error.what();
    }
    run("tap Other");
    run("type hello");
    EXPECT_EQ(second->text(), "hello");
    EXPECT_EQ(app.name->text(), "");
}

}  // namespace

TEST_F(ConsoleSession, aScreenshotIsThePictureOfTheScreenAddedToThePhotos) {
    auto library = photos::Library::shared();
    library->setAuthorization(photos::AuthorizationStatus::authorized);
    size_t before = library->fetchAssets()->count();
    app.status->superview()->setBackgroundColor(ui::Color::whiteColor());
    nimbora::testing::TemporaryDirectory folder;
    auto file = folder / "home screen.png";

    auto printed = run("screenshot \"" + file.string() + "\"");
    EXPECT_NE(printed.find("added to the photos and saved to " + file.string()), std::string::npos) << printed;
    auto picture = render::decodePNG(foundation::fileio::readFile(file));
    ASSERT_TRUE(picture);
    const ui::Screen& screen = ui::Screen::main();
    EXPECT_EQ(picture->width, static_cast<int>(screen.bounds().width() * screen.scale()));
    EXPECT_EQ(picture->height, static_cast<int>(screen.bounds().height() * screen.scale()));
    // The status text is drawn where the label is, dark on the white screen.
    ui::CGRect label = app.status->convertTo(app.status->bounds(), nullptr);
    int inked = 0, x0 = static_cast<int>(label.minX() * screen.scale()), y0 = static_cast<int>(label.minY() * screen.scale());
    for (int y = y0; y < y0 + static_cast<int>(label.height() * screen.scale()); ++y)
        for (int x = x0; x < x0 + static_cast<int>(label.width() * screen.scale()); ++x)
            inked += picture->rgba[(static_cast<size_t>(y) * picture->width + x) * 4] < 100 ? 1 : 0;
    EXPECT_GT(inked, 20);
    EXPECT_EQ(picture->rgba[(static_cast<size_t>(picture->height - 2) * picture->width + 2) * 4], 255);

    // The photos have one screenshot more, of the picture's size; without a file only the photos get it.
    run("screenshot");
    auto assets = library->fetchAssets();
    ASSERT_EQ(assets->count(), before + 2);
    auto screenshots = std::count_if(assets->objects().begin(), assets->objects().end(), [&](const photos::AssetPtr& a) {
        return (a->mediaSubtypes() & photos::AssetMediaSubtype::photoScreenshot) && a->pixelWidth() == picture->width &&
               a->pixelHeight() == picture->height;
    });
    EXPECT_EQ(screenshots, 2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    // A file that cannot be written fails the command, says why, and adds nothing.
    const std::pair<std::filesystem::path, std::string> unwritable[] = {
        {folder / "missing" / "x.png", "there is no folder " + (folder / "missing").string()},
        {file / "x.png", file.string() + " is not a folder"},
    };
    for (const auto& [path, why] : unwritable) {
        try {
            run("screenshot \"" + path.string() + "\"");
            ADD_FAILURE() << path << " was written";
        } catch (const console::ConsoleError& error) {
            EXPECT_EQ(std::string(error.what()), "the screenshot could not be written to " + path.string() + ": " + why);
        }
    }
    EXPECT_EQ(library->fetchAssets()->count(), before + 2);
}

namespace consoletest {

// Settling after a command, as at the terminal, ends as soon as the app is idle: what the command
// started (a delay, a transition, an animation, an alert shown a moment later) is seen through to
// its end, and nothing else holds it, however busy the app's repeating timers are.
struct ConsoleSettling : testing::Test {
    nimbora::testing::TemporaryBundle bundle{R"({"displayName": "Sample App"})"};
    device::TestDevice device{{.resourcesDirectory = bundle.path()}};
    uitest::Stage stage;
    TestApp app;
    std::vector<std::shared_ptr<foundation::Timer>> timers;

    void SetUp() override {
        app.build();
        stage.show(app.navigation);
        console::settle();
    }
    void TearDown() override {
        for (auto& timer : timers) timer->invalidate();
        ui::Application::shared().reset();
    }
};

TEST_F(ConsoleSettling, endsOnceTheAppIsIdle) {
    int polls = 0;
    // A poll that changes nothing runs through every case.
    timers.push_back(foundation::Timer::scheduledTimer(0.1, true, [&](const auto&) { ++polls; }));
    // Work that waits a moment again and again, as a poll made of delays does.
    struct Endless : std::enable_shared_from_this<Endless> {
        bool going = true;
        void arm() {
            foundation::DispatchQueue::main()->asyncAfter(0.2, [self = shared_from_this()] {
                if (self->going) self->arm();
            });
        }
    };
    auto endless = std::make_shared<Endless>();
    // A sample that plays round and round, each round's end starting the next: time passing, as a
    // looping video's end is.
    struct Loop : std::enable_shared_from_this<Loop> {
        bool going = true;
        std::shared_ptr<ui::View> view;
        void round() {
            foundation::PassingTime passing;
            ui::View::animate(0.5, [v = view] { v->setAlpha(v->alpha() > 0.9 ? 0.6 : 1); }, [self = shared_from_this()](bool) {
                if (self->going) self->round();
            });
        }
    };
    auto loop = std::make_shared<Loop>();
    loop->view = app.name;
    struct Case {
        const char* name;
        std::function<void()> command;
        double seconds;           // of the stage's manual clock
        const char* heldBy;       // the first thing that held it, or none
        const char* shown;        // on screen afterwards, or none
        const char* gone = nullptr;
    };
    const Case cases[] = {
        {"nothing to wait for", [] {}, 0, nullptr, "Ready"},
        {"a change a moment later",
         [&] { foundation::DispatchQueue::main()->asyncAfter(0.4, [&] { app.status->setText("Later"); }); }, 0.4, "a timer",
         "Later"},
        // As the tracking prompt comes a second after the launch.
        {"an alert presented after a second",
         [&] { foundation::DispatchQueue::main()->asyncAfter(1.0, [&] { app.presentAlert(); }); },
         1.0 + ui::ViewController::presentationDuration, "a timer", "AlertController \"Clean up?\""},
        {"an answer that dismisses it", [&] { ui::Interaction::tapAlertAction("Delete"); }, ui::ViewController::presentationDuration,
         "a transition", "Cleaned", "AlertController"},
        {"an animation", [&] { ui::View::animate(0.8, [&] { app.status->setAlpha(0.5); }); }, 0.8, "an animation", "Cleaned"},
        // Model values change at once: a progress bar that fills for longer is the app's later life.
        {"an animation that loops as time passing", [&] { loop->round(); }, 0, nullptr, "Cleaned"},
        {"an animation longer than the horizon", [&] { ui::View::animate(2.0, [&] { app.status->setAlpha(0.8); }); }, 0,
         nullptr, "Cleaned"},
        {"a push", [&] { ui::Interaction::tap(*ui::Interaction::find("next")); }, ui::NavigationController::transitionDuration,
         "a transition", "Details here", "Delete photos"},
        // As the charger's shortcut opens the full-screen animation: handed to main twice, then presented.
        {"a screen presented by work handed to main",
         [&] {
             foundation::DispatchQueue::main()->async([&] { foundation::DispatchQueue::main()->async([&] { app.presentAlert(); }); });
         },
         ui::ViewController::presentationDuration, "a transition", "AlertController \"Clean up?\""},
        {"a delay beyond the horizon",
         [&] { foundation::DispatchQueue::main()->asyncAfter(5, [&] { app.status->setText("Much later"); }); }, 0, nullptr,
         "Details here"},
        {"work that never stops waiting, to the limit", [&] { endless->arm(); }, 3.0, "a timer", "Details here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.command();
        const double start = stage.clock->monotonic();
        auto settled = console::settle(1.0, 3.0, console::SettleRule::untilIdle);
        EXPECT_NEAR(stage.clock->monotonic() - start, c.seconds, 1e-9);
        EXPECT_NEAR(settled.seconds, c.seconds, 1e-9);
        EXPECT_EQ(settled.reachedLimit, c.seconds == 3.0);
        if (c.heldBy) {
            ASSERT_FALSE(settled.heldBy.empty());
            EXPECT_EQ(settled.heldBy.front(), c.heldBy);
        } else {
            EXPECT_TRUE(settled.heldBy.empty());
        }
        auto screen = console::ScreenOutline::capture().text();
        if (c.shown) {
            EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
        }
        if (c.gone) {
            EXPECT_EQ(screen.find(c.gone), std::string::npos) << screen;
        }
    }
    endless->going = false;
    loop->going = false;
    EXPECT_GT(polls, 0);
}

// On the manual clock too, what the app waits for plays out and its own time passing holds nothing: a
// repeating timer (a countdown's tick) fires as the clock moves for the rest, and a command that
// waits for nothing leaves the clock where it was, countdown or not.
TEST_F(ConsoleSettling, playingOutLeavesTheAppsTimePassingAlone) {
    struct Case {
        const char* name;
        std::function<void()> command;
        double seconds;
        int ticks;
    };
    const Case cases[] = {
        {"nothing to wait for", [] {}, 0, 0},
        {"a delay handed on once",
         [] {
             foundation::DispatchQueue::main()->asyncAfter(0.6, [] { foundation::DispatchQueue::main()->asyncAfter(0.6, [] {}); });
         },
         1.2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ticks = 0;
        auto countdown = foundation::Timer::scheduledTimer(1, true, [&](const auto&) { ++ticks; });
        c.command();
        const double start = stage.clock->monotonic();
        auto settled = console::settle(1.0, 3.0, console::SettleRule::playOut);
        countdown->invalidate();
        EXPECT_NEAR(stage.clock->monotonic() - start, c.seconds, 1e-9);
        EXPECT_NEAR(settled.seconds, c.seconds, 1e-9);
        EXPECT_EQ(ticks, c.ticks);
    }
}

}  // namespace consoletest
