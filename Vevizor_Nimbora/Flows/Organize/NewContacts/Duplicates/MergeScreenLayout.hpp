#pragma once

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/UI/AttributedString.hpp"

namespace ui {
class Button;
class Label;
class TableView;
class View;
}  // namespace ui

namespace vevizor {

class ViewController;

// What the duplicate groups screen and the merge preview share: the back button on the left, the
// count over the table, the table inset by `tableInset` at the sides, and the merge button on its
// rounded panel along the bottom.
void layoutMergeScreen(ViewController& controller, ui::Label& countLabel, ui::TableView& table, ui::View& buttonPanel,
                       ui::Button& mergeButton, foundation::CGFloat tableInset);

// A contact's second line keeps its end visible in right-to-left languages.
ui::LineBreakMode contactDetailLineBreakMode();

}  // namespace vevizor
