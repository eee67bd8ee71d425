/*
 * Draws one option as a rounded card in a table row: icon, title with an optional subtitle, count
 * and chevron. The constructor creates and styles the views once and calls setup to arrange them;
 * configure then fills them for an option and can run again when the row is reused. It relies on
 * setup having made the top constraint, which it only updates.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/ContactOptionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
// The highest Auto Layout priority, at which a constraint must be met.
constexpr float required = 1000;
}

ContactOptionCell::ContactOptionCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      titleLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      subtitleLabel(SystemLabel::make(CustomFont::FontSize::custom(12))),
      numberLabel(BoldLabel::make(CustomFont::FontSize::custom(14))),
      chevronImageView(ui::ImageView::make()),
      iconImageView(ui::ImageView::make()),
      stackView(HorizontalStack::make()) {
    titleLabel->setFont(ui::Font::systemFont(17));
    // Zero means no line limit, so a long title wraps and the card grows taller.
    titleLabel->setNumberOfLines(0);
    subtitleLabel->setFont(ui::Font::systemFont(12));
    subtitleLabel->setTextColor(UIColor::themed("textTabbarDefault"));
    subtitleLabel->setNumberOfLines(0);
    numberLabel->setFont(ui::Font::boldSystemFont(14));
    chevronImageView->setImage(UIImage::named("icon24PxChevronRight")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    chevronImageView->accessibilityElementsHidden = true;  // decoration: a screen reader skips it
    chevronImageView->contentMode = ui::ContentMode::scaleAspectFit;
    iconImageView->contentMode = ui::ContentMode::scaleAspectFit;
    // Decoration: the row reads out its title, count and state.
    chevronImageView->accessibilityElementsHidden = true;
    iconImageView->accessibilityElementsHidden = true;
    for (ui::View* view : {static_cast<ui::View*>(numberLabel.get()), static_cast<ui::View*>(chevronImageView.get()),
                           static_cast<ui::View*>(iconImageView.get())}) {
        // The icon, count and chevron keep their natural width, so spare width goes to the texts,
        // and a long title wraps instead of squeezing the number.
        view->setContentHuggingPriority(required, ui::LayoutAxis::horizontal);
        view->setContentCompressionResistancePriority(required, ui::LayoutAxis::horizontal);
    }
    setup();
}

void ContactOptionCell::setup() {
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    setBackgroundColor(ui::Color::clear());
    auto texts = VerticalStack::make({titleLabel, subtitleLabel});
    texts->setSpacing(8);
    auto titleBlock = HorizontalStack::make({texts});
    titleBlock->setAlignment(ui::StackAlignment::center);
    auto numberBlock = HorizontalStack::make({numberLabel, chevronImageView});
    stackView->addArrangedSubview(iconImageView);
    stackView->addArrangedSubview(titleBlock);
    stackView->addArrangedSubview(numberBlock);
    stackView->setAlignment(ui::StackAlignment::center);
    stackView->setSpacing(20);
    stackView->setLayoutMargins({16, 16, 16, 16});
    // Without this the stack view would ignore the margins set above and place its content against
    // the card's edges.
    stackView->setLayoutMarginsRelativeArrangement(true);
    stackView->setBackgroundColor(UIColor::themed("backgroundBottomSheetList"));
    stackView->layer()->setCornerRadius(16);
    contentView()->addSubview(stackView);
    ui::layout(stackView).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.top).equalToSuperview().inset(16);
        // No inset at the bottom: the gap between two cards comes from the lower row's top inset
        // alone. A card 72 high with the top inset of 16 makes a row of 88.
        make.bottom.equalToSuperview();
    });
}

void ContactOptionCell::configure(const ContactOptionPresentable& option) {
    auto image = option.image();
    // A missing image is set as null, which clears the icon left by the option shown before in a
    // reused row.
    iconImageView->setImage(image ? image->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal) : nullptr);
    titleLabel->setText(option.title());
    auto subtitle = option.subtitle();
    // A stack view gives a hidden view no space, so a title without a subtitle is centred alone.
    // Text from an earlier option may remain in the label but is not seen.
    subtitleLabel->setHidden(!subtitle);
    if (subtitle) subtitleLabel->setText(*subtitle);
    numberLabel->setText(std::to_string(option.count()));
    const auto inset = option.topInset();
    // Changes the constant of the existing top constraint rather than adding a second one, which
    // would conflict with it. An option with inset 0 moves the card from 16 to the row's top edge.
    ui::layout(stackView).update([inset](ui::ConstraintMaker& make) { make.top.equalToSuperview().inset(inset); });
    accessibilityLabel = option.title();
}

}  // namespace vevizor
