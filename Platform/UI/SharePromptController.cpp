/*
 * Lays out a share sheet: a card at the bottom of a dimmed screen with a header, a row of places
 * to send to and a list of actions. loadView() walks the prompt's actions once and sorts each into
 * one of the three. lookOf() picks a symbol and tile from the end of the activity's type, then
 * showAsAppIcon() or showAsListRow() draws the button's content and drawnBy() puts it inside the
 * button. An activity with no known look still gets a button, with its title and no symbol.
 */
#include "Platform/UI/SharePromptController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/WrappingLabel.hpp"

namespace ui {

namespace {

// The first set of components is for the light style and the second for the dark one.
Color sheetColor() { return Color::dynamic({0.95, 0.95, 0.97, 1}, {0.11, 0.11, 0.12, 1}, "shareSheetBackground"); }
Color groupColor() { return Color::dynamic({1, 1, 1, 1}, {0.17, 0.17, 0.18, 1}, "shareSheetGroup"); }

// The tiles of the phone's own apps.
Color airDropTile() { return Color::dynamic({0.188, 0.69, 0.78, 1}, {0.251, 0.784, 0.878, 1}, "systemTeal"); }
Color messagesTile() { return Color::dynamic({0.204, 0.78, 0.349, 1}, {0.188, 0.82, 0.345, 1}, "systemGreen"); }
Color mailTile() { return Color::systemBlue(); }

// How the sheet pictures an activity, by the end of its type: a place it sends to as that app's
// icon (a rounded tile of its colour), an action as a symbol at the row's end.
struct ActivityLook {
    // Both strings must be non-null, as they are used without a check; a null tile marks a look
    // with no colour of its own.
    const char* typeSuffix;
    const char* symbol;
    Color (*tile)();
};
const ActivityLook activityLooks[] = {
    {".AirDrop", "airdrop", &airDropTile},
    {".Message", "message.fill", &messagesTile},
    {".Mail", "envelope.fill", &mailTile},
    {".CopyToPasteboard", "doc.on.doc", nullptr},
    {".SaveToFiles", "folder", nullptr},
    {".SaveToCameraRoll", "square.and.arrow.down", nullptr},
};

// The first entry whose suffix ends the type wins. For "com.example.Mail", 16 characters long,
// ".Mail" is compared from position 11. The size check comes first because a shorter type would
// make the subtraction wrap round. The pointer leads into the static table, so it stays valid;
// null means no match, as for an action without an "activity" value.
const ActivityLook* lookOf(const device::PromptAlert::Action& action) {
    const std::string type = action.answer.detail.value("activity", std::string());
    for (const auto& look : activityLooks) {
        const std::string suffix = look.typeSuffix;
        if (type.size() >= suffix.size() && type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0) return &look;
    }
    return nullptr;
}

// A button drawn by views of its own (the phone's sheet lays its parts out itself): one element,
// named by its title, whose views take no touches.
void drawnBy(Button& button, const std::shared_ptr<View>& content, const std::string& title) {
    // The content draws the title itself, so the button's own is cleared and the name lives on in
    // the accessibility label.
    button.setTitle(std::nullopt);
    button.accessibilityLabel = title;
    content->setUserInteractionEnabled(false);
    content->accessibilityElementsHidden = true;
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The callers pin the content to the button's anchors after this, once it's part of the
    // button's tree.
    button.addSubview(content);
}

std::shared_ptr<Label> sheetLabel(const std::string& text, double size) {
    auto label = Label::make();
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setTextColor(Color::label());
    return label;
}

std::shared_ptr<ImageView> symbolView(const ActivityLook* look, Color tint, double side) {
    // Without a look the view has no image but keeps its size, so the tile around it is laid out
    // the same way.
    auto view = ImageView::make(look ? Image::systemNamed(look->symbol) : nullptr);
    view->setTintColor(tint);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate({view->widthAnchor().equalTo(side), view->heightAnchor().equalTo(side)});
    return view;
}

// A place the sheet sends to: the app's icon (a rounded tile of its colour) over its name.
void showAsAppIcon(Button& button, const ActivityLook* look, const std::string& title) {
    auto column = StackView::make();
    column->setAxis(LayoutAxis::vertical);
    column->setAlignment(StackAlignment::center);
    column->setSpacing(6);
    auto tile = View::make();
    // The grey fill stands in both for an unknown activity and for a known one with no tile, which
    // happens when a list action such as ".SaveToFiles" falls among the share targets.
    tile->setBackgroundColor(look && look->tile ? look->tile() : Color::systemFill());
    tile->layer()->setCornerRadius(14);
    auto glyph = symbolView(look, Color::whiteColor(), 34);
    tile->addSubview(glyph);
    column->addArrangedSubview(tile);
    column->addArrangedSubview(sheetLabel(title, 12));
    drawnBy(button, column, title);
    // The tile is 60 square and the glyph 34, which leaves 13 on each side. The column takes its
    // size from the tile and the label and is centred in the button, whose own size is set by
    // loadView().
    LayoutConstraint::activate({
        tile->widthAnchor().equalTo(60), tile->heightAnchor().equalTo(60),
        glyph->centerXAnchor().equalTo(tile->centerXAnchor()), glyph->centerYAnchor().equalTo(tile->centerYAnchor()),
        column->centerXAnchor().equalTo(button.centerXAnchor()), column->centerYAnchor().equalTo(button.centerYAnchor()),
    });
}

// An action of the list: its title at the leading edge, its symbol at the trailing one.
void showAsListRow(Button& button, const ActivityLook* look, const std::string& title) {
    auto row = StackView::make();
    row->setAxis(LayoutAxis::horizontal);
    row->setAlignment(StackAlignment::center);
    row->setSpacing(12);
    row->addArrangedSubview(sheetLabel(title, 17));
    row->addArrangedSubview(View::make());  // the room between
    // An unknown activity adds nothing here, unlike in the icon row, so its row is just the title.
    if (look) row->addArrangedSubview(symbolView(look, Color::label(), 22));
    drawnBy(button, row, title);
    LayoutConstraint::activate({row->leadingAnchor().equalTo(button.leadingAnchor(), 16),
                                row->trailingAnchor().equalTo(button.trailingAnchor(), -16),
                                row->centerYAnchor().equalTo(button.centerYAnchor())});
}

}  // namespace

std::shared_ptr<SharePromptController> SharePromptController::make(device::PromptAlert content, Answer answer) {
    return std::make_shared<SharePromptController>(std::move(content), std::move(answer));
}

SharePromptController::SharePromptController(device::PromptAlert content, Answer answer)
    : PromptScreenController(std::move(content), std::move(answer)) {
    // Presented over the app and not in its place, so the app stays visible through the root's
    // translucent black.
    modalPresentationStyle = ModalPresentationStyle::overFullScreen;
    modalTransitionStyle = ModalTransitionStyle::coverVertical;
}

void SharePromptController::loadView() {
    auto root = View::make(Screen::main().bounds());
    root->setBackgroundColor(Color(0, 0, 0, 0.4));
    auto card = View::make();
    card->setBackgroundColor(sheetColor());
    card->layer()->setCornerRadius(13);

    auto column = StackView::make();
    column->setAxis(LayoutAxis::vertical);
    column->setSpacing(14);

    // What is shared, and the sheet's Close: a cross that a screen reader names.
    auto header = StackView::make();
    header->setAxis(LayoutAxis::horizontal);
    header->setAlignment(StackAlignment::center);
    header->setSpacing(12);
    // Missing shared items give an empty label, which still stands before the close button in the
    // header.
    auto items = wrappingLabel(content_.sharedItems.value_or(""), Font::systemFont(15, FontWeight::semibold));
    items->setNumberOfLines(2);
    items->setTextColor(Color::label());
    header->addArrangedSubview(items);

    auto targets = StackView::make();
    targets->setAxis(LayoutAxis::horizontal);
    targets->setSpacing(8);
    auto list = StackView::make();
    list->setAxis(LayoutAxis::vertical);
    list->setBackgroundColor(groupColor());
    list->layer()->setCornerRadius(10);
    list->setClipsToBounds(true);

    // Counts the actions other than cancel ones, to tell the places to send to from the list.
    size_t activity = 0;
    for (const auto& action : content_.actions) {
        auto button = makeActionButton(action);
        // A cancel action goes to the header wherever it stands in the list, and the continue
        // keeps it from using up a number. With shareTargets = 2 and the actions Message, Close,
        // Mail, Copy, Message is 0 and Mail is 1, so both go to the row; Copy is 2 and goes to the
        // list.
        if (action.isCancel) {
            button->setTitle(std::nullopt);
            button->setImage(Image::systemNamed("xmark"));
            button->setTintColor(Color::secondaryLabel());
            button->accessibilityLabel = action.title;
            LayoutConstraint::activate({button->widthAnchor().equalTo(30), button->heightAnchor().equalTo(30)});
            header->addArrangedSubview(button);
            continue;
        }
        const bool sends = activity++ < content_.shareTargets;
        if (sends)
            showAsAppIcon(*button, lookOf(action), action.title);
        else
            showAsListRow(*button, lookOf(action), action.title);
        // The height is fixed because the content is just centred vertically in the button and
        // doesn't stretch it. An icon button is 76 wide for a tile of 60.
        LayoutConstraint::activate({button->heightAnchor().equalTo(sends ? 92 : 48)});
        if (sends) LayoutConstraint::activate({button->widthAnchor().equalTo(76)});
        (sends ? targets : list)->addArrangedSubview(button);
    }
    column->addArrangedSubview(header);
    // An empty row or list is left out, as it would still add the column's spacing of 14.
    if (!targets->arrangedSubviews().empty()) {
        targets->addArrangedSubview(View::make());  // the apps from the leading edge, as a phone lines them up
        column->addArrangedSubview(targets);
    }
    if (!list->arrangedSubviews().empty()) column->addArrangedSubview(list);

    for (const auto& view : std::vector<std::shared_ptr<View>>{card, column}) view->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(column);
    root->addSubview(card);
    // The card has no top or height of its own: the column's bottom is pinned to the safe area and
    // its content pushes the card's top up, 16 above the header. The card reaches 13 below the
    // screen, the same as its corner radius, which puts its lower corners out of sight.
    LayoutConstraint::activate({
        card->leadingAnchor().equalTo(root->leadingAnchor()),
        card->trailingAnchor().equalTo(root->trailingAnchor()),
        card->bottomAnchor().equalTo(root->bottomAnchor(), 13),  // its lower corners below the screen
        column->topAnchor().equalTo(card->topAnchor(), 16),
        column->leadingAnchor().equalTo(card->leadingAnchor(), 16),
        column->trailingAnchor().equalTo(card->trailingAnchor(), -16),
        column->bottomAnchor().equalTo(root->safeAreaLayoutGuide()->bottomAnchor(), -8),
    });
    setView(root);
}

}  // namespace ui
