/*
 * Builds two section headers inset 16 points at each side: one with a title alone, one with a
 * title and a toggle button in a horizontal stack. Each make() constructs the header first and
 * then runs setup(), which adds the subviews. In the second, a tap goes through selectAllTapped()
 * to the owner's didSelectButton callback.
 */
#include "Vevizor_Nimbora/Views/UIKit/CollectionSectionHeader.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

CollectionSectionHeader::CollectionSectionHeader(const foundation::CGRect& frame) : CollectionReusableView(frame) {
    titleLabel->setTextColor(ColorAssets::dusk().color());
}

std::shared_ptr<CollectionSectionHeader> CollectionSectionHeader::make(const foundation::CGRect& frame) {
    auto header = std::make_shared<CollectionSectionHeader>(frame);
    header->setup();
    return header;
}

void CollectionSectionHeader::setup() {
    setBackgroundColor(ui::Color::clear());
    addSubview(titleLabel);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        // The right inset is negative because offsets grow rightwards: in a 320-point header the
        // title spans 16 to 304.
        make.right.equalToSuperview().offset(-16);
        make.top.equalToSuperview();
        make.bottom.equalToSuperview();
    });
}

CollectionDuplicateContactsSectionHeader::CollectionDuplicateContactsSectionHeader(const foundation::CGRect& frame)
    : CollectionReusableView(frame) {
    titleLabel->setTextColor(ColorResources::darkTextPrimary().color());
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    selectAllButton->setTitle(L10n::Optimize::Button::Title::selectAll());
    selectAllButton->titleLabel()->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    selectAllButton->setTitleColor(UIColor::themed("backgroundToggleOn"));
    // At priority 1000, which is required, the button neither stretches nor shrinks from its
    // natural width; the title takes the remaining space and reduces its font to fit.
    selectAllButton->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    selectAllButton->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
}

std::shared_ptr<CollectionDuplicateContactsSectionHeader> CollectionDuplicateContactsSectionHeader::make(
    const foundation::CGRect& frame) {
    auto header = std::make_shared<CollectionDuplicateContactsSectionHeader>(frame);
    header->setup();
    return header;
}

void CollectionDuplicateContactsSectionHeader::setup() {
    // The header owns the button and the button holds the handler, so a strong capture would form
    // a cycle. sharedAs() needs a shared owner, which is why this runs from make() and not the
    // constructor.
    std::weak_ptr<CollectionDuplicateContactsSectionHeader> weak = sharedAs<CollectionDuplicateContactsSectionHeader>();
    selectAllButton->addTarget(
        [weak](ui::Control&) {
            if (auto self = weak.lock()) self->selectAllTapped();
        },
        ui::touchUpInside);
    setBackgroundColor(ui::Color::clear());
    auto stack = HorizontalStack::make({titleLabel, selectAllButton});
    stack->setSpacing(8);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        make.top.equalToSuperview();
        make.bottom.equalToSuperview();
    });
}

void CollectionDuplicateContactsSectionHeader::selectAllTapped() {
    selectAllButton->setSelected(!selectAllButton->isSelected());
    // Read again after the flip, so the first tap on an unselected button passes true. With no
    // callback set, the flip still stands.
    if (didSelectButton) didSelectButton(selectAllButton->isSelected());
}

}  // namespace vevizor
