/*
 * Holds the layout, styling and Rx wiring that contact screens share as free functions working on
 * a controller and views passed in. A list screen is laid out first, which puts its views in the
 * content area above the banner. The input binding then carries taps to the observers it is given,
 * and the output binding carries the resulting state back to the buttons and the empty state. The
 * buttons do not change their own state on a tap; they wait for the outputs. Subscriptions go into
 * the controller's dispose bag and reach the views through weak pointers.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListScreen.hpp"

#include <optional>

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

std::shared_ptr<VerticalStack> makeContactsEmptyState(const std::string& imageName, bool themedImage, const std::string& text) {
    auto image = ui::ImageView::make();
    image->setImage(themedImage ? UIImage::themed(imageName) : UIImage::named(imageName));
    image->contentMode = ui::ContentMode::scaleAspectFit;
    // The picture is decoration, so a screen reader meets only the text.
    image->accessibilityElementsHidden = true;
    auto label = SystemLabel::make(CustomFont::FontSize::custom(17));
    label->setFont(ui::Font::systemFont(17));
    label->setText(text);
    label->textAlignment = ui::TextAlignment::center;
    label->setNumberOfLines(0);
    label->setTextColor(UIColor::themed("textTertiary"));
    auto stack = VerticalStack::make({image, label});
    stack->setSpacing(16);
    // Starts hidden so that the message does not flash up before bindContactsListOutputs()
    // receives the first `showEmptyState` value.
    stack->setHidden(true);
    stack->accessibilityIdentifier = "contactsEmptyState";
    return stack;
}

std::shared_ptr<ui::View> layoutOverBanner(ViewController& controller) {
    controller.view()->setBackgroundColor(UIColor::themed("backgroundNavigation"));
    controller.layoutContainer();
    controller.bindBanner();
    controller.containerView->setBackgroundColor(UIColor::themed("backgroundNavigation"));
    // Tables never clip (the app's rule), so a list's rows would run on under the banner and into
    // the safe area below it; the content area ends them at its edges.
    controller.containerView->setClipsToBounds(true);
    return controller.containerView;
}

// Both views must already be in one view hierarchy, since the panel's top is tied to the button.
// The panel has no height of its own: over a button 50 points high in the same superview it comes
// to 24 + 50 + 24 = 98 points and grows with the button.
void layoutFootButton(ui::View& panel, ui::Button& button) {
    ui::layout(button).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalToSuperview().inset(24);
    });
    ui::layout(panel).make([&](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalToSuperview();
        make.top.equalTo(button.topAnchor()).offset(-24);
    });
}

void styleFootButton(ui::Button& button) {
    button.setTitleColor(UIColor::themed("textPrimary"));
    button.setBackgroundColor(UIColor::named("darkButtonBackgroundPrimaryActive"));
    button.titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    button.titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button.contentEdgeInsets = ui::EdgeInsets::all(16);
    button.layer()->setCornerRadius(12);
}

// The views must already be owned by shared pointers, because shared_from_this() is called on each
// of them. They join the content area before their constraints are made, as a constraint to the
// superview needs one. The order of adding is also the drawing order: the delete button comes last
// and so lies over the table, which fills the whole area beneath it.
void layoutContactsList(ViewController& controller, ui::Button& backButton, ui::Button& selectionButton, ui::TableView& table,
                        VerticalStack& emptyState, ui::Button& deleteButton) {
    auto view = layoutOverBanner(controller);
    auto item = controller.navigationItem();
    // The custom button takes the place of the system's back button, which would otherwise belong
    // to the same bar.
    item->hidesBackButton = true;
    item->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(std::static_pointer_cast<ui::View>(backButton.shared_from_this())));
    item->setRightBarButtonItem(ui::BarButtonItem::withCustomView(std::static_pointer_cast<ui::View>(selectionButton.shared_from_this())));
    ui::layout(backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });

    table.setBackgroundColor(ui::Color::clear());
    table.separatorStyle = ui::TableViewCellSeparatorStyle::none;
    table.bounces = false;
    table.setRowHeight(ui::TableView::automaticDimension);
    view->addSubview(std::static_pointer_cast<ui::View>(table.shared_from_this()));
    view->addSubview(std::static_pointer_cast<ui::View>(emptyState.shared_from_this()));
    view->addSubview(std::static_pointer_cast<ui::View>(deleteButton.shared_from_this()));
    ui::layout(table).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Centred with at least 16 points free on either side: a short text keeps its own width, a
    // long one is held to the limit and wraps, as its label has no line limit.
    ui::layout(emptyState).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.leading.greaterThanOrEqualToSuperview().offset(16);
        make.trailing.lessThanOrEqualToSuperview().offset(-16);
    });
    ui::layout(deleteButton).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing + make.bottom).equalToSuperview().inset(16);
    });
}

void styleContactsSectionHeader(ui::View& view, const ui::Color& background) {
    // The view arrives as a plain ui::View; one that is not a header/footer view has no text label
    // to style and is left untouched.
    auto* header = dynamic_cast<ui::TableViewHeaderFooterView*>(&view);
    if (!header) return;
    header->textLabel()->setFont(
        CustomFont{CustomFont::FontType::systemBold(), CustomFont::FontSize::standard(CustomFont::StandardSize::h3)}.font());
    header->textLabel()->setTextColor(ColorAsset("white").color());
    header->setBackgroundColor(background);
}

void setPrefersLargeTitles(ui::ViewController& controller, bool on) {
    // Does nothing while the controller is in no navigation stack. The setting belongs to the
    // shared bar, so it also holds for the other screens of that stack until it is set again.
    if (auto* navigation = controller.navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = on;
}

void matchBarToTabPresentation(ui::ViewController& controller) {
    auto* navigation = controller.navigationController();
    if (!navigation || !contactsRootBringsTabBarBack()) return;
    ui::BarAppearance appearance;
    appearance.shadowColor = ui::Color::clear();
    appearance.backgroundColor = UIColor::themed("backgroundNavigation");
    navigation->navigationBar()->settings.standardAppearance = appearance;
}

// Works from the plate's current bounds, so it has to run again whenever they change. For a plate
// of 120 by 120 the wheel is 64 wide and the spoke 5 by 16, placed at (32, 8); with a layer's
// default centre anchor it spans y from 0 to 16, touching the wheel's top edge.
void placeBackupLoader(const ui::View& plate, ui::ReplicatorLayer& wheel, ui::Layer& spoke) {
    wheel.setFrame(plate.bounds().insetBy(28, 28));
    const double side = wheel.bounds().width();
    spoke.setBounds({{0, 0}, {5, side / 4}});
    spoke.setCornerRadius(2.5);
    spoke.setPosition({side / 2, side / 8});
}

ui::BarAppearance contactsMenuBarAppearance() {
    ui::BarAppearance appearance;
    appearance.shadowColor = ui::Color::clear();
    appearance.largeTitleTextAttributes.font = ui::Font::boldSystemFont(26);
    appearance.backgroundColor = UIColor::themed("backgroundNavigation");
    return appearance;
}

// Pending layout is run first so that the height read below is up to date. A button 52 points high
// with a bottom margin of 34 gives an inset of 52 + 34 + 32 = 118. The value replaces the old
// bottom inset instead of adding to it, so calling this after every layout pass is fine.
void keepLastRowAboveButton(ui::ViewController& controller, ui::TableView& table, ui::Button& deleteButton) {
    deleteButton.layoutIfNeeded();
    auto insets = table.contentInset();
    insets.bottom = deleteButton.frame().size.height + controller.view()->layoutMargins().bottom + 32;
    table.setContentInset(insets);
}

void bindContactsListInputs(ViewController& controller, const ContactsListInputs& inputs,
                            const std::shared_ptr<ContactsSelectionButton>& selectionButton,
                            const std::shared_ptr<ContactsDeleteButton>& deleteButton) {
    ui::reactive::tap(controller.backButton).bind(inputs.back).disposed(controller.disposeBag);
    std::weak_ptr<ContactsSelectionButton> weakSelection = selectionButton;
    // Sends the opposite of the present state: a tap on a button showing "Select All" sends true.
    // The button itself is not switched here; that happens when `isSelectionButtonSelected`
    // reports back. If the button is already gone, compactMap drops the tap.
    ui::reactive::tap(selectionButton)
        .compactMap([weakSelection](const rx::Unit&) -> std::optional<bool> {
            auto button = weakSelection.lock();
            return button ? std::optional<bool>(!button->isSelected()) : std::nullopt;
        })
        .bind(inputs.selectAll)
        .disposed(controller.disposeBag);
    ui::reactive::tap(deleteButton).bind(inputs.delete_).disposed(controller.disposeBag);
}

void bindContactsListOutputs(ViewController& controller, const ContactsListOutputs& outputs,
                             std::vector<std::weak_ptr<ui::View>> hiddenWhenEmpty, std::weak_ptr<VerticalStack> emptyState,
                             std::weak_ptr<ContactsDeleteButton> deleteButton, std::weak_ptr<ContactsSelectionButton> selectionButton) {
    // Repeated equal values are filtered out, so views are shown or hidden only when the list
    // turns empty or stops being so. Views that no longer exist are skipped.
    outputs.showEmptyState.distinctUntilChanged()
        .subscribe([hiddenWhenEmpty, emptyState](const bool& empty) {
            if (auto state = emptyState.lock()) state->setHidden(!empty);
            for (const auto& weak : hiddenWhenEmpty)
                if (auto view = weak.lock()) view->setHidden(empty);
        })
        .disposed(controller.disposeBag);
    // Goes through the button's own setEnabled(), which also recolours it.
    outputs.isDeleteButttonEnabled
        .subscribe([deleteButton](const bool& enabled) {
            if (auto button = deleteButton.lock()) button->setEnabled(enabled);
        })
        .disposed(controller.disposeBag);
    outputs.deleteButtonTitle
        .subscribe([deleteButton](const std::string& title) {
            if (auto button = deleteButton.lock()) button->setTitle(title);
        })
        .disposed(controller.disposeBag);
    outputs.isSelectionButtonSelected
        .subscribe([selectionButton](const bool& selected) {
            if (auto button = selectionButton.lock()) button->setSelected(selected);
        })
        .disposed(controller.disposeBag);
}

}  // namespace vevizor
