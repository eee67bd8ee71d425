#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"

#include <initializer_list>

#include "Platform/UI/BarButtonItem.hpp"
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

namespace vevizor {

void layoutMergeScreen(ViewController& controller, ui::Label& countLabel, ui::TableView& table, ui::View& buttonPanel,
                       ui::Button& mergeButton, foundation::CGFloat tableInset) {
    auto view = layoutOverBanner(controller);
    auto item = controller.navigationItem();
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(controller.backButton));
    ui::layout(*controller.backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });

    table.separatorStyle = ui::TableViewCellSeparatorStyle::none;
    table.setBackgroundColor(UIColor::themed("backgroundNavigation"));
    countLabel.setTextColor(UIColor::named("darkTextTertiary"));
    mergeButton.setImage(UIImage::named("icon24PxMergeContacts")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    // An image inset of 10 on the title's side (on the side the language reads from): centred, the icon moves half of it.
    mergeButton.imageEdgeInsets = {0, 0, 0, appLanguageIsRightToLeft() ? -10.0 : 10.0};
    mergeButton.titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    mergeButton.titleLabel()->setAdjustsFontSizeToFitWidth(true);
    mergeButton.contentEdgeInsets = ui::EdgeInsets::all(16);
    mergeButton.layer()->setCornerRadius(12);
    buttonPanel.setBackgroundColor(UIColor::named("darkBackgroundModal"));
    buttonPanel.layer()->setCornerRadius(40);

    for (ui::View* part : std::initializer_list<ui::View*>{&countLabel, &table, &buttonPanel, &mergeButton})
        view->addSubview(std::static_pointer_cast<ui::View>(part->shared_from_this()));
    ui::layout(countLabel).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(16);
    });
    layoutFootButton(buttonPanel, mergeButton);
    ui::layout(table).make([&countLabel, &buttonPanel, tableInset](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(tableInset);
        make.top.equalTo(countLabel.bottomAnchor()).offset(8);
        make.bottom.equalTo(buttonPanel.topAnchor());
    });
}

ui::LineBreakMode contactDetailLineBreakMode() {
    return appLanguageIsRightToLeft() ? ui::LineBreakMode::byTruncatingHead : ui::LineBreakMode::byTruncatingTail;
}

}  // namespace vevizor
