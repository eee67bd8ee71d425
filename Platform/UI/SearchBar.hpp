#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/View.hpp"

namespace ui {

class Button;
class SearchBar;
class TextField;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    // Only for changes a person types (not for text set by code).
    virtual void textDidChange(SearchBar&, const std::string& text) { (void)text; }
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

enum class SearchBarStyle { defaultStyle, prominent, minimal };

// A text field for a query, with the keyboard's search key and an optional cancel button.
class SearchBar : public View {
public:
    SearchBar();
    static std::shared_ptr<SearchBar> make() { return std::make_shared<SearchBar>(); }

    // None while the field is empty.
    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    std::optional<std::string> placeholder() const;
    void setPlaceholder(std::optional<std::string> placeholder);
    const std::shared_ptr<TextField>& searchTextField() const { return field_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    bool showsCancelButton() const;
    void setShowsCancelButton(bool shows, bool animated = false);
    SearchBarStyle searchBarStyle = SearchBarStyle::defaultStyle;

    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
    // Told of every delegate event after the delegate; returns a token for removeListener.
    int addListener(std::shared_ptr<SearchBarDelegate> listener);
    void removeListener(int token);

    CGSize intrinsicContentSize() const override { return {noIntrinsicMetric, 56}; }
    CGSize sizeThatFits(CGSize size) const override { return {size.width, 56}; }
    void layoutSubviews() override;
    std::string className() const override { return "SearchBar"; }

private:
    friend class SearchBarFieldDelegate;
    void tell(const std::function<void(SearchBarDelegate&)>& event);

    std::shared_ptr<TextField> field_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<class SearchBarFieldDelegate> fieldDelegate_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::vector<std::pair<int, std::shared_ptr<SearchBarDelegate>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace ui
