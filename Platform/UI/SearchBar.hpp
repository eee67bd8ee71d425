/*
 * Declares the search bar, the delegate it reports to and the settings its field starts with. The
 * bar keeps no copy of the query or of the cancel button's state: its accessors read and write the
 * field and the button directly, so code that reaches those through the getters sees the same
 * values.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/TextField.hpp"

namespace ui {

class SearchBar;

// The methods have default bodies, so a delegate overrides just what it needs; by default editing
// may begin.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void textDidBeginEditing(SearchBar&) {}
    virtual void textDidEndEditing(SearchBar&) {}
    virtual void textDidChange(SearchBar&, const std::string& text) { (void)text; }
    virtual void searchButtonClicked(SearchBar&) {}
    virtual void cancelButtonClicked(SearchBar&) {}
};

// Settings every search field starts with, made once at launch.
struct SearchFieldSettings {
    // An empty setting keeps a default: text colour and font stay as the field has them, and the
    // two other colours fall back to values the bar's constructor picks.
    std::optional<Color> textColor;
    std::optional<Color> backgroundColor;
    std::optional<Font> font;
    std::optional<Color> placeholderColor;
};

// A search field with an optional cancel button; the return key is the search button.
class SearchBar : public View {
public:
    SearchBar();
    static std::shared_ptr<SearchBar> make();
    static SearchFieldSettings& textFieldAppearance();

    std::string text() const { return field_->text(); }
    void setText(std::string text);
    std::optional<std::string> placeholder() const { return field_->placeholder; }
    void setPlaceholder(std::optional<std::string> placeholder) { field_->placeholder = std::move(placeholder); }
    bool showsCancelButton() const { return !cancel_->isHidden(); }
    void setShowsCancelButton(bool shows, bool animated = false);
    const std::shared_ptr<TextField>& searchTextField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    // Weak, so the delegate may own the bar without a cycle.
    std::weak_ptr<SearchBarDelegate> delegate;

    void layoutSubviews() override;
    // The height leaves 10 above and below the field of 36.
    CGSize intrinsicContentSize() const override { return {noIntrinsicMetric, 56}; }
    std::string className() const override { return "SearchBar"; }

private:
    class FieldDelegate;
    void wire();
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
};

}  // namespace ui
