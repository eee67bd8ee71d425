/*
 * Dresses a button as a check box: one picture per state, a size its neighbours cannot change, and
 * accessibility data renewed from isSelected() on each state change.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactCheckbox.hpp"

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

ContactCheckbox::ContactCheckbox() {
    setImage(UIImage::named("icon24PxCheckboxDefault")->withTintColor(UIColor::themed("textTertiary")));
    setImage(UIImage::themed("icon24PxCheckboxSelected")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal), ui::stateSelected);
    // 1000 is Auto Layout's required priority, so a long name beside the box gives way, not the
    // box.
    setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    contentEdgeInsets = {0, 12, 0, 0};
    accessibilityIdentifier = "contactCheckbox";
    setCheckBoxAccessibility(*this, false);
}

void ContactCheckbox::stateDidChange() {
    ui::Button::stateDidChange();
    setCheckBoxAccessibility(*this, isSelected());
}

std::shared_ptr<ui::Button> makeContactCheckbox() { return std::make_shared<ContactCheckbox>(); }

}  // namespace vevizor
