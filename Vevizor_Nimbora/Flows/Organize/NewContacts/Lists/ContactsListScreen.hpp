#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/NavigationBar.hpp"

namespace ui {
class Button;
class Color;
class Layer;
class ReplicatorLayer;
class TableView;
class View;
class ViewController;
}  // namespace ui

namespace vevizor {

class ContactsDeleteButton;
class ContactsSelectionButton;
class VerticalStack;
class ViewController;

// What the incomplete-contacts and all-contacts screens share: the empty state, the layout under the
// navigation bar, the large titles while shown, and the bindings of the list outputs.

// The picture over the text, hidden at first.
std::shared_ptr<VerticalStack> makeContactsEmptyState(const std::string& imageName, bool themedImage, const std::string& text);

// The back button left, `selectionButton` right, the table filling the content over the banner, the
// empty state in the centre and `deleteButton` along the bottom.
void layoutContactsList(ViewController& controller, ui::Button& backButton, ui::Button& selectionButton, ui::TableView& table,
                        VerticalStack& emptyState, ui::Button& deleteButton);

// The contact screens pushed over the hidden tab bar show the ad banner under their content: the view
// and its content area in the screens' colour, the banner asked for an ad. Returns the content area.
std::shared_ptr<ui::View> layoutOverBanner(ViewController& controller);

// `button` 24 points inside the foot and sides of its superview, on `panel`, which reaches from 24
// points above the button down to the foot, edge to edge.
void layoutFootButton(ui::View& panel, ui::Button& button);

// The look of the backup screens' foot button: "textPrimary" on "darkButtonBackgroundPrimaryActive",
// system 17 medium shrinking to fit, 16 points around its content, corner radius 12.
void styleFootButton(ui::Button& button);

// A section title in bold white over `background`.
void styleContactsSectionHeader(ui::View& header, const ui::Color& background);

void setPrefersLargeTitles(ui::ViewController& controller, bool on);
// Under the remote test's new-user tab presentation the bar takes the screens' colour, without a
// shadow line; pushed, the bar stays as it is.
void matchBarToTabPresentation(ui::ViewController& controller);
// The backup screens' wheel: 28 points inside its plate, its spokes a quarter of its width long.
void placeBackupLoader(const ui::View& plate, ui::ReplicatorLayer& wheel, ui::Layer& spoke);
// The contacts menus' bar: no shadow line, the large title in bold 26, the screens' colour.
ui::BarAppearance contactsMenuBarAppearance();

// The last row can scroll fully above the delete button.
void keepLastRowAboveButton(ui::ViewController& controller, ui::TableView& table, ui::Button& deleteButton);

struct ContactsListInputs {
    rx::AnyObserver<rx::Unit> back;
    rx::AnyObserver<bool> selectAll;
    rx::AnyObserver<rx::Unit> delete_;
};
// The controller's back button and `deleteButton` send their taps; `selectionButton` sends the state a
// tap switches it to. Bindings live in the controller's bag.
void bindContactsListInputs(ViewController& controller, const ContactsListInputs& inputs,
                            const std::shared_ptr<ContactsSelectionButton>& selectionButton,
                            const std::shared_ptr<ContactsDeleteButton>& deleteButton);

struct ContactsListOutputs {
    rx::Observable<bool> showEmptyState;
    rx::Observable<bool> isDeleteButttonEnabled;
    rx::Observable<std::string> deleteButtonTitle;
    rx::Observable<bool> isSelectionButtonSelected;
};
// The empty state shows, and `hiddenWhenEmpty` hides, while the list is empty; the buttons follow the
// selection. Bindings live in the controller's bag.
void bindContactsListOutputs(ViewController& controller, const ContactsListOutputs& outputs,
                             std::vector<std::weak_ptr<ui::View>> hiddenWhenEmpty, std::weak_ptr<VerticalStack> emptyState,
                             std::weak_ptr<ContactsDeleteButton> deleteButton, std::weak_ptr<ContactsSelectionButton> selectionButton);

}  // namespace vevizor
