/*
 * Lays out and fills one outlined row of a duplicate group: two lines of text on the left, a check
 * box on the right. setupView() builds the fixed arrangement, while configure() writes an item's
 * texts and selection and then follows its selection stream. The outline and background are set
 * again on reuse, so a recycled cell starts from the same look.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/ContactCollectionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<SystemLabel> memberLine(const char* colour) {
    auto label = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    label->setTextColor(UIColor::named(colour));
    label->setUserInteractionEnabled(true);
    // Both lines start at the same priority of 752; setupView() then raises the title's.
    label->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
    label->setContentHuggingPriority(252, ui::LayoutAxis::vertical);
    return label;
}

void showChecked(CheckBox& box, bool checked) {
    // The flag goes first: updateImage() takes no argument, so the new value must already be in
    // place.
    box.isChecked = checked;
    box.updateImage();
}

}  // namespace

ContactCollectionCell::ContactCollectionCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame),
      title(memberLine("darkTextPrimary")),
      phoneLabel(memberLine("darkTextTertiary")),
      checkBox(CheckBox::make(false)) {
    phoneLabel->lineBreakMode = contactDetailLineBreakMode();
    checkBox->contentEdgeInsets = ui::EdgeInsets{0, 12, 0, 0};
}

void ContactCollectionCell::setupView() {
    // The row lies on its group's card: only its outline shows.
    contentView()->setBackgroundColor(ui::Color::clear());
    auto texts = VerticalStack::make({title, phoneLabel});
    texts->setSpacing(8);
    // 752 + 1 = 753: when the row is too low for both lines, the phone line gives way before the
    // name.
    title->setContentCompressionResistancePriority(phoneLabel->contentCompressionResistancePriority(ui::LayoutAxis::vertical) + 1,
                                                   ui::LayoutAxis::vertical);
    // Both views must be in the content view before the constraints below tie them to it and to
    // each other.
    contentView()->addSubview(checkBox);
    contentView()->addSubview(texts);
    ui::layout(checkBox).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.trailing.equalToSuperview().inset(1);
        make.width.equalTo(66);
    });
    ui::layout(texts).make([this](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview().inset(12);
        make.leading.equalToSuperview().inset(16);
        // The texts end where the check box begins. Hiding the box does not remove its width of
        // 66, so the texts keep the same width in rows without selection.
        make.trailing.equalTo(checkBox->leadingAnchor());
    });
    contentView()->layer()->borderColor = UIColor::named("dusk");
    contentView()->layer()->borderWidth = 1;
}

void ContactCollectionCell::layoutSubviews() {
    BaseCollectionCell::layoutSubviews();
    // Clips the content to the rounded corners.
    contentView()->layer()->masksToBounds = true;
    contentView()->layer()->setCornerRadius(16);
}

void ContactCollectionCell::prepareForReuse() {
    BaseCollectionCell::prepareForReuse();
    contentView()->setBackgroundColor(ui::Color::clear());
    contentView()->layer()->borderColor = UIColor::named("dusk");
    contentView()->layer()->borderWidth = 1;
    phoneLabel->setTextColor(UIColor::named("darkTextTertiary"));
}

void ContactCollectionCell::configure(const std::shared_ptr<ContactCellPresentable>& item) {
    contentView()->layer()->borderColor = UIColor::named("dusk");
    contentView()->layer()->borderWidth = 1;
    title->setText(item->title());
    phoneLabel->setText(item->subtitle());
    checkBox->setHidden(!item->isSelectionAvailable());
    // The current state is drawn by hand, since ContactCellViewModel's selection stream is a
    // PublishSubject and does not replay earlier values to a new subscriber.
    showChecked(*checkBox, item->isSelected());
    // The handler holds only the box, and weakly, so a subscription does not keep the cell or its
    // box alive.
    std::weak_ptr<CheckBox> box = checkBox;
    item->selectionObservable()
        .subscribe([box](const bool& selected) {
            if (auto strong = box.lock()) showChecked(*strong, selected);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
