#pragma once

#include <string>

namespace ui {

// What the keyboard types into.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
};

}  // namespace ui
