/*
 * Lays out what merge screens share: one title written into both the navigation bar and the
 * table's header, a table filling the view, and a button panel over the table's foot. The title
 * labels exist from construction but join the view tree only in layoutMergeScreen, so that has to
 * run before followScroll can compare the header with the safe area. keepLastRowAbovePanel reads
 * the button's laid-out height and therefore belongs in a layout pass. The text direction decides
 * the button icon's inset and which end of a contact's detail is cut.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"

#include <initializer_list>

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

MergeScreenTitleViews::MergeScreenTitleViews()
    : titleView(VerticalStack::make()),
      navigationTitleLabel(MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      navigationDescriptionLabel(SystemLabel::make(CustomFont::FontSize::custom(10))),
      titleHeaderView(VerticalStack::make()),
      navigationTitleHeaderLabel(BoldLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h14))),
      navigationDescriptionHeaderLabel(MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h4))) {
    // The labels are of different classes, so the list holds pointers to their common base.
    for (ui::Label* label : std::initializer_list<ui::Label*>{navigationTitleLabel.get(), navigationDescriptionLabel.get(),
                                                              navigationTitleHeaderLabel.get(), navigationDescriptionHeaderLabel.get()})
        label->textAlignment = ui::TextAlignment::center;
    navigationTitleLabel->setTextColor(UIColor::named("darkTextPrimary"));
    navigationTitleLabel->setAdjustsFontSizeToFitWidth(true);
    navigationDescriptionLabel->setTextColor(UIColor::named("darkTextTertiary"));
    navigationTitleHeaderLabel->setTextColor(UIColor::named("darkTextPrimary"));
    navigationTitleHeaderLabel->setAdjustsFontSizeToFitWidth(true);
    navigationDescriptionHeaderLabel->setTextColor(UIColor::named("darkTextTertiary"));
    // Matches the header at rest, fully visible under the bar; followScroll then switches this
    // flag only when the edge crosses.
    titleView->setHidden(true);
    titleHeaderView->setAlignment(ui::StackAlignment::leading);
    // The height of 52 is what matters here; the width of 0 is replaced once the table takes the
    // header.
    titleHeaderView->setFrame(foundation::CGRect(0, 0, 0, 52));
}

// Both labels are written together, so the compact title and the large one cannot show different
// counts.
void MergeScreenTitleViews::setDescription(const std::string& text) const {
    navigationDescriptionLabel->setText(text);
    navigationDescriptionHeaderLabel->setText(text);
}

// Both comparisons are strict, so an edge exactly on the limit changes nothing. With a safe area
// top of 91, an edge at 90 shows the compact title, 92 hides it and 91 leaves it as it was.
// Checking isHidden first means the view is touched only on a change, however often scrolling
// calls this.
void MergeScreenTitleViews::followScroll(ui::View& view) const {
    const auto header = titleHeaderView->bounds();
    // The edge is converted into the coordinates of `view`, where it moves with the table's scroll
    // offset; the header's own bounds would stay the same.
    const auto bottom = titleHeaderView->convertTo(foundation::CGPoint{0, header.maxY()}, &view).y;
    const auto safeTop = view.safeAreaLayoutGuide()->layoutFrame().minY();
    if (titleView->isHidden() && bottom < safeTop) titleView->setHidden(false);
    if (!titleView->isHidden() && bottom > safeTop) titleView->setHidden(true);
}

// Meant for one call per screen. The table, panel and button must already be owned by shared
// pointers, and the merge button's title is left to the caller.
void layoutMergeScreen(ViewController& controller, const MergeScreenTitleViews& titles, const std::string& title, ui::TableView& table,
                       ui::View& buttonPanel, ui::Button& mergeButton, foundation::CGFloat tableInset) {
    auto view = layoutOverBanner(controller);
    auto item = controller.navigationItem();
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(controller.backButton));
    ui::layout(*controller.backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
    titles.titleView->addArrangedSubview(titles.navigationTitleLabel);
    titles.titleView->addArrangedSubview(titles.navigationDescriptionLabel);
    item->titleView = titles.titleView;
    titles.navigationTitleLabel->setText(title);
    titles.navigationTitleHeaderLabel->setText(title);

    table.separatorStyle = ui::TableViewCellSeparatorStyle::none;
    table.showsVerticalScrollIndicator = false;
    table.setBackgroundColor(UIColor::themed("backgroundNavigation"));
    // The original rendering mode keeps the icon's own colours instead of the button's tint.
    mergeButton.setImage(UIImage::named("icon24PxMergeContacts")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    // An image inset of 10 on the title's side (on the side the language reads from): centred, the icon moves half of it.
    mergeButton.imageEdgeInsets = {0, 0, 0, appLanguageIsRightToLeft() ? -10.0 : 10.0};
    mergeButton.titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    mergeButton.titleLabel()->setAdjustsFontSizeToFitWidth(true);
    mergeButton.contentEdgeInsets = ui::EdgeInsets::all(16);
    mergeButton.layer()->setCornerRadius(12);
    buttonPanel.setBackgroundColor(UIColor::named("darkBackgroundModal"));
    buttonPanel.layer()->setCornerRadius(40);
    buttonPanel.layer()->maskedCorners = ui::topLeft | ui::topRight;

    // The order is the stacking order: the panel covers the table and the button lies on the
    // panel. The button is a sibling of the panel, not its child, so hiding one does not hide the
    // other.
    for (ui::View* part : std::initializer_list<ui::View*>{&table, &buttonPanel, &mergeButton})
        view->addSubview(std::static_pointer_cast<ui::View>(part->shared_from_this()));
    layoutFootButton(buttonPanel, mergeButton);
    // Constraints to a superview need the view to be in one, hence after the loop above. The table
    // keeps the full height, and keepLastRowAbovePanel makes up for the part under the panel.
    ui::layout(table).make([tableInset](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(tableInset);
        (make.top + make.bottom).equalToSuperview();
    });

    // The header's texts start where the rows' cards do.
    titles.titleHeaderView->addArrangedSubview(titles.navigationTitleHeaderLabel);
    titles.titleHeaderView->addArrangedSubview(titles.navigationDescriptionHeaderLabel);
    // A table inset of 0 gives the texts a margin of 16; a table already inset by 16 gives 0, so
    // they start at 16 either way and are not indented twice.
    const foundation::CGFloat side = tableInset > 0 ? 0 : 16;
    titles.titleHeaderView->setLayoutMargins({0, side, 0, side});
    titles.titleHeaderView->setLayoutMarginsRelativeArrangement(true);
    // The table gives its header the table's width; the header keeps the frame it is given.
    titles.titleHeaderView->setTranslatesAutoresizingMaskIntoConstraints(true);
    table.setTableHeaderView(titles.titleHeaderView);
}

void keepLastRowAbovePanel(ViewController& controller, ui::TableView& table, ui::Button& mergeButton) {
    // Pending layout is settled first, because the height below is read from the frame.
    mergeButton.layoutIfNeeded();
    // Only the bottom inset is replaced, and it is set rather than added to, so repeated calls do
    // not pile up. A button 52 high with a bottom margin of 34 gives 52 + 24 + 34 + 32 = 142.
    auto insets = table.contentInset();
    // The panel reaches 24 points under the button, where a phone's bottom layout margin lies.
    insets.bottom = mergeButton.frame().size.height + 24 + controller.view()->layoutMargins().bottom + 32;
    table.setContentInset(insets);
}

// Truncating the head drops the start of the text; truncating the tail drops its end.
ui::LineBreakMode contactDetailLineBreakMode() {
    return appLanguageIsRightToLeft() ? ui::LineBreakMode::byTruncatingHead : ui::LineBreakMode::byTruncatingTail;
}

}  // namespace vevizor
