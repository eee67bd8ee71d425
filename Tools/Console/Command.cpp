/*
 * Reads one console line into a Command, and prints targets and the help list. parseCommand splits
 * off the first word and picks the command by it; the remainder goes to parseTarget, textArgument
 * or a number check, depending on the command. Those helpers pass string_views into the caller's
 * line and copy text only into the result, so the line must outlive the parsing but not the
 * Command. Bad input leaves as a ConsoleError whose message is meant for the person typing.
 */
#include "Tools/Console/Command.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/UTF8.hpp"
#include "Tools/Console/BatteryCommand.hpp"

namespace console {
namespace {

// The casts matter: isspace is undefined for negative values, which bytes of non-ASCII text can be
// where char is signed. The result is a view into the same text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The code point of "{HEX}" at `text[i]` (1 to 6 hex digits), moving `i` onto its "}"; none when
// it is not one.
std::optional<char32_t> braced(std::string_view text, size_t& i) {
    if (i >= text.size() || text[i] != '{') return std::nullopt;
    auto close = text.find('}', i + 1);
    // Refuses "{}" and more than six digits; six hex digits always fit in 32 bits, so the parse
    // cannot overflow.
    if (close == std::string_view::npos || close == i + 1 || close - i - 1 > 6) return std::nullopt;
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + close, value, 16);
    // The parse must end exactly at the brace: "{1G}" stops at G and "{0x41}" stops at x, so both
    // are refused. The caller's index moves only on success.
    if (error != std::errc() || end != text.data() + close) return std::nullopt;
    i = close;
    return static_cast<char32_t>(value);
}

// A text written in double quotes: \" and \\ stand for themselves, \b is the delete key, \n, \r
// and \t a line break, a carriage return and a tab, \u{HEX} that code point and \x{HEX} that byte.
// Returns the text and what follows the closing quote.
std::pair<std::string, std::string_view> unquote(std::string_view text) {
    std::string out;
    // Starts at 1 to skip the opening quote, which callers have already checked. Going byte by
    // byte is enough for UTF-8, since a quote or backslash byte never occurs inside a longer
    // sequence.
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') return {out, text.substr(i + 1)};
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            if (next == 'b') out += '\b';
            else if (next == 'n') out += '\n';
            else if (next == 'r') out += '\r';
            else if (next == 't') out += '\t';
            else if ((next == 'u' || next == 'x') && i + 1 < text.size() && text[i + 1] == '{') {
                size_t at = i + 1;
                auto value = braced(text, at);
                const bool byte = next == 'x';
                if (!value || (byte ? *value > 0xFF : *value > 0x10FFFF || (*value >= 0xD800 && *value <= 0xDFFF)))
                    throw ConsoleError("bad escape in " + std::string(text) + " (want \\u{HEX} or \\x{HEX})");
                if (byte) out += static_cast<char>(*value);
                else foundation::utf8::append(out, *value);
                // Leaves the index on the closing brace; the loop's own step then moves past it.
                i = at;
            } else {
                out += next;
            }
            continue;
        }
        out += c;
    }
    throw ConsoleError("unterminated quote in " + std::string(text));
}

// A text argument, quoted or bare.
std::string textArgument(std::string_view text, const std::string& what) {
    // Trimming happens only outside the quotes, so " a " in quotes keeps its spaces. Bare text is
    // taken as it is, with backslashes left alone.
    text = trim(text);
    std::string value;
    if (!text.empty() && text.front() == '"') {
        auto [inside, rest] = unquote(text);
        if (!trim(rest).empty()) throw ConsoleError("unexpected \"" + std::string(trim(rest)) + "\" after the quoted " + what);
        value = inside;
    } else {
        value = std::string(text);
    }
    // Reached by the quoted form too, so an empty pair of quotes counts as missing.
    if (value.empty()) throw ConsoleError("missing " + what);
    return value;
}

// Match numbers start at 1. Zero, trailing characters and a number too large for an int are all
// refused.
int matchNumber(std::string_view digits, std::string_view whole) {
    int n = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || n < 1)
        throw ConsoleError("bad match number in " + std::string(whole) + " (want @1, @2, ...)");
    return n;
}

