#include "Vevizor_Nimbora/Application/ChargingAnimationIntent.hpp"

#include <gtest/gtest.h>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileManager.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/Widgets/Intents.hpp"
#include "Vevizor_Nimbora/Application/BatteryChargingAnimationIntent.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Flows/Animations/ChargingAnimationPlayer.hpp"
#include "tests/Vevizor_Nimbora/Support/ShellStage.hpp"

namespace vevizor {
namespace {

using testing::NamedController;

// A player told by its type, whatever its class is called.
class PlayerScreen : public NamedController, public ChargingAnimationPlayer {
public:
    // The name differs from the player's on purpose: a check by class name would miss this screen
    // and open a second player over it.
    PlayerScreen() : NamedController("RenamedPlayer") {}
};

// An intent of another class that gives the charging intent's name: the shortcut is told by type.
class LookalikeIntent final : public widgets::Intent {
public:
    std::string className() const override { return "BatteryChargingAnimationIntent"; }
};
// The initializer runs before any test, so the registry can already build the class when a case
// asks for it. The registered key, "LookalikeIntent", differs from the name the built object
// reports.
const bool lookalikeRegistered = [] {
    widgets::IntentRegistry::shared().registerClass("LookalikeIntent", [] { return std::make_shared<LookalikeIntent>(); });
    return true;
}();

bool isPlayer(const std::shared_ptr<ui::ViewController>& controller) {
    return dynamic_cast<const ChargingAnimationPlayer*>(controller.get()) != nullptr;
}

class ChargingAnimationIntentTests : public ::testing::Test {
protected:
    testing::ShellStage stage;
    std::shared_ptr<ui::NavigationController> root =
        ui::NavigationController::make(std::make_shared<NamedController>("MainController"));
    // The animations the maker was called with, in order; empty means no player was ever asked
    // for.
    std::vector<Animation> made;

    void SetUp() override { stage.show(root); }
    // The maker outlives the fixture and captures its `this`. Left in place, it would point at a
    // destroyed fixture and give the next test a player it expects to be without.
    void TearDown() override { ChargingAnimationIntent::playerMaker() = nullptr; }

