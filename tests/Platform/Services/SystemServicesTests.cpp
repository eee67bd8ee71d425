/*
 * Checks the mail composer, store pages, rating sheet, web page, reachability monitors and audio
 * session against a test device whose settings script the answers. Some tests call the sdk objects
 * directly and wait for their callbacks; the screen tests build an AppOnScreen, present a
 * controller, tap by text or name and move the clock by hand. An answer goes from the settings, a
 * tap or the device itself to the controller and on to its callback or delegate, while ServiceLog
 * keeps a record to compare. The device is installed before the objects that depend on it are
 * made.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/AudioSession.hpp"
#include "Platform/Services/MailComposeViewController.hpp"
#include "Platform/Services/NetworkReachabilityManager.hpp"
#include "Platform/Services/SafariViewController.hpp"
#include "Platform/Services/StoreKit.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/TextMeasurer.hpp"
#include "Platform/UI/Window.hpp"
#include "tests/Platform/Services/ServicesTestSupport.hpp"

namespace {

using nimbora::testing::deviceWith;
using nimbora::testing::Lines;
using nimbora::testing::waitUntil;

// Pairs the result with whether an error came, so the test can show that only the failed one
// carries an error.
struct MailDelegate : sdk::MailComposeViewControllerDelegate {
    std::vector<std::pair<sdk::MailComposeResult, bool>> results;
    void mailComposeController(sdk::MailComposeViewController&, sdk::MailComposeResult result,
                               const std::optional<foundation::Error>& error) override {
        results.emplace_back(result, error.has_value());
    }
};

TEST(StoreAndMailTests, TheComposerRecordsTheMessageAndReportsTheScriptedResult) {
    // Four composers and two product pages take these answers in turn, one each, so the results
    // below must come in the order of the queues.
    device::TestDevice device(deviceWith(nlohmann::json::parse(R"({"mailResult": {"queue": ["sent", "saved", "cancelled", "failed"]},
                                                              "productPage": {"queue": ["load", "fail"]}})"),
                                         [](device::DeviceSettings& s) { s.storefrontCountry = "DEU"; }));
    EXPECT_TRUE(sdk::MailComposeViewController::canSendMail());
    auto delegate = std::make_shared<MailDelegate>();
    for (int i = 0; i < 4; ++i) {
        auto composer = sdk::MailComposeViewController::make();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients({"support@maker.test"});
        composer->setSubject("Vevizor Nimbora Support");
        composer->addAttachmentData(foundation::Data::fromString("log"), "text/plain", "log.txt");
        // Nothing is presented in this test; the direct call plays the part of the composer coming
        // on screen, which is when it asks for its result.
        composer->composerDidAppear();
    }
    ASSERT_TRUE(waitUntil([&] { return delegate->results.size() == 4; }));
    using R = sdk::MailComposeResult;
    EXPECT_EQ(delegate->results, (std::vector<std::pair<R, bool>>{{R::sent, false}, {R::saved, false},
                                                                  {R::cancelled, false}, {R::failed, true}}));
    // The first composer's record is enough, since the four are set up alike.
    auto compose = sdk::ServiceLog::shared().calls("mailComposer").at(0).arguments;
    EXPECT_EQ(compose["to"], foundation::JSON({"support@maker.test"}));
    EXPECT_EQ(compose["subject"], "Vevizor Nimbora Support");
    EXPECT_EQ(compose["body"], "");
    EXPECT_EQ(compose["attachments"][0]["fileName"], "log.txt");

    std::vector<bool> loaded;
    for (int i = 0; i < 2; ++i) {
        auto page = sdk::StoreProductViewController::make();
        page->loadProduct({{sdk::StoreProductViewController::parameterITunesItemIdentifier, "1234"}},
                          [&](bool ok, auto) { loaded.push_back(ok); });
        // The identifier is known as soon as loadProduct returns, before the answer arrives, and
        // also on the second page, whose load fails.
        EXPECT_EQ(page->productIdentifier(), "1234");
    }
    ASSERT_TRUE(waitUntil([&] { return loaded.size() == 2; }));
    EXPECT_EQ(loaded, (std::vector<bool>{true, false}));

    EXPECT_EQ(sdk::PaymentQueue::defaultQueue().storefront()->countryCode, "DEU");
    // The storefront is looked up in the settings at the time of the call, so clearing the country
    // shows in the next read.
    device.device().update([](device::DeviceSettings& s) { s.storefrontCountry.reset(); });
    EXPECT_FALSE(sdk::PaymentQueue::defaultQueue().storefront());
    device.device().update([](device::DeviceSettings& s) { s.canSendMail = false; });
    EXPECT_FALSE(sdk::MailComposeViewController::canSendMail());

}

// The app launched on a device whose prompts ask, with one screen in the key window; time is manual.
struct AppOnScreen {
    // Declared first so that it is constructed before the window and destroyed after it; the
    // destructor's body can therefore still settle work that uses the device.
    device::TestDevice device;
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::Window> window = ui::Window::make();

    // With the empty default, a prompt stays open until a tap or the console answers it. An entry
    // such as mailResult set to "saved" settles that kind without the user.
    explicit AppOnScreen(nlohmann::json prompts = nlohmann::json::object())
        : device(deviceWith(std::move(prompts), {}, true)) {
        // Screen, text measurer and Application are shared by the whole process, so they are put
        // into a known state before the launch. Otherwise a test could start with what an earlier
        // one left behind.
        ui::Screen::main().reset();
        ui::TextMeasurer::setCurrent(std::make_shared<ui::FixedAdvanceTextMeasurer>());
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Runs the work that launching and showing the window queued on the main loop, so a test
        // body starts from a screen at rest.
        settle();
    }
    // Takes down the shared state while the members still exist. The root controller is released
    // from the window before the window resigns, the loop then runs what that queued, and only
    // after this is the text measurer removed, so late layout work can still measure.
    ~AppOnScreen() {
        ui::Application::shared().reset();
        window->setRootViewController(nullptr);
        window->resignVisible();
        settle();
        ui::TextMeasurer::setCurrent(nullptr);
    }
    // Runs what is already queued on the main loop without moving the clock; animations and other
    // timed work need advance().
    void settle() { foundation::RunLoop::main().runUntilIdle(); }
    // The clock moves first, then the loop runs what has become due. The default is the length of
    // one presentation, so a single call completes one present or dismiss; two in a row need two
    // calls.
    void advance(double seconds = ui::ViewController::presentationDuration) {
        device.clock()->advance(seconds);
        settle();
    }
    bool shows(const std::string& text) { return ui::Interaction::find(ui::ViewQuery::byText(text)) != nullptr; }
};

// Each request in a scene shows the store's rating sheet (the device's prompt), as a development build
// does every time; one asked while the sheet is up adds none, and one without a scene shows nothing.
TEST(StoreAndMailTests, AReviewRequestShowsTheRatingSheetOnceAtATime) {
    AppOnScreen app;
    // Counts in the prompt log, which keeps answered prompts too, so the number only grows: 0,
    // then 1, then 2 in this test.
    auto reviews = [&] {
        size_t count = 0;
        for (const auto& prompt : app.device.device().promptLog()) count += prompt.kind == device::PromptKind::storeReview;
        return count;
    };
    sdk::StoreReviewController::requestReview(nullptr);
    EXPECT_EQ(reviews(), 0u);
    // The two requests come with no time between them, so the second meets a sheet that is still
    // unanswered. A plain Object will do for the scene, as the test needs only something that is
    // not null.
    sdk::StoreReviewController::requestReview(std::make_shared<foundation::Object>());
    sdk::StoreReviewController::requestReview(std::make_shared<foundation::Object>());
    app.advance();
    EXPECT_EQ(reviews(), 1u);
    EXPECT_EQ(ui::Interaction::topViewController()->className(), "RatingPromptController") << ui::Interaction::outline();
    // The three are the request without a scene, the one that showed the sheet and the one made
    // while it was pending; the log counts calls, not sheets.
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("storeReview").size(), 3u) << "every request is recorded";
    ASSERT_TRUE(ui::Interaction::tap(*ui::Interaction::find(ui::ViewQuery::byText("Not Now"))));
    app.advance();
    // The tap on "Not Now" both answered the prompt and closed the sheet, which is what lets the
    // next request show a new one.
    EXPECT_EQ(ui::Interaction::topViewController(), app.root);
    sdk::StoreReviewController::requestReview(std::make_shared<foundation::Object>());
    app.advance();
    EXPECT_EQ(reviews(), 2u) << "asked again once answered";
    ASSERT_TRUE(ui::Interaction::tap(*ui::Interaction::find(ui::ViewQuery::byText("Not Now"))));
    app.advance();
}

// Dismisses the composer whatever the result, as the app's coordinator does.
struct DismissingMailDelegate : sdk::MailComposeViewControllerDelegate {
    std::vector<sdk::MailComposeResult> results;
    void mailComposeController(sdk::MailComposeViewController& composer, sdk::MailComposeResult result,
                               const std::optional<foundation::Error>&) override {
        results.push_back(result);
        // The dismissal is animated, so the composer leaves the screen only once the clock has
        // moved on. That is why the test advances again before it looks for the root controller.
        composer.dismiss(true);
    }
};

// The composer is the result's own screen, as on a phone: no alert stands above it; its send arrow
// sends, and its Cancel asks whether to delete or keep the draft (the sheet's own Cancel goes back to
// the message, which the console can still answer).
TEST(PresentedControllerTests, TheComposerShowsItsMessageAndTheUserAnswersItOnScreen) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;  // on the composer ("Send" by its label), then on the sheet
        sdk::MailComposeResult result;
    };
    const Case cases[] = {
        {"the send arrow", {"Send"}, sdk::MailComposeResult::sent},
        {"Cancel, then Save Draft", {"Cancel", "Save Draft"}, sdk::MailComposeResult::saved},
        {"Cancel, then Delete Draft", {"Cancel", "Delete Draft"}, sdk::MailComposeResult::cancelled},
        {"Cancel, then the sheet's Cancel, then the console's Send", {"Cancel", "Cancel"}, sdk::MailComposeResult::sent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app and device for each case, so the log, the pending prompts and the controllers
        // on screen start afresh and the exact counts below hold.
        AppOnScreen app;
        auto delegate = std::make_shared<DismissingMailDelegate>();
        auto composer = sdk::MailComposeViewController::make();
        composer->setMailComposeDelegate(delegate);
        composer->setToRecipients({"support@maker.test"});
        composer->setSubject("Vevizor Nimbora Support");
        app.root->present(composer, true);
        app.advance();
        // Each header field as the phone's composer lays it out: its name, then what it holds.
        for (const char* text : {"To:", "support@maker.test", "Subject:", "Vevizor Nimbora Support"})
            EXPECT_TRUE(app.shows(text)) << text;
        EXPECT_EQ(ui::Interaction::topViewController(), composer) << ui::Interaction::outline();
        EXPECT_EQ(sdk::ServiceLog::shared().callNames("mailComposer"), std::vector<std::string>{"mailComposer.compose"});
        // The composer's result is itself a prompt on the device, open for as long as the user is
        // writing. The buttons on screen and the console both answer this one prompt.
        ASSERT_EQ(app.device.device().pendingPrompts().size(), 1u);

        // The first tap is on the composer, the second on the sheet its Cancel brings up.
        auto first = ui::Interaction::find(c.taps[0] == "Send" ? ui::ViewQuery::byLabel("Send") : ui::ViewQuery::byText("Cancel"));
        ASSERT_TRUE(first) << ui::Interaction::outline();
        ASSERT_TRUE(ui::Interaction::tap(*first));
        app.advance();
        // Only the cases that start with "Cancel" have a second tap. It goes to the alert's
        // actions, so the sheet's "Cancel" is not mixed up with the composer's button of the same
        // text.
        if (c.taps.size() > 1) {
            ASSERT_TRUE(ui::Interaction::tapAlertAction(c.taps[1])) << ui::Interaction::outline();
            app.advance();
        }
        // True for the fourth case alone, whose last tap is the sheet's "Cancel". The other cases
        // have their result by now; this one must still have none, with the same composer on top
        // and one prompt pending.
        if (c.taps.back() == "Cancel") {
            EXPECT_EQ(delegate->results, std::vector<sdk::MailComposeResult>{}) << "still composing";
            EXPECT_EQ(ui::Interaction::topViewController(), composer);
            const auto pending = app.device.device().pendingPrompts();
            ASSERT_EQ(pending.size(), 1u);
            // Answers by identifier through the device, as the console would, with no tap on
            // screen. The composer must report it like its own send arrow: the result is sent.
            app.device.device().answer(pending.front().identifier, device::PromptAnswer("sent"));
            app.advance();
        }
        // The list is compared whole, so a result reported twice, say by the tap and again by the
        // dismissal, would fail here.
        EXPECT_EQ(delegate->results, std::vector<sdk::MailComposeResult>{c.result});
        app.advance();
        EXPECT_EQ(ui::Interaction::topViewController(), app.root);
        EXPECT_TRUE(app.device.device().pendingPrompts().empty());
    }
}

TEST(PresentedControllerTests, TheComposerCannotBeSwipedAwayWhileItsResultIsOpen) {
    // The scripted answer means no tap is needed for the composer to get its result.
    AppOnScreen app(nlohmann::json{{"mailResult", "saved"}});
    auto delegate = std::make_shared<DismissingMailDelegate>();
    auto composer = sdk::MailComposeViewController::make();
    composer->setMailComposeDelegate(delegate);
    // Presented without animation, so settling the loop is enough and the clock need not move.
    app.root->present(composer, false);
    app.settle();
    EXPECT_FALSE(ui::Interaction::swipeSheetDown());
    // One entry, "saved" from the settings: the refused swipe added no result of its own.
    EXPECT_EQ(delegate->results, std::vector<sdk::MailComposeResult>{sdk::MailComposeResult::saved});
}

// Asks at the moment of the call whether the page still has a presenting controller, which tells a
// delegate called too early from one called after the page has gone.
struct WebDelegate : sdk::SafariViewControllerDelegate {
    std::vector<std::string> events;
    void safariViewControllerDidFinish(sdk::SafariViewController& page) override {
        events.push_back(page.presentingViewController() ? "finished while shown" : "finished after dismissal");
    }
};

TEST(PresentedControllerTests, AWebPageShowsItsAddressAndDoneDismissesItThenTellsTheDelegate) {
    AppOnScreen app;
    auto page = sdk::SafariViewController::make(*foundation::URL::string("https://maker.test/privacy"));
    auto delegate = std::make_shared<WebDelegate>();
    page->setDelegate(delegate);
    app.root->present(page, true);
    app.advance();
    EXPECT_TRUE(app.shows("https://maker.test/privacy"));
    // Nothing reaches the web: the browser's own page says so, and why.
    EXPECT_TRUE(app.shows("Can't Open Page"));
    EXPECT_TRUE(app.shows("The page can't be opened because the server maker.test can't be reached."));
    ASSERT_TRUE(ui::Interaction::tap("WebPageDone"));
    // The tap only starts the animated dismissal. The delegate hears of it after the clock has run
    // through the presentation time, so the list is still empty here.
    EXPECT_TRUE(delegate->events.empty());
    app.advance();
    EXPECT_EQ(delegate->events, std::vector<std::string>{"finished after dismissal"});
    EXPECT_EQ(ui::Interaction::topViewController(), app.root);
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("webPage"), (std::vector<std::string>{"webPage.open", "webPage.finish"}));
    EXPECT_EQ(sdk::ServiceLog::shared().calls("webPage").at(0).arguments["url"], "https://maker.test/privacy");

    // Offline, the phone's lack of a connection is the reason.
    app.device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; });
    // This page is never presented, so the on-screen lookup cannot find its text. The test walks
    // the page's own view tree instead.
    auto offline = sdk::SafariViewController::make(*foundation::URL::string("https://maker.test/terms"));
    // Searches the tree depth first and stops at the first match. It is a std::function rather
    // than auto because the lambda calls itself through the captured name.
    std::function<bool(const ui::View&)> says = [&](const ui::View& view) {
        if (view.outlineText() == "The page can't be opened because the phone is not connected to the internet.") return true;
        for (const auto& child : view.subviews())
            if (says(*child)) return true;
        return false;
    };
    EXPECT_TRUE(says(*offline->view()));
}

// Counts the calls and leaves the page up, so the test can show that with a delegate set the page
// does not dismiss itself.
struct ProductDelegate : sdk::StoreProductViewControllerDelegate {
    int finished = 0;
    void productViewControllerDidFinish(sdk::StoreProductViewController&) override { ++finished; }
};

TEST(PresentedControllerTests, AProductPageLoadsFromTheUsersAnswerAndDoneEndsIt) {
    AppOnScreen app;
    // The order matters: both rounds share one device, and the first installs product 1234, so the
    // second finds it installed and expects "OPEN" instead of "GET".
    for (bool withDelegate : {false, true}) {
        auto page = sdk::StoreProductViewController::make();
        auto delegate = std::make_shared<ProductDelegate>();
        if (withDelegate) page->setDelegate(delegate);
        // Starts empty, so an answer that never came differs from a load that failed; a plain bool
        // would mix up the two.
        std::optional<bool> loaded;
        page->loadProduct({{sdk::StoreProductViewController::parameterITunesItemIdentifier, "1234"}},
                          [&](bool ok, auto) { loaded = ok; });
        app.advance();
        // The load is an asking prompt here, and "Open" is the button that answers it with
        // success. The page is presented only after that.
        ASSERT_TRUE(ui::Interaction::tapAlertAction("Open")) << ui::Interaction::outline();
        app.advance();
        ASSERT_EQ(loaded, true);

        app.root->present(page, true);
        app.advance();
        EXPECT_TRUE(app.shows("1234")) << "a product the store does not describe shows its identifier";
        EXPECT_TRUE(app.shows(withDelegate ? "OPEN" : "GET")) << "installed by the first page's Get";
        if (!withDelegate) {
            // Get installs it, as the phone's store does: Open from then on, on this page and later ones.
            ASSERT_TRUE(ui::Interaction::tap("ProductPageGet"));
            EXPECT_EQ(sdk::ServiceLog::shared().callNames("storeProductPage").back(), "storeProductPage.get");
            EXPECT_TRUE(app.shows("OPEN"));
            EXPECT_FALSE(app.shows("GET"));
            // The installed state belongs to the store's record of the product, not to the page,
            // which is how the next round's new page learns of it.
            EXPECT_TRUE(sdk::StoreProduct::lookUp("1234").installed);
            // The button keeps the name "ProductPageGet" when its title turns to "OPEN"; the
            // second tap is therefore found the same way but recorded as an open.
            ASSERT_TRUE(ui::Interaction::tap("ProductPageGet"));
            EXPECT_EQ(sdk::ServiceLog::shared().callNames("storeProductPage").back(), "storeProductPage.open");
        }
        ASSERT_TRUE(ui::Interaction::tap("ProductPageDone"));
        app.advance();
        // Without a delegate the page goes by itself; a delegate is told and dismisses it itself.
        EXPECT_EQ(delegate->finished, withDelegate ? 1 : 0);
        // The cast gives both branches of the conditional one type; without it a product page
        // pointer and a controller pointer would meet there.
        EXPECT_EQ(ui::Interaction::topViewController(), withDelegate ? std::shared_ptr<ui::ViewController>(page) : app.root);
        // The delegate left the page up, so the test removes it before the app is torn down.
        if (withDelegate) page->dismiss(false);
    }
}

// The store's description of a product from the device: name, seller and category, and Open for one
// the phone has, whose tap is recorded.
TEST(PresentedControllerTests, AProductPageShowsWhatTheStoreSaysOfIt) {
    AppOnScreen app;
    // The description is keyed by the product identifier, "77", and must be in place before the
    // page loads it.
    app.device.device().setValue("storeProducts", {{"77", {{"name", "Corvel"}, {"seller", "Maker"}, {"category", "Productivity"},
                                                            {"installed", true}}}});
    auto page = sdk::StoreProductViewController::make();
    // The completion is left empty: the test reads the page itself, and the load still needs its
    // answer from the alert below.
    page->loadProduct({{sdk::StoreProductViewController::parameterITunesItemIdentifier, "77"}}, {});
    app.advance();
    ASSERT_TRUE(ui::Interaction::tapAlertAction("Open"));
    app.advance();
    app.root->present(page, true);
    app.advance();
    EXPECT_TRUE(app.shows("Corvel"));
    EXPECT_TRUE(app.shows("Maker · Productivity"));
    // The identifier is shown only when the store has no name for the product, as the test above
    // does with "1234".
    EXPECT_FALSE(app.shows("77"));
    ASSERT_TRUE(ui::Interaction::tap("ProductPageGet"));
    EXPECT_EQ(sdk::ServiceLog::shared().calls("storeProductPage").back().arguments["product"], "77");
    EXPECT_EQ(sdk::ServiceLog::shared().callNames("storeProductPage").back(), "storeProductPage.open");
    page->dismiss(false);
}

TEST(ReachabilityTests, ListenersHearTheCurrentStatusThenEveryChangeOnTheirQueue) {
    // Starts out of reach, so the first status heard differs from both later ones and cannot be
    // mistaken for a change.
    device::TestDevice device(deviceWith({}, [](device::DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; }));
    auto monitor = sdk::NetworkReachabilityManager::make();
    ASSERT_TRUE(monitor);
    EXPECT_FALSE(monitor->isReachable());
    auto lines = std::make_shared<Lines>();
    monitor->startListening([lines](sdk::ReachabilityStatus status) {
        // The statuses are written as numbers: 1 for not reachable, 2 for wifi, 3 for cellular.
        // The current status comes on starting, then the two changes, which makes three lines.
        lines->add(std::to_string(static_cast<int>(status)) + (foundation::isMainThread() ? " main" : ""));
    });
    for (auto network : {device::NetworkReachability::wifi, device::NetworkReachability::cellular})
        device.device().update([network](device::DeviceSettings& s) { s.network = network; });
    ASSERT_TRUE(waitUntil([&] { return lines->size() == 3; }));
    EXPECT_EQ(lines->get(), (std::vector<std::string>{"1 main", "2 main", "3 main"}));
    EXPECT_TRUE(monitor->isReachable());
    monitor->stopListening();
    device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::wifi; });
    // Gives a wrongly kept listener the chance to speak before the count is checked; without this
    // run the test could pass just because nothing was delivered yet.
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(lines->size(), 3u);

    // The switch is static and affects later monitors too, so it is set back right after the
    // check; left on, make() would go on returning null in other tests.
    sdk::NetworkReachabilityManager::setCreationFails(true);
    EXPECT_FALSE(sdk::NetworkReachabilityManager::make());
    sdk::NetworkReachabilityManager::setCreationFails(false);

    // A path monitor reports only once started, on its queue, and nothing after cancel.
    auto path = sdk::PathMonitor::make();
    auto paths = std::make_shared<Lines>();
    path->setPathUpdateHandler([paths](const sdk::PathMonitor::Path& current) {
        paths->add(std::string(current.status == sdk::PathMonitor::Status::satisfied ? "up" : "down") + " on " +
                   foundation::currentQueueLabel());
    });
    // This change comes before start(), so it must not be reported as such. It still sets what the
    // first report says: "down" on starting, then "up" when wifi returns, which gives two lines.
    device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::notReachable; });
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(paths->size(), 0u);
    path->start(foundation::DispatchQueue::make("networkMonitor"));
    device.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::wifi; });
    ASSERT_TRUE(waitUntil([&] { return paths->size() == 2; }));
    EXPECT_EQ(paths->get(), (std::vector<std::string>{"down on networkMonitor", "up on networkMonitor"}));
    path->cancel();
}

TEST(ReachabilityTests, StoppingRemovesTheListenerFromItsOwnDeviceEvenAfterAnotherWasInstalled) {
    // The first device stays alive for the whole test, because its monitors are stopped while the
    // second one is installed.
    device::TestDevice first;
    auto firstMonitor = sdk::NetworkReachabilityManager::make();
    auto firstPath = sdk::PathMonitor::make();
    auto heard = std::make_shared<Lines>();
    firstMonitor->startListening([heard](sdk::ReachabilityStatus) { heard->add("first"); });
    firstPath->setPathUpdateHandler([heard](const sdk::PathMonitor::Path&) { heard->add("first path"); });
    firstPath->start(foundation::DispatchQueue::main());
    {
        device::TestDevice second;  // its listeners get the same tokens as the first device's
        auto secondMonitor = sdk::NetworkReachabilityManager::make();
        auto secondPath = sdk::PathMonitor::make();
        secondMonitor->startListening([heard](sdk::ReachabilityStatus) { heard->add("second"); });
        secondPath->setPathUpdateHandler([heard](const sdk::PathMonitor::Path&) { heard->add("second path"); });
        secondPath->start(foundation::DispatchQueue::main());
        foundation::RunLoop::main().runUntilIdle();
        // Drops the reports given on starting, so that what is compared below comes from the
        // changes alone.
        heard->items.clear();

        // Stopped while the second device is the installed one. As the tokens are equal, a removal
        // sent to the installed device would take out the second device's listeners instead of
        // these.
        firstMonitor->stopListening();
        firstPath->cancel();
        second.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::cellular; });
        // Changing the first device as well proves its listeners are really gone. The second
        // device's change gives the two expected lines, and this one must add none.
        first.device().update([](device::DeviceSettings& s) { s.network = device::NetworkReachability::cellular; });
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heard->get(), (std::vector<std::string>{"second", "second path"}));
    }
}

TEST(AudioSessionTests, SettingsAreRecordedAndFailuresThrow) {
    device::TestDevice device;
    auto session = sdk::AudioSession::sharedInstance();
    session->setCategory(sdk::AudioSessionCategory::ambient, sdk::AudioSessionMode::moviePlayback,
                         sdk::AudioSessionOptions::mixWithOthers);
    session->setActive(true);
    EXPECT_EQ(session->category(), sdk::AudioSessionCategory::ambient);
    EXPECT_EQ(session->mode(), sdk::AudioSessionMode::moviePlayback);
    EXPECT_TRUE(session->isActive());
    // Arms a failure for setCategory alone; the call after it throws and must leave the earlier
    // category in place.
    session->injectFailure(sdk::AudioSession::Operation::setCategory);
    EXPECT_THROW(session->setCategory(sdk::AudioSessionCategory::playback), foundation::Error);
    EXPECT_EQ(session->category(), sdk::AudioSessionCategory::ambient) << "a failed change changes nothing";
    auto calls = sdk::ServiceLog::shared().calls("audioSession");
    // The category set, the activation and the attempt that threw make three: a failed call is
    // recorded too.
    ASSERT_EQ(calls.size(), 3u);
    // Category and mode are logged by name but the options as a number, so mixWithOthers appears
    // as 1.
    EXPECT_EQ(calls[0].arguments, foundation::JSON({{"category", "ambient"}, {"mode", "moviePlayback"}, {"options", 1}}));
}

}  // namespace
