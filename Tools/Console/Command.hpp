#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Error.hpp"

namespace console {

// What the console refuses: a line it cannot read, or an action the screen does not allow.
class ConsoleError : public foundation::Error {
public:
    explicit ConsoleError(std::string message) : foundation::Error("console", 1, std::move(message)) {}
};

// What a command acts on: visible text (or accessibility label or value), or an accessibility
// identifier ("#id"), and, when given ("@N", 1-based), which of the matches in screen order; without
// one, the match a person would touch.
struct Target {
    std::string text;
    bool isIdentifier = false;
    std::optional<int> index;

    std::string description() const;
    bool operator==(const Target&) const = default;
};

enum class CommandKind { screen, tap, longPress, swipe, scroll, type, back, answer, wait, expect, screenshot, quit, help,
                         battery, charger };
enum class Direction { left, right, up, down };

struct Command {
    CommandKind kind = CommandKind::screen;
    std::optional<Target> target;
    std::optional<Direction> direction;
    std::string text;      // type's text, answer's button, screenshot's file (empty: none), battery's arguments
    double seconds = 0;    // wait

    bool operator==(const Command&) const = default;
};

// Reads one line. Blank lines and lines starting with "#" are no command (none). Throws ConsoleError
// for an unknown command or bad arguments.
std::optional<Command> parseCommand(std::string_view line);
// "Delete", "\"Delete\"@2", "#clean@3": a quoted text keeps spaces and "@" as they are.
Target parseTarget(std::string_view text);

// `text` in double quotes as a target or an argument is written: \" for a quote, \\ for a backslash,
// \n for a line break, \b for the delete key. What the screen prints can be pasted back.
std::string quoted(std::string_view text);

// The list `help` prints.
const char* helpText();

}  // namespace console
