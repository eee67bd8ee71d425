/*
 * Raises prompts on a test device and answers them through the interface as a person would. A
 * prompt goes to the device, comes up as an alert or sheet over the app, is tapped through
 * Interaction, and its answer returns to the callback given with it. Nothing on screen changes by
 * itself: a test calls the stage's settle or advance between asking, tapping and checking.
 * Application and MessagePresenter are shared by the whole process, so each test starts from a
 * fresh LaunchedApp and clears what it leaves in them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/Imaging/ImageCodec.hpp"
#include "Platform/UI/ChoicePromptController.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/RatingPromptController.hpp"
#include "Platform/UI/SharePromptController.hpp"
#include "Tools/MediaFixtures/ClipWriter.hpp"
#include "Platform/UI/ScrollView.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Window.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "UITestSupport.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

// Its own namespace: in a unity batch its fixtures' names would meet the application tests'.
namespace system_alert_presenter_tests {
namespace {

using namespace ui;
using device::PromptKind;

// Every prompt of the standard test device asks; the app is launched on it.
struct LaunchedApp {
    // Declared before the device, which is built from its path. Members are destroyed in reverse
    // order, so the directory also outlives the device. The display name is what the alert titles
    // quote.
    nimbora::testing::TemporaryBundle bundle{R"({"displayName": "Sample App"})"};
    device::TestDevice device{{.resourcesDirectory = bundle.path()}};
    uitest::Stage stage;
    std::vector<std::string> answers;

    // The members are built before this body runs, so the launch finds the device and stage in
    // place. The reset comes first because the shared application may still hold state from an
    // earlier test.
    LaunchedApp() {
        Application::shared().reset();
        Application::shared().launch();
    }
    // A destructor's body runs before its members go, so the application is reset while the
    // device, stage and bundle still exist.
    ~LaunchedApp() { Application::shared().reset(); }

    // Logs the answer as the kind's name and the value, such as "tracking deny", and returns the
    // id that the device's answer() takes. The callback keeps this pointer, so the struct must
    // stay where it is while a prompt is waiting.
    uint64_t ask(PromptKind kind) {
        return device.device().presentPrompt(kind, {}, [this, kind](const device::PromptAnswer& answer) {
            answers.push_back(std::string(device::name(kind)) + " " + answer.value);
        });
    }
    // Gives an empty string when nothing is on top or the top screen is not an alert, so a missing
    // alert fails as a title mismatch instead of through a null pointer.
    std::string topAlertTitle() const {
        auto top = Interaction::topViewController();
        return top && top->className() == "AlertController" ? top->title() : "";
    }
};

TEST(SystemAlertPresenter, aWaitingPromptIsAnsweredFromItsAlertAboveTheApp) {
    LaunchedApp app;
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    app.stage.show(nav);
    auto sheet = std::make_shared<ViewController>();
    nav->topViewController()->present(sheet, false);

    // Facilities ask from their own threads.
    std::thread asker([&] {
        // The callback notes the thread it is called on. The request comes from another thread, so
        // "on main" in the log shows that the answer was moved to the main thread.
        app.device.device().presentPrompt(PromptKind::notifications, {}, [&](const device::PromptAnswer& answer) {
            app.answers.push_back(answer.value + (foundation::isMainThread() ? " on main" : " off main"));
        });
    });
    // Joining first makes sure that the request has been made before the stage settles; otherwise
    // the alert might not be up when it is looked for.
    asker.join();
    app.stage.settle();

    auto alert = Interaction::topViewController();
    ASSERT_EQ(app.topAlertTitle(), "\"Sample App\" Would Like to Send You Notifications");
    // In the system's window, not among the app's screens: the app's top screen is still its own.
    ASSERT_NE(alert->view()->window(), nullptr);
    EXPECT_EQ(alert->view()->window()->windowLevel, windowLevel::systemPrompt);
    // An alert presented from the app's own chain would show up here, on the topmost sheet.
    EXPECT_EQ(sheet->presentedViewController(), nullptr);
    EXPECT_EQ(Application::topMostViewController(), sheet);
    // Being on screen does not settle a prompt: it counts as pending until it is answered.
    EXPECT_EQ(app.device.device().pendingPrompts().size(), 1u);

    ASSERT_TRUE(Interaction::tapAlertAction("Allow")) << Interaction::outline();
    EXPECT_TRUE(app.answers.empty()) << "the prompt is answered once its alert has gone";
    // The tap only starts the alert's dismissal. Moving the clock by one presentation length
    // finishes it, and the answer arrives then.
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.answers, std::vector<std::string>{"allow on main"});
    EXPECT_TRUE(app.device.device().pendingPrompts().empty());
    EXPECT_EQ(Interaction::topViewController(), sheet);
    EXPECT_EQ(Window::visibleWindows().back()->windowLevel, windowLevel::normal) << "the prompts' window went";

    // Resetting must also take the presenter off the device, or the device would go on handing
    // prompts to an application that has ended. The fixture's destructor resets once more
    // afterwards.
    Application::shared().reset();
    EXPECT_EQ(app.device.device().promptPresenter(), nullptr);
}

TEST(SystemAlertPresenter, promptsComeUpOneAtATimeAndThoseAnsweredElsewhereGoAtOnce) {
    LaunchedApp app;
    // The ids of the first and third prompts are kept so that they can be answered through the
    // device. The second, contacts, is left for its alert.
    uint64_t tracking = app.ask(PromptKind::tracking);
    app.ask(PromptKind::contacts);
    uint64_t photos = app.ask(PromptKind::photoAuthorization);
    app.stage.settle();
    EXPECT_TRUE(Window::visibleWindows().empty()) << "no key window yet: the prompts wait";

    auto root = std::make_shared<ViewController>();
    app.stage.show(root);
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.topAlertTitle(),
              "Allow \"Sample App\" to track your activity across other companies' apps and websites?");

    // The console answers the prompt on screen and one still queued.
    app.device.device().answer(tracking, "deny");
    // This prompt has not been shown yet. Answering it must take it out of the queue, while the
    // answer to the tracking prompt takes down the alert on screen, which leaves contacts as the
    // next to come up.
    app.device.device().answer(photos, "allow");
    app.stage.settle();
    EXPECT_EQ(app.topAlertTitle(), "\"Sample App\" Would Like to Access Your Contacts");

    ASSERT_TRUE(Interaction::tapAlertAction("Don't Allow"));
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(Interaction::topViewController(), root) << "the photo prompt was answered while it waited";
    // The log follows the order of answering, not of asking: photos was asked last but answered
    // before contacts. "Don't Allow" arrives as "deny".
    EXPECT_EQ(app.answers, (std::vector<std::string>{"tracking deny", "photoAuthorization allow", "contacts deny"}));
}

// What the app does under the alert (a sheet of its own dismissed, a message window with its dimming
// shown) leaves it in front, to be answered first.
TEST(SystemAlertPresenter, theAlertStandsAboveWhatTheAppShowsAndDoes) {
    LaunchedApp app;
    auto root = std::make_shared<ViewController>();
    app.stage.show(root);
    auto sheet = std::make_shared<ViewController>();
    root->present(sheet, false);
    // Asked while a sheet is already up, so the alert has one of the app's own screens beneath it
    // that can be dismissed.
    app.ask(PromptKind::photoDeletion);
    app.stage.advance(ViewController::presentationDuration);
    ASSERT_EQ(app.topAlertTitle(), "Allow \"Sample App\" to delete these items?");

    // Dismissing from the root takes down everything presented above it. An alert hung on the
    // sheet would go too.
    root->dismiss(false);
    MessageConfig config;
    // A message in a window of its own at status bar level is a harder case than a sheet, since
    // windows are ordered by level. The alert's level has to be the higher one.
    config.presentationContext = MessageConfig::PresentationContext::window(windowLevel::statusBar);
    config.dimMode = MessageConfig::DimMode::gray(false);
    // Without an end time the message cannot run out while the clock advances, so the isShowing
    // check below tests that the alert left it alone.
    config.duration = MessageConfig::Duration::forever();
    MessagePresenter::shared().show(config, View::make(CGRect(0, 0, 390, 300)));
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.topAlertTitle(), "Allow \"Sample App\" to delete these items?");
    ASSERT_TRUE(Interaction::tapAlertAction("Delete")) << Interaction::outline();
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.answers, std::vector<std::string>{"photoDeletion allow"});
    EXPECT_TRUE(MessagePresenter::shared().isShowing());
    // The message never ends by itself and its presenter is shared, so it is taken down here
    // before it can reach the next test.
    MessagePresenter::shared().reset();
}

}  // namespace

namespace {

// A prompt that picks from a list comes up as a screen of toggles; its button answers with the chosen.
TEST(SystemAlertPresenter, aListPromptAnswersWithTheItemsToggledOnItsScreen) {
    LaunchedApp app;
    app.stage.show(std::make_shared<ViewController>());
    std::vector<device::PromptAnswer> answers;
    nlohmann::json choices = nlohmann::json::array();
    // Twelve choices make a list long enough that the last has to be scrolled to. Only id1 starts
    // out selected, which gives the test one choice to turn off.
    for (int i = 0; i < 12; ++i)
        choices.push_back({{"identifier", "id" + std::to_string(i)}, {"label", "Photo " + std::to_string(i)}, {"selected", i == 1}});
    app.device.device().presentPrompt(PromptKind::limitedLibraryPicker, {{"choices", choices}},
                                      [&](const device::PromptAnswer& answer) { answers.push_back(answer); });
    app.stage.advance(ViewController::presentationDuration);
    auto picker = std::dynamic_pointer_cast<ChoicePromptController>(Interaction::topViewController());
    ASSERT_TRUE(picker) << Interaction::outline();
    ASSERT_EQ(picker->choiceButtons().size(), 12u);
    EXPECT_EQ(picker->choiceButtons()[1]->accessibilityValue, "selected");
    EXPECT_EQ(picker->choiceButtons()[0]->accessibilityValue, "not selected");

    // The first is chosen, the preselected one let go, and the last reached by scrolling.
    ASSERT_TRUE(Interaction::tap(*picker->choiceButtons()[0]));
    // A tap toggles. The chosen set goes from id1 to id0 and id1, then to id0 alone, and the tap
    // on the last button makes it id0 and id11.
    ASSERT_TRUE(Interaction::tap(*picker->choiceButtons()[1]));
    auto last = picker->choiceButtons()[11];
    // The button sits in a container inside the scroll view, hence two steps up. A change to that
    // nesting makes the cast give null and stops the test at the next line.
    auto scroll = std::dynamic_pointer_cast<ScrollView>(last->superview()->superview());
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(Interaction::scrollTo(*scroll, ViewQuery::byText("Photo 11")));
    ASSERT_TRUE(Interaction::tap(*last)) << Interaction::outline();
    EXPECT_TRUE(last->isSelected());
    EXPECT_EQ(picker->chosen(), (std::vector<std::string>{"id0", "id11"}));
    // Toggling only changes the screen's own state; nothing is sent until the button is tapped.
    EXPECT_TRUE(answers.empty());

    ASSERT_TRUE(picker->actionButton("Done"));
    ASSERT_TRUE(Interaction::tap(*picker->actionButton("Done")));
    app.stage.advance(ViewController::presentationDuration);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].value, "select");
    EXPECT_EQ(answers[0].detail["identifiers"], nlohmann::json({"id0", "id11"}));
    EXPECT_FALSE(std::dynamic_pointer_cast<ChoicePromptController>(Interaction::topViewController()));
    EXPECT_TRUE(app.device.device().pendingPrompts().empty());
}

// Photos with their files are the phone's grid: four squares a row, each its picture (a video's
// poster frame), a check on the chosen ones; one whose file is gone keeps its place, blank.
TEST(SystemAlertPresenter, aPhotoPromptShowsPicturesInAGridWithTheChosenChecked) {
    // Declared before the app so that the files are still there until the app has been torn down.
    nimbora::testing::TemporaryDirectory media;
    const auto photo = media.path() / "photo.jpg";
    foundation::fileio::writeFile(photo, imaging::encodeJPEG(imaging::PixelBuffer::make(80, 60, 180)));
    const auto video = media.path() / "clip.mp4";
    mediafixtures::writeClip(video, {});
    LaunchedApp app;
    app.stage.show(std::make_shared<ViewController>());
    nlohmann::json choices = nlohmann::json::array();
    choices.push_back({{"identifier", "p"}, {"label", "Photo, May 1"}, {"file", photo.string()}, {"selected", true}});
    choices.push_back({{"identifier", "v"}, {"label", "Video, May 2"}, {"file", video.string()}, {"video", true}});
    // Three choices name a file that was never written. With the photo and the video they make
    // five tiles, one more than a row of four holds, so the wrap to a second row is tested as
    // well.
    for (int i = 0; i < 3; ++i)
        choices.push_back({{"identifier", "gone" + std::to_string(i)}, {"label", "Photo"}, {"file", (media.path() / "gone.jpg").string()}});
    std::vector<device::PromptAnswer> answers;
    app.device.device().presentPrompt(PromptKind::photoPicker, {{"choices", choices}},
                                      [&](const device::PromptAnswer& answer) { answers.push_back(answer); });
    app.stage.advance(ViewController::presentationDuration);
    app.stage.settle();
    auto picker = std::dynamic_pointer_cast<ChoicePromptController>(Interaction::topViewController());
    ASSERT_TRUE(picker) << Interaction::outline();
    const auto& tiles = picker->choiceButtons();
    ASSERT_EQ(tiles.size(), 5u);
    // Finds the picture by its content mode, which tells it from other image views a tile may
    // have. The result is null both when there is no such view and when the view has no image, so
    // a blank tile reads as false.
    auto pictureOf = [](const std::shared_ptr<Button>& tile) {
        for (const auto& child : tile->subviews())
            if (auto picture = std::dynamic_pointer_cast<ImageView>(child); picture && picture->contentMode == ContentMode::scaleAspectFill)
                return picture->image();
        return std::shared_ptr<Image>();
    };
    EXPECT_TRUE(pictureOf(tiles[0])) << "the photo";
    EXPECT_TRUE(pictureOf(tiles[1])) << "the video's poster frame";
    EXPECT_FALSE(pictureOf(tiles[2])) << "a file that is gone";
    // A quarter of the screen's width; on a screen 390 wide that is 97.5. The tolerance of 2 below
    // leaves room for the gaps between tiles.
    const CGFloat side = Screen::main().bounds().width() / 4;
    EXPECT_NEAR(tiles[0]->frame().width(), side, 2);
    EXPECT_NEAR(tiles[0]->frame().height(), tiles[0]->frame().width(), 0.5);
    // Each row is a container of its own, so tiles in different rows have different superviews.
    EXPECT_NE(tiles[4]->superview(), tiles[0]->superview()) << "the fifth starts a row";
    // The fifth tile has its row to itself. Were it stretched to fill the row, it would be about
    // four times as wide as the first.
    EXPECT_NEAR(tiles[4]->frame().width(), tiles[0]->frame().width(), 0.5) << "a short row keeps the width";

    // The check shows on the chosen, as the phone marks them.
    auto checkShown = [](const std::shared_ptr<Button>& tile) {
        // The check is taken to be the first child that is not an image view and has a background
        // colour. It stays in the tile and is hidden when not chosen, so finding it is not enough
        // and its hidden flag decides.
        for (const auto& child : tile->subviews())
            if (!std::dynamic_pointer_cast<ImageView>(child) && child->backgroundColor()) return !child->isHidden();
        return false;
    };
    EXPECT_TRUE(checkShown(tiles[0]));
    EXPECT_FALSE(checkShown(tiles[1]));
    // The video is turned on before the photo is turned off, so for a moment both are chosen.
    // Choosing one does not replace the other.
    ASSERT_TRUE(Interaction::tap(*tiles[1]));
    ASSERT_TRUE(Interaction::tap(*tiles[0]));
    EXPECT_TRUE(checkShown(tiles[1]));
    EXPECT_FALSE(checkShown(tiles[0]));
    EXPECT_EQ(tiles[1]->accessibilityLabel, "Video, May 2");
    ASSERT_TRUE(Interaction::tap(*picker->actionButton("Add")));
    app.stage.advance(ViewController::presentationDuration);
    ASSERT_EQ(answers.size(), 1u);
    // The photo was preselected but let go, so only the video's identifier is sent.
    EXPECT_EQ(answers[0].detail["identifiers"], nlohmann::json({"v"}));
}

// The rating sheet: Submit waits for a star and answers with the stars last tapped; Not Now answers
// without any.
TEST(SystemAlertPresenter, theRatingSheetAnswersWithTheStarsChosen) {
    LaunchedApp app;
    app.stage.show(std::make_shared<ViewController>());
    std::vector<device::PromptAnswer> answers;
    // The first round submits a rating and the second declines. The second also shows that a sheet
    // can come up again after an earlier one was answered.
    for (int round = 0; round < 2; ++round) {
        app.device.device().presentPrompt(PromptKind::storeReview, {},
                                          [&](const device::PromptAnswer& answer) { answers.push_back(answer); });
        app.stage.advance(ViewController::presentationDuration);
        auto sheet = std::dynamic_pointer_cast<RatingPromptController>(Interaction::topViewController());
        ASSERT_TRUE(sheet) << Interaction::outline();
        EXPECT_EQ(sheet->title(), "Enjoying Sample App?");
        ASSERT_EQ(sheet->starButtons().size(), 5u);
        auto submit = sheet->actionButton("Submit");
        ASSERT_TRUE(submit);
        if (round == 1) {
            ASSERT_TRUE(Interaction::tap(*sheet->actionButton("Not Now")));
        } else {
            // The tap reports false because Submit does not take it yet. The same button is tapped
            // again below once stars are chosen.
            EXPECT_FALSE(Interaction::tap(*submit)) << "no star yet";
            ASSERT_TRUE(Interaction::tap(*sheet->starButtons()[4]));
            // Index 2 is the third star. Tapping it after the fifth lowers the rating from 5 to 3,
            // so the star at index 2 stays selected and the one at index 3 is cleared.
            ASSERT_TRUE(Interaction::tap(*sheet->starButtons()[2]));
            EXPECT_EQ(sheet->starButtons()[2]->accessibilityValue, "selected");
            EXPECT_EQ(sheet->starButtons()[3]->accessibilityValue, "not selected");
            ASSERT_TRUE(Interaction::tap(*submit));
        }
        app.stage.advance(ViewController::presentationDuration);
    }
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].value, "submit");
    EXPECT_EQ(answers[0].detail["stars"], 3);
    EXPECT_EQ(answers[1].value, "notNow");
    // Declining leaves the key out altogether, so a reader of the answer must check for it before
    // using the number.
    EXPECT_FALSE(answers[1].detail.contains("stars"));
}

// The share sheet offers the phone's activities, less those the app left out, and what the device's
// facilities do with the items; a facility's activity runs off main before the sheet ends, its
// result the completion's. Close ends it without one.
TEST(SystemAlertPresenter, theShareSheetOffersThePhonesActivitiesAndRunsTheDevicesOwn) {
    LaunchedApp app;
    std::vector<std::vector<foundation::Value>> performed;
    // The activity writes performedOnMain from its own thread; the test reads it after the
    // completions have been seen. The loop sets saves before each sheet is presented, and that
    // becomes the activity's result.
    bool performedOnMain = false, saves = true;
    device::ShareActivity save;
    save.type = "test.save";
    // Returning no title keeps the activity off the sheet. Only the first item is looked at, so
    // the list must not be empty. An image's data gets "Save Image" and a string gets nothing.
    save.title = [](const std::vector<foundation::Value>& items) -> std::optional<std::string> {
        if (!items.front().dataValue()) return std::nullopt;
        return "Save Image";
    };
    save.perform = [&](const std::vector<foundation::Value>& items) {
        performed.push_back(items);
        performedOnMain = foundation::isMainThread();
        return saves;
    };
    // The activity's closures refer to locals of this test, so the token is kept and the activity
    // is removed at the end, before those locals go.
    const auto token = app.device.device().addShareActivity(save);
    auto home = std::make_shared<ViewController>();
    app.stage.show(home);
    std::vector<std::pair<std::optional<std::string>, bool>> ended;
    // Presents a sheet and returns it once it is on screen. GoogleTest's ASSERT macros need a
    // function that returns void, so the lambda uses EXPECT and may return null; the callers
    // assert on the result.
    auto share = [&](std::vector<foundation::Value> items, std::vector<std::string> excluded) {
        auto sheet = ActivityViewController::make(std::move(items));
        sheet->excludedActivityTypes = std::move(excluded);
        sheet->completionWithItemsHandler = [&](std::optional<std::string> type, bool completed) { ended.emplace_back(type, completed); };
        home->present(sheet, true);
        app.stage.advance(1);
        auto shown = std::dynamic_pointer_cast<SharePromptController>(Interaction::topViewController());
        EXPECT_TRUE(shown) << Interaction::outline();
        return shown;
    };
    // Tries a fixed list of titles in a fixed order. The result tells which activities are
    // present, not how the sheet arranges them.
    auto offered = [](const SharePromptController& sheet) {
        std::vector<std::string> titles;
        for (const char* title : {"AirDrop", "Messages", "Mail", "Copy", "Save Image", "Save to Files"})
            if (sheet.actionButton(title)) titles.push_back(title);
        return titles;
    };

    const foundation::Value picture{foundation::Data(std::vector<uint8_t>{0x89, 'P', 'N', 'G'})};
    // Runs the same activity with both results, since a failed save must still end the sheet and
    // reach the completion, with false.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "saved" : "not saved");
        saves = succeeds;
        // AirDrop is excluded by its activity type here, so its title is missing from the list
        // below. The text shared later excludes nothing and gets it back.
        auto sheet = share({picture}, {"com.apple.UIKit.activity.AirDrop"});
        ASSERT_TRUE(sheet);
        EXPECT_EQ(offered(*sheet), (std::vector<std::string>{"Messages", "Mail", "Copy", "Save Image", "Save to Files"}));
        EXPECT_NE(Interaction::outline().find("\"1 Photo\""), std::string::npos) << Interaction::outline();
        ASSERT_TRUE(Interaction::tap(*sheet->actionButton("Save Image")));
        // The activity has to finish before the sheet is dismissed, so the queued work is settled
        // first and the clock moves after that.
        app.stage.settle();
        app.stage.advance(1);
        EXPECT_EQ(ended.back(), std::make_pair(std::optional<std::string>("test.save"), succeeds));
    }
    ASSERT_EQ(performed.size(), 2u);
    EXPECT_EQ(performed[0].size(), 1u);
    EXPECT_FALSE(performedOnMain);

    // A text: nothing of the device's is offered; the cross closes the sheet, named for a screen reader.
    auto sheet = share({foundation::Value(std::string("https://store.example/app"))}, {});
    ASSERT_TRUE(sheet);
    EXPECT_EQ(offered(*sheet), (std::vector<std::string>{"AirDrop", "Messages", "Mail", "Copy", "Save to Files"}));
    auto close = sheet->actionButton("Close");
    ASSERT_TRUE(close);
    // The button shows no title, yet actionButton found it as "Close", so it is matched by
    // something other than its visible text.
    EXPECT_FALSE(close->currentTitle());
    ASSERT_TRUE(Interaction::tap(*close));
    app.stage.advance(1);
    // Closing reports no activity type and false. That differs from a failed save, which reports
    // its type with false.
    EXPECT_EQ(ended.back(), std::make_pair(std::optional<std::string>(), false));
    // Still the two runs from the loop: closing the sheet performs nothing.
    EXPECT_EQ(performed.size(), 2u);
    app.device.device().removeShareActivity(token);
}

}  // namespace
}  // namespace system_alert_presenter_tests
