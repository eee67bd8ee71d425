#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Geometry.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class Button;
class Label;
class TableView;
class View;
}  // namespace ui

namespace vevizor {

class VerticalStack;
class ViewController;

// The title of a merge screen, twice: large in the table's header, where it scrolls away with the
// rows, and compact in the navigation bar, shown only once the header has passed under the bar.
struct MergeScreenTitleViews {
    MergeScreenTitleViews();

    const std::shared_ptr<VerticalStack> titleView;
    const std::shared_ptr<MediumLabel> navigationTitleLabel;
    const std::shared_ptr<SystemLabel> navigationDescriptionLabel;
    const std::shared_ptr<VerticalStack> titleHeaderView;
    const std::shared_ptr<BoldLabel> navigationTitleHeaderLabel;
    const std::shared_ptr<MediumLabel> navigationDescriptionHeaderLabel;

    // The count under both titles.
    void setDescription(const std::string& text) const;
    // Shows the compact title once the header's bottom edge is above the top of the safe area of
    // `view`, and hides it again when the edge comes back below it.
    void followScroll(ui::View& view) const;
};

// What the duplicate groups screen and the merge preview share: the back button on the left, the
// title in the bar and over the rows, the table inset by `tableInset` at the sides and running
// under the merge button's panel, whose two top corners are rounded.
void layoutMergeScreen(ViewController& controller, const MergeScreenTitleViews& titles, const std::string& title, ui::TableView& table,
                       ui::View& buttonPanel, ui::Button& mergeButton, foundation::CGFloat tableInset);

// Keeps the last row scrollable above the merge button's panel.
void keepLastRowAbovePanel(ViewController& controller, ui::TableView& table, ui::Button& mergeButton);

// A contact's second line keeps its end visible in right-to-left languages.
ui::LineBreakMode contactDetailLineBreakMode();

}  // namespace vevizor