// Splits a trailing "@N" off a bare target.
std::pair<std::string_view, std::optional<int>> splitIndex(std::string_view text, std::string_view whole) {
    // The last "@" decides: "a@b@2" is the second match of "a@b". With anything but digits after
    // it, as in "user@home", the whole text stays the target.
    auto at = text.rfind('@');
    if (at == std::string_view::npos) return {text, std::nullopt};
    auto digits = text.substr(at + 1);
    bool allDigits = !digits.empty();
    for (char c : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
    if (!allDigits) return {text, std::nullopt};
    // Once the tail is all digits it has to be a valid number, so "Save@0" is an error and not a
    // text to look for. "Save @2" loses the space before the "@".
    return {trim(text.substr(0, at)), matchNumber(digits, whole)};
}

std::optional<Direction> directionNamed(std::string_view word) {
    if (word == "left") return Direction::left;
    if (word == "right") return Direction::right;
    if (word == "up") return Direction::up;
    if (word == "down") return Direction::down;
    return std::nullopt;
}

// Both halves come back trimmed, and both are empty for blank text, so callers can test them with
// empty().
std::pair<std::string_view, std::string_view> firstWord(std::string_view text) {
    text = trim(text);
    size_t end = 0;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    return {text.substr(0, end), trim(text.substr(end))};
}

}  // namespace

std::string quoted(std::string_view text) { return foundation::utf8::quoted(text); }

std::string Target::description() const {
    std::string out = isIdentifier ? foundation::utf8::markedIdentifier(text) : console::quoted(text);
    if (index) out += "@" + std::to_string(*index);
    return out;
}

Target parseTarget(std::string_view text) {
    // Kept uncut for the error messages, while text is shortened below.
    const std::string_view whole = trim(text);
    text = whole;
    if (text.empty()) throw ConsoleError("missing target");
    Target target;
    if (text.front() == '"') {
        auto [inside, rest] = unquote(text);
        rest = trim(rest);
        if (!rest.empty()) {
            // After the closing quote only a match number may follow, with or without a space
            // before it. An "@2" inside the quotes stays part of the text.
            if (rest.front() != '@') throw ConsoleError("unexpected \"" + std::string(rest) + "\" after the quoted target");
            target.index = matchNumber(rest.substr(1), whole);
        }
        target.text = inside;
        if (target.text.empty()) throw ConsoleError("missing target");
        return target;
    }
    if (text.front() == '#') {
        target.isIdentifier = true;
        text.remove_prefix(1);
        // An identifier the screen prints quoted (it holds a space, an "@" or a control) reads back so.
        if (!text.empty() && text.front() == '"') {
            // The text starts with a quote here, so the inner call takes the quoted branch and
            // goes no deeper. It also reads the "@N", which is why the whole result is returned.
            auto quotedTarget = parseTarget(text);
            quotedTarget.isIdentifier = true;
            return quotedTarget;
        }
    }
    auto [body, index] = splitIndex(text, whole);
    // An empty body comes from a lone "#" or from a match number with nothing before it, such as
    // "@2".
    if (body.empty()) throw ConsoleError(target.isIdentifier ? "missing identifier after #" : "missing target");
    target.text = std::string(body);
    target.index = index;
    return target;
}

