#include <gtest/gtest.h>

#include "Tools/Console/Command.hpp"

namespace {

using console::Command;
using console::CommandKind;
using console::Direction;
using console::Target;

Command make(CommandKind kind, std::optional<Target> target = {}, std::optional<Direction> direction = {},
             std::string text = {}, double seconds = 0) {
    return Command{kind, std::move(target), direction, std::move(text), seconds};
}

TEST(CommandParser, readsEveryCommandAndTargetForm) {
    const std::pair<const char*, Command> cases[] = {
        {"screen", make(CommandKind::screen)},
        {"  tap Clean up  ", make(CommandKind::tap, Target{"Clean up"})},
        {"tap #clean", make(CommandKind::tap, Target{"clean", true})},
        {"tap #cell@3", make(CommandKind::tap, Target{"cell", true, 3})},
        {"tap Delete@2", make(CommandKind::tap, Target{"Delete", false, 2})},
        {"tap \"Item @2\"", make(CommandKind::tap, Target{"Item @2"})},
        {"tap \"#1 shot\"@2", make(CommandKind::tap, Target{"#1 shot", false, 2})},
        {"tap \"say \\\"hi\\\"\"", make(CommandKind::tap, Target{"say \"hi\""})},
        {"tap user@example", make(CommandKind::tap, Target{"user@example"})},
        {"tapright #pages", make(CommandKind::tap, Target{"pages", true}, Direction::right)},
        {"tapleft \"Next page\"", make(CommandKind::tap, Target{"Next page"}, Direction::left)},
        {"longpress Photo", make(CommandKind::longPress, Target{"Photo"})},
        {"swipe left", make(CommandKind::swipe, {}, Direction::left)},
        {"swipe up #card@2", make(CommandKind::swipe, Target{"card", true, 2}, Direction::up)},
        {"scroll down", make(CommandKind::scroll, {}, Direction::down)},
        {"scroll up Photos", make(CommandKind::scroll, Target{"Photos"}, Direction::up)},
        {"scroll right #shot@2", make(CommandKind::scroll, Target{"shot", true, 2}, Direction::right)},
        {"type Ann Lee", make(CommandKind::type, {}, {}, "Ann Lee")},
        {"type \"  two\\b\"", make(CommandKind::type, {}, {}, "  two\b")},
        {"back", make(CommandKind::back)},
        {"answer Don't Allow", make(CommandKind::answer, {}, {}, "Don't Allow")},
        {"wait 1.5", make(CommandKind::wait, {}, {}, {}, 1.5)},
        {"expect #status", make(CommandKind::expect, Target{"status", true})},
        {"quit", make(CommandKind::quit)},
        {"help", make(CommandKind::help)},
        {"charger connect", make(CommandKind::charger, {}, {}, "connect")},
        {"charger disconnect", make(CommandKind::charger, {}, {}, "disconnect")},
        {"charger automation ChargingIntent", make(CommandKind::charger, Target{"ChargingIntent"}, {}, "automation")},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        auto parsed = console::parseCommand(line);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, expected);
    }
    EXPECT_FALSE(console::parseCommand("   "));
    EXPECT_FALSE(console::parseCommand("# a comment"));
}

// What the screen prints in quotes reads back as the same text.
TEST(CommandParser, aPrintedTextPastesBackAsTheSameTarget) {
    for (std::string text : {"Allow \"Vevizor Nimbora\" to track?", "C:\\photos", "two\nlines", "50% @2 #1", "\b"}) {
        SCOPED_TRACE(text);
        auto parsed = console::parseCommand("tap " + console::quoted(text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->target, (Target{text}));
        EXPECT_EQ(console::parseTarget(Target{text}.description()), Target{text});
    }
}

TEST(CommandParser, refusesWhatItCannotReadWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "unknown command \"jump\""},
        {"Tap Clean", "unknown command \"Tap\""},
        {"tap", "tap needs a target"},
        {"tapright", "tapright needs a target"},
        {"expect   ", "expect needs a target"},
        {"tap #", "missing identifier after #"},
        {"tap #@2", "missing identifier after #"},
        {"tap Clean@0", "bad match number"},
        {"tap \"Clean\"@x", "bad match number"},
        {"tap \"Clean\" now", "unexpected \"now\""},
        {"tap \"Clean", "unterminated quote"},
        {"tap \"\"", "missing target"},
        {"swipe", "swipe needs left, right, up or down"},
        {"swipe sideways Clean", "swipe needs left, right, up or down"},
        {"scroll sideways", "scroll needs left, right, up or down"},
        {"type", "missing text to type"},
        {"type \"\"", "missing text to type"},
        {"answer", "missing button to answer with"},
        {"wait", "wait needs a number of seconds"},
        {"wait soon", "wait needs a number of seconds"},
        {"wait -1", "wait needs a number of seconds"},
        {"wait 2s", "wait needs a number of seconds"},
        {"wait nan", "wait needs a number of seconds"},
        {"screen now", "screen takes no arguments"},
        {"back 2", "back takes no arguments"},
        {"charger", "charger needs connect, disconnect or automation"},
        {"charger connect now", "charger connect takes no arguments"},
        {"charger automation", "missing shortcut to run"},
    };
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line);
        try {
            console::parseCommand(line);
            ADD_FAILURE() << "accepted";
        } catch (const console::ConsoleError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace
