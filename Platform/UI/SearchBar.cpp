#include "Platform/UI/SearchBar.hpp"

#include <algorithm>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/TextField.hpp"

namespace ui {

// The bar's own delegate of its field: turns field events into search bar events.
class SearchBarFieldDelegate : public TextFieldDelegate {
public:
    explicit SearchBarFieldDelegate(SearchBar* bar) : bar_(bar) {}
    bool textFieldShouldBeginEditing(TextField&) override {
        auto d = bar_->delegate();
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(TextField&) override {
        bar_->tell([&](SearchBarDelegate& d) { d.searchBarTextDidBeginEditing(*bar_); });
    }
    void textFieldDidEndEditing(TextField&) override {
        bar_->tell([&](SearchBarDelegate& d) { d.searchBarTextDidEndEditing(*bar_); });
    }
    bool textFieldShouldReturn(TextField&) override {
        bar_->tell([&](SearchBarDelegate& d) { d.searchBarSearchButtonClicked(*bar_); });
        return true;
    }

private:
    SearchBar* bar_;  // owns this object
};

SearchBar::SearchBar() : View(CGRect(0, 0, 320, 56)) {
    field_ = TextField::make();
    field_->returnKeyType = ReturnKeyType::search;
    field_->accessibilityIdentifier = "SearchField";
    fieldDelegate_ = std::make_shared<SearchBarFieldDelegate>(this);
    field_->delegate = fieldDelegate_;
    // The field and the cancel button are views of this bar and live exactly as long as it.
    field_->addTarget([this](Control&) {
        std::string now = field_->text();
        tell([&](SearchBarDelegate& d) { d.textDidChange(*this, now); });
    }, editingChanged);
    addSubview(field_);
    cancel_ = Button::make(ButtonType::system);
    cancel_->setTitle("Cancel");
    cancel_->accessibilityIdentifier = "SearchCancel";
    cancel_->setHidden(true);
    cancel_->addTarget([this](Control&) { tell([&](SearchBarDelegate& d) { d.searchBarCancelButtonClicked(*this); }); },
                       touchUpInside);
    addSubview(cancel_);
}

std::optional<std::string> SearchBar::text() const {
    std::string value = field_->text();
    if (value.empty()) return std::nullopt;
    return value;
}

void SearchBar::setText(std::optional<std::string> text) { field_->setText(std::move(text)); }
std::optional<std::string> SearchBar::placeholder() const { return field_->placeholder; }
void SearchBar::setPlaceholder(std::optional<std::string> placeholder) { field_->placeholder = std::move(placeholder); }
bool SearchBar::showsCancelButton() const { return !cancel_->isHidden(); }

void SearchBar::setShowsCancelButton(bool shows, bool) {
    cancel_->setHidden(!shows);
    setNeedsLayout();
    layoutSubviews();
}

void SearchBar::layoutSubviews() {
    View::layoutSubviews();
    CGRect b = bounds();
    CGFloat cancelWidth = showsCancelButton() ? 70 : 0;
    field_->setFrame(CGRect(8, 10, std::max<CGFloat>(0, b.width() - 16 - cancelWidth), 36));
    cancel_->setFrame(CGRect(b.width() - cancelWidth, 10, cancelWidth, 36));
}

int SearchBar::addListener(std::shared_ptr<SearchBarDelegate> listener) {
    int token = nextListener_++;
    listeners_.emplace_back(token, std::move(listener));
    return token;
}

void SearchBar::removeListener(int token) {
    std::erase_if(listeners_, [token](const auto& entry) { return entry.first == token; });
}

void SearchBar::tell(const std::function<void(SearchBarDelegate&)>& event) {
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) event(*d);
    auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) event(*listener);
}

}  // namespace ui
