#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace imaging {

// The few XMP properties the codec reads and writes ("exif:DateTimeOriginal", "exif:UserComment").
// Reading is deliberately lenient: a property is found as an element (its text, nested tags dropped) or
// as an attribute of a description; anything else in the packet is ignored.
class XmpPacket {
public:
    XmpPacket() = default;
    explicit XmpPacket(std::string_view text) : text_(text) {}

    std::optional<std::string> property(std::string_view qualifiedName) const;

    // Values are written as simple text; `value` must be plain (no markup).
    void set(std::string name, std::string value) { properties_.emplace_back(std::move(name), std::move(value)); }
    std::string serialized() const;

private:
    std::string text_;
    std::vector<std::pair<std::string, std::string>> properties_;
};

}  // namespace imaging
