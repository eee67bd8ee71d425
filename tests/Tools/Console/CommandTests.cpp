/*
 * Pins down how one line of console input becomes a Command, and what happens when it cannot.
 * Accepted lines are compared with a hand-built Command, lines with nothing to do give an empty
 * result, and refused lines throw a ConsoleError whose message carries the reason. Two further
 * tests close the circle between printing and reading: a text goes through quoted() or
 * description(), is parsed again and must come out unchanged. The tests share no state, so a new
 * case is one more table row.
 */
#include <gtest/gtest.h>

#include "Tools/Console/Command.hpp"

namespace {

using console::Command;
using console::CommandKind;
using console::Direction;
using console::Target;

// The defaults leave unused parts empty, so a row spells out only what its line sets; {} skips a
// part in the middle. The "wait 1.5" row passes {}, {}, {}, 1.5: no target, no direction, empty
// text, 1.5 seconds.
Command make(CommandKind kind, std::optional<Target> target = {}, std::optional<Direction> direction = {},
             std::string text = {}, double seconds = 0) {
    return Command{kind, std::move(target), direction, std::move(text), seconds};
}

// An unquoted target runs to the end of the line with the outer blanks dropped, # marks an
// identifier and a trailing @N picks the Nth match. Quotes make # and @ plain text, so "Item @2"
// in quotes has no match number, while one written after the closing quote counts. Unquoted
// user@example stays whole because no number follows its @.
TEST(CommandParser, readsEveryCommandAndTargetForm) {
    // tapleft and tapright have no kind of their own: they are taps with a direction. The
    // charger's word is kept in text, and the shortcut that automation runs is the target.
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
        {"tap #\"a b@2\"@3", make(CommandKind::tap, Target{"a b@2", true, 3})},
        {"tap #\"\\u{1B}]0;x\\u{7}\"", make(CommandKind::tap, Target{"\x1b]0;x\x07", true})},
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
        // Stops the test here, since the next line dereferences the result.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, expected);
    }
    // Blank and comment lines are no error, they give an empty result. A # that starts the line
    // makes a comment; after a command word it starts an identifier.
    EXPECT_FALSE(console::parseCommand("   "));
    EXPECT_FALSE(console::parseCommand("# a comment"));
}

// What the screen prints in quotes reads back as the same text.
TEST(CommandParser, aPrintedTextPastesBackAsTheSameTarget) {
    // Each text holds something the quoted form must protect: quotes, a backslash, a line break,
    // the @ and # of the target syntax, or a backspace.
    for (std::string text : {"Allow \"Vevizor Nimbora\" to track?", "C:\\photos", "two\nlines", "50% @2 #1", "\b"}) {
        SCOPED_TRACE(text);
        auto parsed = console::parseCommand("tap " + console::quoted(text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->target, (Target{text}));
        EXPECT_EQ(console::parseTarget(Target{text}.description()), Target{text});
        // The extra parentheses are needed: without them the macro would split its arguments at
        // the comma inside the braces.
        EXPECT_EQ(console::parseTarget(Target{text, true}.description()), (Target{text, true}));
    }
    EXPECT_EQ((Target{"share1", true, 2}).description(), "#share1@2");
}

// A text the app shows may come from anyone (a sender's name): what would move the cursor, clear the
// screen, turn the text around or end the line on a terminal is printed as an escape, and the escape
// pastes back as the same text.
TEST(CommandParser, controlCharactersArePrintedEscapedAndReadBack) {
    const std::pair<std::string, std::string> cases[] = {
        {"\x1b[2J\x1b[H", "\\u{1B}[2J\\u{1B}[H"},         // clears the screen
        {"a\rb", "a\\rb"},                                  // back to the line's start
        {std::string("a\0b", 3), "a\\u{0}b"},              // NUL
        {"tab\there", "tab\\there"},
        {"\x07\x7f", "\\u{7}\\u{7F}"},                      // bell, delete
        {"\xc2\x9b" "31m", "\\u{9B}31m"},                   // C1 control sequence introducer
        {"\xc2\x85", "\\u{85}"},                            // next line
        {"\xe2\x80\xae" "gnp.exe", "\\u{202E}gnp.exe"},     // right-to-left override
        {"\xe2\x81\xa6x\xe2\x81\xa9", "\\u{2066}x\\u{2069}"},  // isolate
        {"\xe2\x80\x8f\xd8\x9c", "\\u{200F}\\u{61C}"},       // right-to-left and Arabic letter marks
        {"line\xe2\x80\xa8next", "line\\u{2028}next"},
        {"\x9b" "1m", "\\x{9B}1m"},                         // a lone byte that is no UTF-8
        {"Caf\xc3\xa9 \xf0\x9f\x93\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", "Caf\xc3\xa9 \xf0\x9f\x93\xa7 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
    };
    for (const auto& [text, printed] : cases) {
        // Traces the printed form, as the raw text would act on the terminal showing a failure.
        SCOPED_TRACE(printed);
        EXPECT_EQ(console::quoted(text), "\"" + printed + "\"");
        auto parsed = console::parseCommand("tap " + console::quoted(text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->target, (Target{text}));
    }
}

TEST(CommandParser, refusesWhatItCannotReadWithTheReason) {
    // Command words are case-sensitive and match numbers start at 1. The escapes fail at their
    // limits: 110000 is one past the last code point 10FFFF, D800 is a surrogate, and 1FF does not
    // fit in a byte. A number of seconds must be the whole argument, so "2s" is refused, and so
    // are negative values and nan.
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
        {"tap \"\\u{110000}\"", "bad escape"},
        {"tap \"\\u{D800}\"", "bad escape"},
        {"tap \"\\x{1FF}\"", "bad escape"},
        {"tap \"\\u{zz}\"", "bad escape"},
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
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const console::ConsoleError& error) {
            // Looks for the reason anywhere in the message, so wording around it may change
            // without breaking the row.
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
}

}  // namespace
