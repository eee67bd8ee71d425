#pragma once

#include <string>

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

}  // namespace ui
