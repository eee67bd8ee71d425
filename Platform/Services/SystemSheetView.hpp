#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class View;
}

namespace sdk {

// The plain screen of a system controller: an optional bar button at the top, then one read-only
// line per entry, so that the outline shows what the controller was given.
struct SheetLine {
    std::string identifier;
    std::string text;
};
struct SheetButton {
    std::string title;  // empty: no button
    std::string identifier;
    std::function<void()> action;
};
std::shared_ptr<ui::View> makeSystemSheetView(const SheetButton& button, const std::vector<SheetLine>& lines);
// The bold Done of a system controller's bar (the in-app browser, the store page).
std::shared_ptr<ui::Button> makeDoneButton(const std::string& identifier, std::function<void()> action);

}  // namespace sdk
