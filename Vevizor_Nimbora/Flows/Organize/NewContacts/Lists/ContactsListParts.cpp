/*
 * Builds the delete question and the two buttons of the contact lists. The selection button leaves
 * its change of title to the button's selected state, while the delete button has no such
 * per-state colours and repaints itself whenever its enabled flag is set.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactsListParts.hpp"

#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

Alert deleteContactsAlert(int64_t count) {
    Alert alert;
    alert.title = ui::AttributedString(L10n::Alert::Delete::Contacts::title());
    alert.message = ui::AttributedString(L10n::Alert::Delete::Contacts::detail());
    alert.actions = {Action::deleteCount(count), Action::cancel()};
    alert.type = AlertType::bottom;
    alert.actionsAxis = ui::LayoutAxis::vertical;
    return alert;
}

std::shared_ptr<ContactsSelectionButton> ContactsSelectionButton::make() { return std::make_shared<ContactsSelectionButton>(); }

ContactsSelectionButton::ContactsSelectionButton() {
    titleLabel()->setFont(ui::Font::boldSystemFont(17));
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    setTitleColor(UIColor::themed("textPrimary"));
    setTitle(L10n::Optimize::Button::Title::selectAll());
    setTitle(L10n::CleanPhotos::deselectAll(), ui::stateSelected);
    accessibilityIdentifier = "selectAll";
}

std::shared_ptr<ContactsDeleteButton> ContactsDeleteButton::make() { return std::make_shared<ContactsDeleteButton>(); }

ContactsDeleteButton::ContactsDeleteButton() {
    setTitle(L10n::Button::Title::delete_());
    titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    contentEdgeInsets = {16, 16, 16, 16};
    layer()->setCornerRadius(12);
    accessibilityIdentifier = "deleteContacts";
    // The qualified call runs the base setter alone, so the first colours come from the recolor()
    // after it.
    ui::Button::setEnabled(false);
    recolor();
}

// The base setter goes first because recolor() reads the flag back through isEnabled(); the other
// way round the button would wear the colours of its previous state.
void ContactsDeleteButton::setEnabled(bool enabled) {
    ui::Button::setEnabled(enabled);
    recolor();
}

// Derives both colours from the current flag, so repeated calls are harmless.
void ContactsDeleteButton::recolor() {
    const bool enabled = isEnabled();
    setTitleColor(UIColor::themed(enabled ? "textPrimary" : "textTertiary"));
    setBackgroundColor(UIColor::themed(enabled ? "buttonBackgroundPrimaryActive" : "textDisableButton"));
}

}  // namespace vevizor
