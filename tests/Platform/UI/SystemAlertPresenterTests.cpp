#include <gtest/gtest.h>

#include <thread>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Interaction.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "UITestSupport.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace {

using namespace ui;
using device::PromptKind;

// Every prompt of the standard test device asks; the app is launched on it.
struct LaunchedApp {
    nimbora::testing::TemporaryBundle bundle{R"({"displayName": "Sample App"})"};
    device::TestDevice device{{.resourcesDirectory = bundle.path()}};
    uitest::Stage stage;
    std::vector<std::string> answers;

    LaunchedApp() {
        Application::shared().reset();
        Application::shared().launch();
    }
    ~LaunchedApp() { Application::shared().reset(); }

    uint64_t ask(PromptKind kind) {
        return device.device().presentPrompt(kind, {}, [this, kind](const device::PromptAnswer& answer) {
            answers.push_back(std::string(device::name(kind)) + " " + answer.value);
        });
    }
    std::string topAlertTitle() const {
        auto top = Interaction::topViewController();
        return top && top->className() == "AlertController" ? top->title() : "";
    }
};

TEST(SystemAlertPresenter, aWaitingPromptIsAnsweredFromItsAlertOverTheTopMostController) {
    LaunchedApp app;
    auto nav = NavigationController::make(std::make_shared<ViewController>());
    app.stage.show(nav);
    auto sheet = std::make_shared<ViewController>();
    nav->topViewController()->present(sheet, false);

    // Facilities ask from their own threads.
    std::thread asker([&] {
        app.device.device().presentPrompt(PromptKind::notifications, {}, [&](const device::PromptAnswer& answer) {
            app.answers.push_back(answer.value + (foundation::isMainThread() ? " on main" : " off main"));
        });
    });
    asker.join();
    app.stage.settle();

    auto alert = Interaction::topViewController();
    ASSERT_EQ(app.topAlertTitle(), "\"Sample App\" Would Like to Send You Notifications");
    EXPECT_EQ(alert->presentingViewController(), sheet);
    EXPECT_EQ(app.device.device().pendingPrompts().size(), 1u);

    ASSERT_TRUE(Interaction::tapAlertAction("Allow")) << Interaction::outline();
    EXPECT_TRUE(app.answers.empty()) << "the prompt is answered once its alert has gone";
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.answers, std::vector<std::string>{"allow on main"});
    EXPECT_TRUE(app.device.device().pendingPrompts().empty());
    EXPECT_EQ(Interaction::topViewController(), sheet);

    Application::shared().reset();
    EXPECT_EQ(app.device.device().promptPresenter(), nullptr);
}

TEST(SystemAlertPresenter, promptsComeUpOneAtATimeAndThoseAnsweredElsewhereGoAtOnce) {
    LaunchedApp app;
    uint64_t tracking = app.ask(PromptKind::tracking);
    app.ask(PromptKind::contacts);
    uint64_t photos = app.ask(PromptKind::photoAuthorization);
    app.stage.settle();
    EXPECT_EQ(Interaction::topViewController(), nullptr) << "no window yet: the prompts wait";

    auto root = std::make_shared<ViewController>();
    app.stage.show(root);
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.topAlertTitle(),
              "Allow \"Sample App\" to track your activity across other companies' apps and websites?");

    // The console answers the prompt on screen and one still queued.
    app.device.device().answer(tracking, "deny");
    app.device.device().answer(photos, "allow");
    app.stage.settle();
    EXPECT_EQ(app.topAlertTitle(), "\"Sample App\" Would Like to Access Your Contacts");
    EXPECT_EQ(root->presentedViewController(), Interaction::topViewController());

    ASSERT_TRUE(Interaction::tapAlertAction("Don't Allow"));
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(Interaction::topViewController(), root) << "the photo prompt was answered while it waited";
    EXPECT_EQ(app.answers, (std::vector<std::string>{"tracking deny", "photoAuthorization allow", "contacts deny"}));
}

TEST(SystemAlertPresenter, theAlertStaysWhenTheAppDismissesWhatItCovered) {
    LaunchedApp app;
    auto root = std::make_shared<ViewController>();
    app.stage.show(root);
    auto sheet = std::make_shared<ViewController>();
    root->present(sheet, false);
    app.ask(PromptKind::photoDeletion);
    app.stage.advance(ViewController::presentationDuration);
    ASSERT_EQ(app.topAlertTitle(), "Allow \"Sample App\" to delete these items?");

    root->dismiss(false);  // takes the sheet and the alert above it
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.topAlertTitle(), "Allow \"Sample App\" to delete these items?");
    EXPECT_EQ(Interaction::topViewController()->presentingViewController(), root);
    ASSERT_TRUE(Interaction::tapAlertAction("Delete"));
    app.stage.advance(ViewController::presentationDuration);
    EXPECT_EQ(app.answers, std::vector<std::string>{"photoDeletion allow"});
}

}  // namespace