std::optional<Command> parseCommand(std::string_view line) {
    line = trim(line);
    // No command is different from a bad one: blank lines and comments give nullopt, and errors
    // throw. A line cannot open with an #identifier, which only works after a command word.
    if (line.empty() || line.front() == '#') return std::nullopt;
    auto [word, rest] = firstWord(line);
    const std::string name(word);
    Command command;
    // Both lambdas fill in the shared command and return a copy of it, so a caller may ignore the
    // result, set more fields and return command itself.
    auto noArguments = [&](CommandKind kind) {
        if (!rest.empty()) throw ConsoleError(name + " takes no arguments");
        command.kind = kind;
        return command;
    };
    auto withTarget = [&](CommandKind kind, bool required) {
        command.kind = kind;
        if (required && rest.empty()) throw ConsoleError(name + " needs a target (visible text or #identifier)");
        if (!rest.empty()) command.target = parseTarget(rest);
        return command;
    };
    if (name == "screen") return noArguments(CommandKind::screen);
    if (name == "back") return noArguments(CommandKind::back);
    if (name == "quit") return noArguments(CommandKind::quit);
    if (name == "help") return noArguments(CommandKind::help);
    if (name == "tap") return withTarget(CommandKind::tap, true);
    if (name == "tapleft" || name == "tapright") {
        withTarget(CommandKind::tap, true);
        command.direction = name == "tapleft" ? Direction::left : Direction::right;
        return command;
    }
    if (name == "longpress") return withTarget(CommandKind::longPress, true);
    if (name == "expect") return withTarget(CommandKind::expect, true);
    if (name == "swipe" || name == "scroll") {
        auto [dirWord, targetText] = firstWord(rest);
        auto direction = directionNamed(dirWord);
        if (!direction) throw ConsoleError(name + " needs left, right, up or down");
        // withTarget reads rest by reference, so the direction has to be cut off before the call.
        // "swipe left Inbox" then targets "Inbox", and "swipe left" leaves no target.
        rest = targetText;
        withTarget(name == "swipe" ? CommandKind::swipe : CommandKind::scroll, false);
        command.direction = direction;
        return command;
    }
    if (name == "type") {
        command.kind = CommandKind::type;
        command.text = textArgument(rest, "text to type");
        return command;
    }
    if (name == "answer") {
        command.kind = CommandKind::answer;
        command.text = textArgument(rest, "button to answer with");
        return command;
    }
    if (name == "screenshot") {
        command.kind = CommandKind::screenshot;
        // Without a file name the text stays empty, which is how a plain screenshot is told from a
        // saved one.
        if (!trim(rest).empty()) command.text = textArgument(rest, "file to save the screenshot in");
        return command;
    }
    if (name == "wait") {
        const std::string number(rest);
        char* end = nullptr;
        double seconds = number.empty() ? NAN : std::strtod(number.c_str(), &end);
        // The empty check comes first because end is null when nothing was parsed. "2.5" passes,
        // while "2s" fails as the parse stops at the s.
        if (number.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 3600)
            throw ConsoleError("wait needs a number of seconds from 0 to 3600");
        command.kind = CommandKind::wait;
        command.seconds = seconds;
        return command;
    }
    if (name == "battery") {
        // Called only for its errors, so a bad level is reported while the line is read. The
        // command carries the words themselves, not the parsed change.
        parseBatteryChange(rest);
        command.kind = CommandKind::battery;
        command.text = std::string(rest);
        return command;
    }
    // The charger: plugged in or out, and the phone's automation that runs a shortcut on plugging in.
    if (name == "charger") {
        auto [verb, argument] = firstWord(rest);
        command.kind = CommandKind::charger;
        command.text = std::string(verb);
        if (verb == "connect" || verb == "disconnect") {
            if (!argument.empty()) throw ConsoleError("charger " + command.text + " takes no arguments");
            return command;
        }
        if (verb == "automation") {
            // Built without parseTarget, so a leading "#" or a trailing "@2" stays part of the
            // name. The word "off" is stored like any other name.
            command.target = Target{textArgument(argument, "shortcut to run (an intent's class name, or off)")};
            return command;
        }
        throw ConsoleError("charger needs connect, disconnect or automation");
    }
    throw ConsoleError("unknown command \"" + name + "\" (help lists the commands)");
}

// This list is kept by hand: a command added to parseCommand shows up here only when its line is
// added too.
const char* helpText() {
    return "Commands (TARGET: visible text, \"quoted text\" or #identifier, then @N for the N-th match printed;\n"
           "without @N, the match nothing covers):\n"
           "  screen                          print what is on screen\n"
           "  tap TARGET                      tap\n"
           "  tapleft|tapright TARGET         tap a quarter of the way in from its left or right edge\n"
           "  longpress TARGET                press and hold for a second\n"
           "  swipe left|right|up|down [TARGET]  swipe (over the screen when no target)\n"
           "  scroll up|down|left|right [TARGET]  scroll the list the target is in (the largest when none)\n"
           "  type TEXT                       type into the focused text field (\\b deletes, in quotes)\n"
           "  back                            the swipe-back gesture, else the screen's own back button\n"
           "  answer BUTTON                   tap a button of the alert or system prompt on screen\n"
           "  wait SECONDS                    let the app run\n"
           "  expect TARGET                   fail unless TARGET is on screen\n"
           "  screenshot [FILE]               the screen as a picture, added to the photos (and saved as PNG in FILE)\n"
           "  battery LEVEL [unplugged|charging|full]  the device's battery level (percent) and state\n"
           "  charger connect|disconnect      plug the charger in (running the automation, if set up) or out\n"
           "  charger automation INTENT|off   set up the automation that runs a shortcut on plugging in\n"
           "  quit                            leave\n"
           "  help                            this list\n"
           "Lines starting with # are comments.\n";
}

}  // namespace console
