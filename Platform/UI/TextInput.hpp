#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Geometry.hpp"

namespace ui {

enum class KeyboardType { defaultType, asciiCapable, numberPad, decimalPad, emailAddress, phonePad, url };
enum class ReturnKeyType { defaultKey, done, go, next, search, send };
enum class KeyboardAppearance { defaultAppearance, dark, light };

// What the keyboard types into, and the traits it reads to choose its keys: a text field, a text
// view, or a view of the app's own that takes keys (a PIN entry).
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;

    KeyboardType keyboardType = KeyboardType::defaultType;
    ReturnKeyType returnKeyType = ReturnKeyType::defaultKey;
    KeyboardAppearance keyboardAppearance = KeyboardAppearance::defaultAppearance;
    // What is typed is never shown: a password field shows a dot for each character.
    bool isSecureTextEntry = false;
};

// How a secure input shows `text`: a mark for each character typed.
std::string secureText(const std::string& text);

// The phone's keyboard: up while a text input is the first responder (the responder chain tells it),
// with the keys that input's traits ask for. Shown and hidden with the will-show / will-hide
// notifications (end frame from the screen's keyboard height, 0.25 s, curve 7), so screens make room.
class Keyboard {
public:
    // The keys it shows: the number pad, or letters.
    struct Keys {
        KeyboardType type = KeyboardType::defaultType;
        ReturnKeyType returnKey = ReturnKeyType::defaultKey;
        KeyboardAppearance appearance = KeyboardAppearance::defaultAppearance;
        bool isNumberPad() const { return type == KeyboardType::numberPad || type == KeyboardType::phonePad; }
    };
    static bool isShown();
    // Where the keys stand on the screen when up: along its bottom, the screen's keyboard height tall.
    // The keys take no taps (the console types), but they cover what lies under them.
    static foundation::CGRect frame();
    // The keys of the input it serves, while it is up.
    static std::optional<Keys> shownKeys();
    static void inputBecameFirstResponder(const TextInput& input);
    static void inputResigned();
};

}  // namespace ui
