/*
 * Draws a tile as one rounded horizontal stack inside a clear cell. The constructor sets whatever
 * is the same for all tiles; configure() then writes the title, image, count and accessibility
 * label. It sets each of them on every call, so a reused cell keeps nothing of the tile it showed
 * before.
 */
#include "Vevizor_Nimbora/Flows/ExtraTools/Views/ExtraToolCell.hpp"

#include <string>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraTool.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
constexpr float required = 1000;
}

ExtraToolCell::ExtraToolCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      titleLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      contactsCountLabel(BoldLabel::make(CustomFont::FontSize::custom(14))),
      iconView(ui::ImageView::make()),
      chevronView(ui::ImageView::make()) {
    setupLayout();
}

void ExtraToolCell::setupLayout() {
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::none;

    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    // Zero lifts the line limit: a long title wraps, and the table's automatic row height grows
    // with it.
    titleLabel->setNumberOfLines(0);
    contactsCountLabel->setTextColor(UIColor::themed("textPrimary"));
    contactsCountLabel->accessibilityIdentifier = "contactsCount";
    // As a template the chevron is drawn in the tint colour, and it is mirrored in right-to-left
    // layouts.
    chevronView->setImage(UIImage::named("icon16PxChevronRight")
                              ->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate)
                              ->imageFlippedForRightToLeftLayoutDirection());
    chevronView->accessibilityElementsHidden = true;  // decoration: a screen reader skips it
    // These three neither stretch nor shrink sideways, which leaves the title to take up the
    // remaining width and to wrap when it is short.
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{iconView, contactsCountLabel, chevronView}) {
        view->setContentHuggingPriority(required, ui::LayoutAxis::horizontal);
        view->setContentCompressionResistancePriority(required, ui::LayoutAxis::horizontal);
    }

    stack_ = HorizontalStack::make({iconView, titleLabel, contactsCountLabel, chevronView});
    stack_->setAlignment(ui::StackAlignment::center);
    stack_->setSpacing(12);
    // Narrows the gap after the count from 12 to 4, which draws the number close to the chevron.
    stack_->setCustomSpacing(4, contactsCountLabel);
    stack_->setLayoutMarginsRelativeArrangement(true);
    stack_->setLayoutMargins({21, 16, 21, 16});
    stack_->setBackgroundColor(UIColor::named("darkBackgroundBottomSheet"));
    stack_->layer()->setCornerRadius(16);
    contentView()->addSubview(stack_);
    ui::layout(stack_).make([](ui::ConstraintMaker& make) {
        (make.leading + make.top + make.trailing).equalToSuperview().inset(16);
        // No inset here: the next tile's top inset of 16 already makes the gap, and a second one
        // would double it to 32. Being tied to both top and bottom also gives the row its height.
        make.bottom.equalToSuperview();
    });
}

void ExtraToolCell::configure(const ExtraTool& tool) {
    titleLabel->setText(tool.title());
    iconView->setImage(tool.image());
    const bool counts = tool.kind == ExtraTool::Kind::manageContacts;
    contactsCountLabel->setText(counts ? std::to_string(tool.count) : std::string());
    // An empty address book hides the label instead of showing 0, and the stack closes the gap it
    // leaves.
    contactsCountLabel->setHidden(!counts || tool.count == 0);
    accessibilityLabel = tool.title();
}

}  // namespace vevizor
