#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

namespace vevizor {

class ExtraToolMainEvent;

// One tile of the extra-tools tab. Two contacts tiles are equal when their counts are.
struct ExtraTool {
    enum class Kind { manageContacts, widgets, chargeAnimations, secretFolder };

    Kind kind = Kind::widgets;
    // The number of contacts in the address book; only the contacts tile has one.
    int64_t count = 0;

    static ExtraTool manageContacts(int64_t count) { return {Kind::manageContacts, count}; }
    static ExtraTool widgets() { return {Kind::widgets}; }
    static ExtraTool chargeAnimations() { return {Kind::chargeAnimations}; }
    static ExtraTool secretFolder() { return {Kind::secretFolder}; }

    std::string title() const;
    // The tile's catalogue image; a missing one stops the app.
    std::shared_ptr<ui::Image> image() const;
    // The event a tap on the tile logs.
    ExtraToolMainEvent tapEvent() const;

    bool operator==(const ExtraTool& other) const {
        return kind == other.kind && (kind != Kind::manageContacts || count == other.count);
    }
};

}  // namespace vevizor
