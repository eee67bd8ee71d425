/*
 * Goes through the action cases in a table and checks the caption, the description and the raw
 * text of each one, then the way back from the raw text to the case. Counted cases show their
 * number in the caption but not in the raw text. A raw text that matches no case ends the process.
 */
#include "Vevizor_Nimbora/Views/Messages/Action.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"

namespace vevizor {
namespace {

TEST(ActionTests, CaptionsAndRawValuesOfEveryCase) {
    device::TestDevice device;
    testing::AppResources resources;
    struct Row {
        Action action;
        std::string raw;
        std::string title;
    };
    // The counts include zero, a negative number and 1200, which must be printed without a
    // grouping mark.
    const std::vector<Row> rows = {
        {Action::deleteCount(0), "deleteCount", "Delete (0)"},
        {Action::deleteCount(3), "deleteCount", "Delete (3)"},
        {Action::deleteAll(5), "deleteAll", "Delete All (5)"},
        {Action::merge(12), "merge", "Merge (12)"},
        {Action::mergeAll(1200), "mergeAll", "Merge All (1200)"},
        {Action::mergeAll(-1), "mergeAll", "Merge All (-1)"},
        {Action::cancel(), "cancel", "Cancel"},
        {Action::ok(), "ok", "OK"},
        {Action::delete_(), "delete", "Delete"},
        {Action::clean(), "clean", "Confirm Cleaning"},
        {Action::settings(), "settings", "Settings"},
        {Action::addSiriShortcut(), "addSiriShortcut", "Add to Siri"},
        {Action::keepBoth(), "keepBoth", "Keep Both"},
        {Action::replace(), "replace", "Replace"},
        {Action::stopCompressing(), "stopCompressing", "Abort"},
        {Action::save(), "save", "Save"},
        {Action::dontSave(), "dontSave", "Don't Save"},
        {Action::howToAdd(), "howToAdd", "How to Add"},
        {Action::update(), "update", "Update"},
    };
    for (const auto& row : rows) {
        // Names the row in a failure message, as the same checks run for each of them.
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(row.action.rawValue(), row.raw);
        EXPECT_EQ(row.action.title(), row.title);
        EXPECT_EQ(row.action.description(), row.title);
        // Back from the raw text: the same case, counted ones with 0.
        const auto back = Action::fromRawValue(row.raw);
        EXPECT_EQ(back.actionCase(), row.action.actionCase());
        // The raw text has no room for a count: deleteCount(3) becomes "deleteCount" and comes
        // back as deleteCount(0).
        EXPECT_EQ(back.count(), 0);
    }
}

TEST(ActionTests, AnUnknownRawTextStopsTheApp) {
    // "Delete" is a caption, while the raw text is "delete", so captions and other letter cases
    // are not accepted. The call runs in a child process, which lets the test outlive it.
    EXPECT_DEATH(Action::fromRawValue("Delete"), "");
}

}  // namespace
}  // namespace vevizor
