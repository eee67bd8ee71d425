#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactCheckbox.hpp"

#include "Platform/UI/Image.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {

std::shared_ptr<ui::Button> makeContactCheckbox() {
    auto button = ui::Button::make();
    button->setImage(UIImage::named("icon24PxCheckboxDefault")->withTintColor(UIColor::themed("textTertiary")));
    button->setImage(UIImage::themed("icon24PxCheckboxSelected")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal),
                     ui::stateSelected);
    button->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    button->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    button->contentEdgeInsets = {0, 12, 0, 0};
    button->accessibilityIdentifier = "contactCheckbox";
    return button;
}

}  // namespace vevizor
