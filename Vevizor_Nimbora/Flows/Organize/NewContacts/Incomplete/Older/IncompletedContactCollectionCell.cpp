/*
 * Shows an incomplete contact as a rounded tile with two lines of text and a tick. The constructor
 * makes the views, `setupView` arranges them, and `configure` fills them from an item and then
 * follows its selection. The cell never changes the tick itself; it only displays what the item
 * reports.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/Older/IncompletedContactCollectionCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::shared_ptr<SystemLabel> makeLine() {
    auto label = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    label->setTextColor(ColorAssets::lightBlueGrey().color());
    label->setUserInteractionEnabled(true);
    // Just above UIKit's usual 750, and the hugging below just above 250, so neighbours left at
    // the defaults give way before this line is squeezed or stretched.
    label->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
    label->setContentHuggingPriority(252, ui::LayoutAxis::vertical);
    return label;
}

void show(CheckBox& box, bool checked) {
    // The flag is set first because `updateImage` gets no argument and has only the box's own
    // state to go by.
    box.isChecked = checked;
    box.updateImage();
}

}  // namespace

IncompletedContactCollectionCell::IncompletedContactCollectionCell(const foundation::CGRect& frame)
    : BaseCollectionCell(frame), title(makeLine()), detailLabel(makeLine()), checkBox(CheckBox::make(false)) {
    // The box takes no touches, so a tap on it lands on the cell behind it.
    checkBox->setUserInteractionEnabled(false);
}

void IncompletedContactCollectionCell::setupView() {
    contentView()->setBackgroundColor(ColorAssets::darkTwo().color());
    auto texts = VerticalStack::make({title, detailLabel});
    texts->setSpacing(8);
    auto row = HorizontalStack::make({texts, checkBox});
    row->setAlignment(ui::StackAlignment::center);
    row->setSpacing(8);
    contentView()->addSubview(row);
    ui::layout(row).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview().inset(8);
        (make.leading + make.trailing).equalToSuperview().inset(16);
    });
}

void IncompletedContactCollectionCell::layoutSubviews() {
    BaseCollectionCell::layoutSubviews();
    // Without clipping, the content could draw over the rounded corners.
    contentView()->layer()->masksToBounds = true;
    contentView()->layer()->setCornerRadius(16);
}

void IncompletedContactCollectionCell::configure(const IncompletedContactCellPresentable& item) {
    title->setText(item.title().value_or(""));
    detailLabel->setText(item.subtitle().value_or(""));
    // A reused cell restores the plain colour, so a former item's "dusk" line does not linger.
    const bool missingName = lacksName(item.type());
    title->setTextColor((missingName ? ColorAssets::dusk() : ColorAssets::lightBlueGrey()).color());
    detailLabel->setTextColor((missingName ? ColorAssets::lightBlueGrey() : ColorAssets::dusk()).color());
    // The current tick is shown by hand because `selection` promises only new values; an item
    // ticked earlier would otherwise appear unticked until its next change.
    show(*checkBox, item.isSelected());
    // A weak pointer keeps the subscription, which the cell's own disposeBag holds, from keeping
    // the cell alive.
    std::weak_ptr<IncompletedContactCollectionCell> weak = weakAs<IncompletedContactCollectionCell>();
    item.selection()
        .subscribe([weak](const bool& checked) {
            if (auto self = weak.lock()) show(*self->checkBox, checked);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
