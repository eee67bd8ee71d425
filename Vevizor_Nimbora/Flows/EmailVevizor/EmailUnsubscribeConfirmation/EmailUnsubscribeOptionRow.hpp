#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"

#include "Platform/UI/Font.hpp"

namespace ui {
class Button;
class View;
}  // namespace ui

namespace vevizor {

// A choice of the unsubscribe sheets: its text beside a check box, the whole row tappable. Each tap
// flips the box and sends the new value; the initial value is not sent. The bindings go to `bag`.
std::shared_ptr<ui::View> makeOptionRow(const std::string& title, bool isSelected, rx::AnyObserver<bool> observer,
                                        rx::DisposeBag& bag);

// The card both sheets stand on: the given views stacked with 12 between them (24 after `rows`),
// rounded on top, pinned to every edge of `sheet`.
void layOutUnsubscribeSheet(ui::View& sheet, std::vector<std::shared_ptr<ui::View>> views,
                            const std::shared_ptr<ui::View>& rows);

class BoldLabel;

// The two sheets' buttons (48 high, rounded) and their centred 20-point bold title.
std::shared_ptr<ui::Button> makeSheetButton(const std::string& title, const char* background, double titleSize,
                                            ui::FontWeight weight);
std::shared_ptr<BoldLabel> makeSheetTitle();

}  // namespace vevizor
