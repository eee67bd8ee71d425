/*
 * Draws one contact as a rounded card and keeps it in step with its row model. The constructor
 * creates the labels and the box and then has `setup` lay them out; `configure` later takes a row
 * and subscribes the views to its outputs. Data runs one way here, from row to views, so a tap on
 * the box changes nothing until the new tick comes back through `isSelected`.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/IncompleteContactCell.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactCheckbox.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

IncompleteContactCell::IncompleteContactCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      titleLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      subtitleLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      checkboxButton(makeContactCheckbox()) {
    titleLabel->setFont(ui::Font::systemFont(17));
    subtitleLabel->setFont(ui::Font::systemFont(17));
    // Zero lifts the line limit, so a long second line wraps and the card grows with it.
    subtitleLabel->setNumberOfLines(0);
    setup();
}

void IncompleteContactCell::setup() {
    setBackgroundColor(ui::Color::clear());
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    auto container = std::make_shared<ui::View>();
    container->setBackgroundColor(UIColor::themed("backgroundList"));
    container->layer()->setCornerRadius(16);
    contentView()->addSubview(container);
    ui::layout(container).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.top).equalToSuperview().inset(16);
        // No bottom inset: the next card's top inset of 16 already makes the gap, which would
        // otherwise double to 32.
        make.bottom.equalToSuperview();
    });
    auto texts = VerticalStack::make({titleLabel, subtitleLabel});
    container->addSubview(checkboxButton);
    container->addSubview(texts);
    ui::layout(checkboxButton).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview();
        make.trailing.equalToSuperview().inset(1);
        make.width.equalTo(66);
    });
    ui::layout(texts).make([this](ui::ConstraintMaker& make) {
        (make.top + make.bottom + make.leading).equalToSuperview().inset(16);
        // Ending at the box's leading edge makes long text wrap before the 66-point box instead of
        // running under it.
        make.trailing.equalTo(checkboxButton->leadingAnchor());
    });
}

void IncompleteContactCell::configure(const IncompleteContactRow& row) {
    viewModel = row;
    // The cell owns these subscriptions through its disposeBag, so a strong pointer in them would
    // keep the cell alive.
    std::weak_ptr<IncompleteContactCell> weak = weakAs<IncompleteContactCell>();
    row->output.title.subscribe([weak](const std::string& text) {
        if (auto self = weak.lock()) self->titleLabel->setText(text);
    }).disposed(disposeBag);
    row->output.titleColor.subscribe([weak](const ui::Color& color) {
        if (auto self = weak.lock()) self->titleLabel->setTextColor(color);
    }).disposed(disposeBag);
    row->output.subtitle.subscribe([weak](const std::optional<std::string>& text) {
        // A missing subtitle sets an empty text, so nothing of a former row stays visible.
        if (auto self = weak.lock()) self->subtitleLabel->setText(text.value_or(""));
    }).disposed(disposeBag);
    row->output.subtitleColor.subscribe([weak](const ui::Color& color) {
        if (auto self = weak.lock()) self->subtitleLabel->setTextColor(color);
    }).disposed(disposeBag);
    // The subject behind this output replays its current value, so the box shows the row's tick as
    // soon as it subscribes.
    row->output.isSelected.subscribe([weak](const bool& selected) {
        if (auto self = weak.lock()) self->checkboxButton->setSelected(selected);
    }).disposed(disposeBag);
    accessibilityLabel = row->title;
}

}  // namespace vevizor