    void installPlayer() {
        ChargingAnimationIntent::playerMaker() = [this](Animation animation) {
            made.push_back(animation);
            return std::make_shared<PlayerScreen>();
        };
    }
    // Writes the text unchanged, so a valid selection carries its own JSON quotes: `"space"`, not
    // `space`. Without contents it removes a file an earlier case may have left, checking first
    // that there is one.
    static void select(const std::optional<std::string>& contents) {
        const auto url = ChargingAnimationIntent::archiveURL();
        if (contents) foundation::Data::fromString(*contents).write(url);
        else if (foundation::FileManager::default_()->fileExists(url.path())) foundation::FileManager::default_()->removeItem(url);
    }
    // Called without an argument it carries the charging intent; an explicit `nullopt` gives an
    // activity with no intent at all.
    static ui::UserActivity shortcut(std::optional<std::string> intent = "BatteryChargingAnimationIntent") {
        ui::UserActivity activity;
        activity.activityType = "INIntent";
        activity.interactionIntent = std::move(intent);
        return activity;
    }
    std::string topName() const { return topMostViewController(root)->className(); }
};

TEST_F(ChargingAnimationIntentTests, OnlyTheShortcutWithAReadableSelectionIsHandled) {
    installPlayer();
    struct Case {
        const char* name;
        std::optional<std::string> intent;
        std::optional<std::string> file;
        bool decodeError;
    };
    // The first three cases have a valid file, so only the intent can cause the refusal. The last
    // three have the right intent, so only the file can: a missing one is refused silently, while
    // an unknown name or an object instead of a string is logged as a decoding error.
    const std::vector<Case> cases = {
        {"another activity", std::nullopt, R"("space")", false},
        {"another intent", "OpenAppIntent", R"("space")", false},
        {"an intent bearing the name", "LookalikeIntent", R"("space")", false},
        {"no selection file", "BatteryChargingAnimationIntent", std::nullopt, false},
        {"an unknown animation", "BatteryChargingAnimationIntent", R"("fireworks")", true},
        {"not a JSON text", "BatteryChargingAnimationIntent", "{\"animation\": \"space\"}", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.file);
        // A new capture for each case keeps one case's decoding error from counting in the next.
        foundation::LogCapture debug;
        EXPECT_FALSE(ChargingAnimationIntent::handle(shortcut(c.intent)));
        // Presenting happens later on the main loop, so the topmost screen tells nothing until
        // that work has run.
        stage.settle();
        EXPECT_EQ(debug.contains("Error: Can't decode contents: "), c.decodeError);
        EXPECT_EQ(topName(), "MainController");
    }
    EXPECT_TRUE(made.empty());
}

TEST_F(ChargingAnimationIntentTests, ThePlayerOpensOverTheTopmostScreenOnce) {
    select(R"("space")");
    // Intent and file are both valid here, which leaves the missing maker as the only reason for
    // false.
    EXPECT_FALSE(ChargingAnimationIntent::handle(shortcut())) << "no player in the build: not handled";
    stage.settle();
    EXPECT_EQ(topName(), "MainController");

    installPlayer();
    ASSERT_TRUE(ChargingAnimationIntent::handle(shortcut()));
    EXPECT_TRUE(made.empty()) << "the player is made later, on main";
    stage.settle();
    EXPECT_EQ(made, std::vector<Animation>{Animation::space});
    auto player = topMostViewController(root);
    EXPECT_TRUE(isPlayer(player));
    EXPECT_EQ(player->modalPresentationStyle, ui::ModalPresentationStyle::overFullScreen);

    // With the player already on top, the shortcut is still answered but nothing new is shown.
    EXPECT_TRUE(ChargingAnimationIntent::handle(shortcut()));
    stage.settle();
    EXPECT_EQ(topMostViewController(root), player);
    EXPECT_EQ(player->presentedViewController(), nullptr);
}

// The types the intent definitions name: the response's seven codes and their raw values, a response
// made with a code and an activity, and the bundle's declaration of both classes.
TEST_F(ChargingAnimationIntentTests, TheIntentItsResponseAndTheirDefinition) {
    using Code = BatteryChargingAnimationIntentResponseCode;
    // Includes -1 and 7, the values just outside the range 0 to 6, which must give no code instead
    // of a nearby one.
    const std::vector<std::pair<int, std::optional<Code>>> codes{
        {-1, std::nullopt}, {0, Code::unspecified}, {1, Code::ready}, {2, Code::continueInApp}, {3, Code::inProgress},
        {4, Code::success}, {5, Code::failure}, {6, Code::failureRequiringAppLaunch}, {7, std::nullopt}};
    for (const auto& [raw, code] : codes) {
        EXPECT_EQ(batteryChargingAnimationIntentResponseCode(raw), code) << raw;
        if (code) {
            EXPECT_EQ(rawValue(*code), raw);
        }
    }
    EXPECT_EQ(BatteryChargingAnimationIntentResponse().code, Code::unspecified);
    BatteryChargingAnimationIntentResponse answered(Code::continueInApp, widgets::UserActivityDescription{"INIntent"});
    EXPECT_EQ(answered.code, Code::continueInApp);
    ASSERT_TRUE(answered.userActivity);
    EXPECT_EQ(answered.userActivity->activityType, "INIntent");

    auto interaction = widgets::Interaction::of(std::string(BatteryChargingAnimationIntent::intentClassName));
    ASSERT_TRUE(interaction) << "the app's intent class is known to the platform by its name";
    // The cast tells the real class from one that merely reports its name, as `LookalikeIntent`
    // does.
    EXPECT_TRUE(std::dynamic_pointer_cast<BatteryChargingAnimationIntent>(interaction->intent));

    auto declared = widgets::declaredIntent(BatteryChargingAnimationIntent::intentClassName);
    ASSERT_TRUE(declared) << "the bundle declares the intent";
    EXPECT_TRUE(declared->parameters.empty());
    EXPECT_TRUE(declared->eligibleForAutomations);
    EXPECT_FALSE(declared->title.empty());
    EXPECT_EQ(declared->responseClassName, BatteryChargingAnimationIntentResponse().className());
    // The comparison is ordered: the names must stand in the order of the raw values 0 to 6.
    EXPECT_EQ(declared->responseCodes, (std::vector<std::string>{"unspecified", "ready", "continueInApp", "inProgress",
                                                                 "success", "failure", "failureRequiringAppLaunch"}));
}

// A screen that only bears the player's name is no player: the shortcut's player still opens over it.
TEST_F(ChargingAnimationIntentTests, AScreenNamedLikeThePlayerIsNotOne) {
    installPlayer();
    select(R"("space")");
    auto lookalike = std::make_shared<NamedController>("FullScreenAnimationController");
    root->present(lookalike, false);
    stage.settle();
    // Without the lookalike on top first, the checks below would pass without testing anything.
    ASSERT_EQ(topMostViewController(root), lookalike);

    ASSERT_TRUE(ChargingAnimationIntent::handle(shortcut()));
    stage.settle();
    EXPECT_TRUE(isPlayer(topMostViewController(root)));
    // The player must be presented by the lookalike itself, not by a screen beneath it.
    EXPECT_TRUE(isPlayer(lookalike->presentedViewController()));
}

}  // namespace
}  // namespace vevizor
