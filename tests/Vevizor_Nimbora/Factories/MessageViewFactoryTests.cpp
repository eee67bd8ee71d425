/*
 * Checks what the message factory and its neighbours hand over for presentation: a config for each
 * alert type, the modal sheet paired with its own config, the ready-made compression alerts, and
 * the tiles shown when photo access is denied. Each test sets up a test device and then the app
 * resources before it asks for anything. Nothing is put on screen; the returned values themselves
 * are inspected.
 */
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetPhotoAccessDeniedPreviewModel.hpp"
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"

namespace vevizor {
namespace {

using Config = ui::MessageConfig;

TEST(MessageViewFactoryTests, SettingsByAlertType) {
    device::TestDevice device;
    testing::AppResources resources;
    struct Row {
        AlertType type;
        Config::PresentationStyle style;
        Config::Duration::Kind duration;
        double seconds;
        bool dimmed;
        bool swipe;
    };
    // Top banners leave by themselves after three seconds and do not dim what is behind them.
    // Centre and bottom alerts stay, with 0 as their unused seconds value, and dim the background.
    // Of these two, only the bottom one can be swiped away.
    const std::vector<Row> rows = {
        {AlertType::error, Config::PresentationStyle::top, Config::Duration::Kind::seconds, 3, false, true},
        {AlertType::warning, Config::PresentationStyle::top, Config::Duration::Kind::seconds, 3, false, true},
        {AlertType::message, Config::PresentationStyle::top, Config::Duration::Kind::seconds, 3, false, true},
        {AlertType::center, Config::PresentationStyle::center, Config::Duration::Kind::forever, 0, true, false},
        {AlertType::bottom, Config::PresentationStyle::bottom, Config::Duration::Kind::forever, 0, true, true},
    };
    for (const auto& row : rows) {
        // The rows share the same expectations, so the trace is what tells which alert type
        // failed.
        SCOPED_TRACE(static_cast<int>(row.type));
        const auto config = MessageViewFactory::config(row.type);
        EXPECT_EQ(config.presentationStyle, row.style);
        EXPECT_EQ(config.duration.kind, row.duration);
        EXPECT_EQ(config.duration.seconds, row.seconds);
        EXPECT_EQ(config.interactiveHide, row.swipe);
        EXPECT_EQ(config.presentationContext.kind, Config::PresentationContext::Kind::window);
        EXPECT_EQ(config.presentationContext.windowLevel, ui::windowLevel::normal);
        if (row.dimmed) {
            EXPECT_EQ(config.dimMode.kind, Config::DimMode::Kind::color);
            // Black at 60 per cent; the modal sheet's config expects the same dimming.
            EXPECT_EQ(config.dimMode.color, ui::Color(0, 0, 0, 0.6));
            EXPECT_FALSE(config.dimMode.interactive);
        } else {
            EXPECT_EQ(config.dimMode.kind, Config::DimMode::Kind::none);
        }
    }
}

TEST(MessageViewFactoryTests, ModalSheetStaysUntilHiddenInsideTheGivenControllerOrItsOwnWindow) {
    device::TestDevice device;
    testing::AppResources resources;
    auto controller = std::make_shared<ui::ViewController>();
    for (bool inController : {false, true}) {
        // Without a controller the sheet is placed in a window; with one, that controller becomes
        // the context.
        auto [sheet, config] = MessageViewFactory::modal(inController ? controller : nullptr);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(config.presentationStyle, Config::PresentationStyle::bottom);
        EXPECT_EQ(config.duration.kind, Config::Duration::Kind::forever);
        // Unlike the config for AlertType::bottom, this one refuses the swipe. With a duration of
        // forever as well, the code that shows the sheet has to hide it.
        EXPECT_FALSE(config.interactiveHide);
        EXPECT_EQ(config.dimMode.color, ui::Color(0, 0, 0, 0.6));
        EXPECT_FALSE(config.dimMode.interactive);
        if (inController) {
            EXPECT_EQ(config.presentationContext.kind, Config::PresentationContext::Kind::viewController);
            // The context holds the controller weakly, so it does not keep it alive: the caller
            // must, and a lock is needed to compare the two.
            EXPECT_EQ(config.presentationContext.controller.lock(), controller);
        } else {
            EXPECT_EQ(config.presentationContext.kind, Config::PresentationContext::Kind::window);
        }
    }
}

TEST(MessageViewFactoryTests, CompressionAlertsCarryTheirTextsAndActionsInOrder) {
    device::TestDevice device;
    testing::AppResources resources;
    // Reduces an alert to the raw values of its actions, so that a missing, added or reordered
    // action fails in a single comparison.
    auto names = [](const Alert& alert) {
        std::vector<std::string> raw;
        for (const auto& action : alert.actions) raw.push_back(action.rawValue());
        return raw;
    };
    const auto abort = Alert::abortCompression();
    EXPECT_EQ(abort.title->string(), "Abort Compression?");
    EXPECT_EQ(names(abort), (std::vector<std::string>{"stopCompressing", "cancel"}));
    const auto replace = Alert::replaceOriginal();
    // The line break at the end belongs to the title. The replace and unsaved alerts carry it, the
    // abort alert does not.
    EXPECT_EQ(replace.title->string(), "Replace Original with Compressed?\n");
    EXPECT_EQ(replace.message->string(), "Replacing will delete your original video and create a new compressed one");
    EXPECT_EQ(names(replace), (std::vector<std::string>{"replace", "keepBoth", "cancel"}));
    const auto unsaved = Alert::unsavedChanges();
    EXPECT_EQ(unsaved.title->string(), "Unsaved Changes\n");
    EXPECT_EQ(names(unsaved), (std::vector<std::string>{"save", "dontSave", "cancel"}));
    for (const auto* alert : {&abort, &replace, &unsaved}) {
        EXPECT_EQ(alert->type, AlertType::bottom);
        // No axis is fixed by the alert, which leaves the direction of the buttons to the view
        // that lays them out.
        EXPECT_FALSE(alert->actionsAxis);
        EXPECT_EQ(alert->spacing, 0);
    }
}

TEST(MessageViewFactoryTests, AccessDeniedTilesAreTheFixedIllustrationsInOrderBuiltOnce) {
    device::TestDevice device;
    testing::AppResources resources;
    // Addresses are kept instead of copies, because the accessors return references to lists that
    // live on. Photo tiles start at picture 1 and video tiles at 4, so the two lists cover 1 to 3
    // and 4 to 6.
    for (const auto& [tiles, first] : {std::pair{&similarPhotosAccessDeniedPreviews(), 1}, std::pair{&videosAccessDeniedPreviews(), 4}}) {
        // Must stop the test on a mismatch, as the loop below indexes three tiles.
        ASSERT_EQ(tiles->first.size(), 3u);
        EXPECT_EQ(tiles->second, "");
        for (int i = 0; i < 3; ++i) {
            // The list stores a more general type; the cast checks the kind of tile and gives
            // access to its picture.
            auto tile = std::dynamic_pointer_cast<CleanAssetPhotoAccessDeniedPreviewModel>(tiles->first[i]);
            ASSERT_TRUE(tile);
            EXPECT_EQ(tile->picture()->assetName(), "illustrationRemoveAnalyzeBlurNoAccesslock" + std::to_string(first + i));
        }
    }
    // Same address on both calls: the list is built once and then shared, so a change made through
    // it would be seen by later callers.
    EXPECT_EQ(&similarPhotosAccessDeniedPreviews(), &similarPhotosAccessDeniedPreviews());
}

}  // namespace
}  // namespace vevizor
