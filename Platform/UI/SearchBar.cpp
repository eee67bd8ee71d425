/*
 * Builds a search bar from a text field and a cancel button, and passes on what happens in them to
 * a weakly held delegate. Events travel by two routes: wire() adds control targets for text
 * changes, the start and end of editing and the cancel tap, while FieldDelegate answers the
 * field's questions about beginning to edit and the return key. The shared appearance settings are
 * read in the constructor, so they must be filled in before a bar is made. Layout then divides the
 * width between the field and the cancel button.
 */
#include "Platform/UI/SearchBar.hpp"

#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"

namespace ui {

namespace {

constexpr double searchFieldHeight = 36;
constexpr double searchFieldIconWidth = 30;  // the glass and the room after it, before the text

Color searchGlassColor() { return Color::dynamic({0.24, 0.24, 0.26, 0.6}, {0.92, 0.92, 0.96, 0.6}, "searchGlass"); }

}  // namespace

class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    // A raw back pointer: the bar holds this object in fieldDelegate_, so a shared pointer here
    // would form a cycle.
    explicit FieldDelegate(SearchBar* bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_->delegate.lock();
        // Editing is allowed when no delegate is alive; a live one decides for itself.
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    bool textFieldShouldReturn(TextField&) override {
        if (auto d = bar_->delegate.lock()) d->searchButtonClicked(*bar_);
        return true;
    }

private:
    SearchBar* bar_;
};

SearchBar::SearchBar() : View(CGRect()) {
    field_ = TextField::make();
    field_->accessibilityIdentifier = "SearchField";
    field_->returnKeyType = ReturnKeyType::search;
    const auto& look = textFieldAppearance();
    if (look.textColor) field_->textColor = look.textColor;
    // The platform's search field: a rounded fill with a magnifying glass before the text.
    field_->setBackgroundColor(look.backgroundColor.value_or(Color::searchFieldBackground()));
    field_->layer()->setCornerRadius(10);
    field_->setClipsToBounds(true);
    if (look.font) field_->font = *look.font;
    auto glass = ImageView::make(Image::systemNamed("magnifyingglass"));
    glass->setTintColor(look.placeholderColor.value_or(searchGlassColor()));
    // Centred in the field's height of 36: 9 above, 18 of glass, 9 below. It ends at x = 26, which
    // leaves 4 of the icon width of 30.
    glass->setFrame(CGRect(8, 9, 18, 18));
    glass->contentMode = ContentMode::scaleAspectFit;
    glass->setUserInteractionEnabled(false);
    field_->leftView = View::make(CGRect(0, 0, searchFieldIconWidth, searchFieldHeight));
    field_->leftView->setUserInteractionEnabled(false);
    field_->leftView->addSubview(glass);
    field_->addSubview(field_->leftView);
    cancel_ = Button::make(ButtonType::system);
    cancel_->setTitle("Cancel");
    cancel_->accessibilityIdentifier = "SearchCancel";
    cancel_->setHidden(true);
    addSubview(field_);
    addSubview(cancel_);
    wire();
}

std::shared_ptr<SearchBar> SearchBar::make() { return std::make_shared<SearchBar>(); }

SearchFieldSettings& SearchBar::textFieldAppearance() {
    static SearchFieldSettings settings;
    return settings;
}

void SearchBar::wire() {
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    field_->delegate = fieldDelegate_;
    field_->addTarget(
        [this](Control&) {
            if (auto d = delegate.lock()) d->textDidChange(*this, field_->text());
        },
        editingChanged);
    field_->addTarget(
        [this](Control&) {
            if (auto d = delegate.lock()) d->textDidBeginEditing(*this);
        },
        editingDidBegin);
    field_->addTarget(
        [this](Control&) {
            if (auto d = delegate.lock()) d->textDidEndEditing(*this);
        },
        editingDidEnd);
    cancel_->addTarget(
        [this](Control&) {
            if (auto d = delegate.lock()) d->cancelButtonClicked(*this);
        },
        touchUpInside);
}

void SearchBar::setText(std::string text) { field_->setText(std::move(text)); }

void SearchBar::setShowsCancelButton(bool shows, bool animated) {
    (void)animated;
    cancel_->setHidden(!shows);
    // The field's width depends on whether the button is hidden, so the frames must be worked out
    // again.
    setNeedsLayout();
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    CGRect b = bounds();
    double cancelWidth = cancel_->isHidden() ? 0 : cancel_->intrinsicContentSize().width + 8;
    const double h = searchFieldHeight;
    // For a bar 320 wide and 56 high with a cancel title 50 wide, cancelWidth is 58: the field
    // runs from 8 to 254 at y = 10 and the button from 262 to 312. The max keeps a very narrow bar
    // from giving the field a negative width.
    field_->setFrame(CGRect(8, (b.height() - h) / 2, std::max(0.0, b.width() - 16 - cancelWidth), h));
    if (!cancel_->isHidden())
        cancel_->setFrame(CGRect(b.width() - cancelWidth, (b.height() - h) / 2, cancelWidth - 8, h));
}

}  // namespace ui
