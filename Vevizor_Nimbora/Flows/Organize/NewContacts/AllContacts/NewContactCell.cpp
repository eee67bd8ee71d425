/*
 * Draws one contact in a table: picture, name above number, and a check box along the trailing
 * edge. The constructor makes the parts and calls setup to place them. configure then ties the
 * cell to a row's view model, whose three outputs write the labels and the tick from then on. The
 * picture and the spoken name are instead read from the contact once, while configure runs.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/NewContactCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactCheckbox.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

NewContactCell::NewContactCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      titleLabel(BoldLabel::make(CustomFont::FontSize::custom(17))),
      subtitleLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      checkboxButton(makeContactCheckbox()),
      contactImageView(ui::ImageView::make()) {
    titleLabel->setFont(ui::Font::boldSystemFont(17));
    subtitleLabel->setFont(ui::Font::systemFont(17));
    subtitleLabel->setNumberOfLines(0);
    contactImageView->contentMode = ui::ContentMode::scaleAspectFill;
    contactImageView->setClipsToBounds(true);
    contactImageView->accessibilityElementsHidden = true;  // the row reads out the name
    contactImageView->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    contactImageView->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    // Comes last because setup puts the parts made above into the view tree. Although setup is
    // virtual, a call from this constructor runs the version below.
    setup();
}

void NewContactCell::setup() {
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    auto texts = VerticalStack::make({titleLabel, subtitleLabel});
    texts->setSpacing(4);
    contentView()->addSubview(checkboxButton);
    ui::layout(checkboxButton).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(16);
        make.bottom.equalToSuperview();
        make.trailing.equalToSuperview().inset(1);
        make.width.equalTo(66);
    });
    auto stack = HorizontalStack::make({contactImageView, texts});
    stack->setAlignment(ui::StackAlignment::center);
    stack->setSpacing(16);
    stack->setLayoutMargins({0, 16, 0, 16});
    stack->setLayoutMarginsRelativeArrangement(true);
    stack->layer()->setCornerRadius(16);
    contentView()->addSubview(stack);
    // Starts 16 below the top like the check box, so both span the same height and the gap
    // separates the rows. The stack is also tied to the bottom, so a number that wraps can ask for
    // a taller row.
    ui::layout(stack).make([this](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(16);
        (make.leading + make.bottom).equalToSuperview();
        make.trailing.equalTo(checkboxButton->leadingAnchor());
    });
    ui::layout(contactImageView).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{44, 44}); });
}

void NewContactCell::layoutSubviews() {
    BaseTableCell::layoutSubviews();
    // Half of the 44 point side set in setup, which turns the square picture into a circle.
    contactImageView->layer()->setCornerRadius(22);
}

void NewContactCell::configure(const NewContactRow& row) {
    viewModel = row;
    // The subscriptions are held by the cell's own bag, so a strong pointer in them would keep the
    // cell alive through itself.
    std::weak_ptr<NewContactCell> weak = weakAs<NewContactCell>();
    row->output.title.subscribe([weak](const std::string& text) {
        if (auto self = weak.lock()) self->titleLabel->setText(text);
    }).disposed(disposeBag);
    row->output.subtitle.subscribe([weak](const std::optional<std::string>& text) {
        // A contact without a number still writes an empty text, otherwise a reused cell would go
        // on showing the number of its previous contact.
        if (auto self = weak.lock()) self->subtitleLabel->setText(text.value_or(""));
    }).disposed(disposeBag);
    row->output.isSelected.subscribe([weak](const bool& selected) {
        if (auto self = weak.lock()) self->checkboxButton->setSelected(selected);
    }).disposed(disposeBag);
    NewContactCellViewModel::setAvatar(row->contact, *contactImageView);
    accessibilityLabel = ContactsHelper::fullName(row->contact);
}

}  // namespace vevizor
