/*
 * Lays out and colours two bars: a navigation bar with back button, item views and a title that
 * can also appear as a large, collapsing one, and a tab bar of equally wide buttons. show() swaps
 * in the views of an item, which is held weakly, and setContentScrolledBy() reports how far the
 * content has moved. The large title's height and the appearance worn are worked out from the
 * scroll distance, settings and item whenever needed. layoutSubviews() refreshes colours and
 * titles first and then places the views, so direct changes to the settings take effect at the
 * next layout.
 */
#include "Platform/UI/NavigationBar.hpp"

#include <algorithm>
#include <type_traits>

namespace ui {

namespace {

// An item laid out by constraints is sized by the engine (its constraints and intrinsic size) and
// only placed by the bar; a frame-based one is sized by its intrinsic size, else its frame.
CGSize itemSize(View& view) {
    if (!view.translatesAutoresizingMaskIntoConstraints()) return view.bounds().size;
    CGSize size = view.intrinsicContentSize();
    // A negative width or height means there is no intrinsic size on that axis; one such axis is
    // enough to use the bounds for both.
    return size.width < 0 || size.height < 0 ? view.bounds().size : size;
}

// Walks the whole tree below the view, so labels inside buttons and custom views are reached too.
// An unset setting leaves them as they are.
void applyLabelAppearance(View& view, const ContainedLabelSettings& settings) {
    if (auto* label = dynamic_cast<Label*>(&view); label && settings.adjustsFontSizeToFitWidth)
        label->setAdjustsFontSizeToFitWidth(*settings.adjustsFontSizeToFitWidth);
    for (const auto& subview : view.subviews()) applyLabelAppearance(*subview, settings);
}

}  // namespace

NavigationBar::NavigationBar() : View(CGRect()) {
    // Runs before any subview exists, which is why refreshAppearance() returns early when there is
    // no strip.
    apply(appearance());
    back_ = Button::make(ButtonType::system);
    back_->accessibilityIdentifier = "BackButton";
    back_->setTitle("Back");
    back_->setImage(Image::systemNamed("chevron.left"));
    back_->addTarget(
        [this](Control&) {
            if (onBack) onBack();
        },
        touchUpInside);
    title_ = Label::make();
    title_->setFont(Font::systemFont(17, FontWeight::semibold));
    title_->textAlignment = TextAlignment::center;
    statusBarStrip_ = View::make(CGRect());
    statusBarStrip_->setUserInteractionEnabled(false);
    statusBarStrip_->accessibilityElementsHidden = true;
    largeTitleRow_ = View::make(CGRect());
    // As the row shrinks, the large title moves up past the row's top; clipping keeps it from
    // being drawn over the inline row.
    largeTitleRow_->setClipsToBounds(true);
    largeTitleRow_->setHidden(true);
    largeTitle_ = Label::make();
    largeTitleRow_->addSubview(largeTitle_);
    // The title goes in last of the bar's own views, because show() inserts the item views right
    // after it.
    addSubview(statusBarStrip_);
    addSubview(largeTitleRow_);
    addSubview(back_);
    addSubview(title_);
}

BarSettings& NavigationBar::appearance() {
    static BarSettings settings;
    return settings;
}

ContainedLabelSettings& NavigationBar::labelAppearance() {
    static ContainedLabelSettings settings;
    return settings;
}

void NavigationBar::apply(const BarSettings& values) {
    settings = values;
    // An unset tint leaves the current one in place.
    if (values.tintColor) setTintColor(values.tintColor);
    refreshAppearance();
}

void NavigationBar::setItemTakesLargeTitle(bool takes) {
    if (itemTakesLargeTitle_ == takes) return;
    itemTakesLargeTitle_ = takes;
    refreshAppearance();
    updateTitles();
    setNeedsLayout();
}

void NavigationBar::setContentScrolledBy(double distance, bool listRunsUnderBar) {
    if (scrolledBy_ == distance && listRunsUnderBar_ == listRunsUnderBar) return;
    // The row's height is taken before the change for comparison. The colours can change while the
    // row does not, for example with no large title, so they are refreshed first and only the
    // titles and layout depend on the row.
    const double row = largeTitleRowHeight();
    scrolledBy_ = distance;
    listRunsUnderBar_ = listRunsUnderBar;
    refreshAppearance();
    if (largeTitleRowHeight() == row) return;
    updateTitles();
    setNeedsLayout();
}

double NavigationBar::largeTitleRowHeight() const {
    if (!displaysLargeTitle() || item_.expired()) return 0;
    // Scrolling by 20 takes 20 off the row. The clamp keeps it at full height when the content is
    // pulled down below 0, and at 0 once it has scrolled further than the row is high.
    return largeTitleHeight - std::clamp(scrolledBy_, 0.0, largeTitleHeight);
}

bool NavigationBar::isContentAtScrollEdge() const {
    // While a large title shrinks, a list running under the bar follows its bottom edge; one below
    // the bar goes under its edge at once.
    const double room = listRunsUnderBar_ && displaysLargeTitle() && !item_.expired() ? largeTitleHeight : 0;
    // The half point absorbs small offsets: with no room to give, 0.5 still counts as the edge and
    // 0.6 does not.
    return scrolledBy_ <= room + 0.5;
}

// The scroll-edge appearance applies only at the edge. Elsewhere the standard one is used, and
// without it the result is empty, so callers fall back to the bar's plain settings.
std::optional<BarAppearance> NavigationBar::currentAppearance() const {
    const bool atScrollEdge = isContentAtScrollEdge();
    if (atScrollEdge && settings.scrollEdgeAppearance) return settings.scrollEdgeAppearance;
    if (!settings.standardAppearance) return std::nullopt;
    if (!atScrollEdge) return settings.standardAppearance;
    // At the edge without an appearance of its own, the bar wears the standard one with its
    // background taken away; the title attributes stay.
    BarAppearance edge = *settings.standardAppearance;
    edge.backgroundColor = Color::clear();
    edge.backgroundImage.reset();
    edge.transparent = true;
    return edge;
}

void NavigationBar::refreshAppearance() {
    // Settings are written straight into the bar by the screens: it reads them each time it is shown
    // or laid out, and when the list under it scrolls.
    std::optional<Color> background = settings.barTintColor;
    if (auto appearance = currentAppearance()) {
        // Transparency beats the appearance's background colour, and an appearance with neither
        // leaves barTintColor in effect.
        if (appearance->transparent) background = Color::clear();
        else if (appearance->backgroundColor) background = appearance->backgroundColor;
    }
    if (!(backgroundColor() == background)) setBackgroundColor(background);
    if (!statusBarStrip_) return;
    statusBarStrip_->setBackgroundColor(background);
    // The strip fills the space above the bar: a bar at y 44 gets a strip at y -44, 44 high. A bar
    // at or above the top gets one of no height.
    const double above = std::max(0.0, frame().minY());
    statusBarStrip_->setFrame(CGRect(0, -above, bounds().width(), above));
}

std::shared_ptr<View> NavigationBar::viewFor(const std::shared_ptr<BarButtonItem>& item) {
    // A custom view is used as it is, so the same view returns each time its item is shown; other
    // items get a new button on each call.
    if (item->customView) return item->customView;
    auto button = Button::make(ButtonType::system);
    button->setTitle(item->title.empty() ? std::nullopt : std::optional<std::string>(item->title));
    button->setImage(item->image);
    button->setEnabled(item->isEnabled);
    button->accessibilityIdentifier = item->accessibilityIdentifier;
    button->accessibilityLabel = item->accessibilityLabel;
    if (item->tintColor) button->setTintColor(item->tintColor);
    for (const auto& [state, attributes] : item->titleTextAttributes) {
        if (attributes.foregroundColor) button->setTitleColor(attributes.foregroundColor, state);
        // The button has one label font, so only the normal state's font is taken, while title
        // colours are set per state.
        if (attributes.font && state == stateNormal) button->titleLabel()->setFont(*attributes.font);
    }
    // The button does not keep its item alive; a tap after the item has gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(
        [weak](Control&) {
            if (auto i = weak.lock()) i->perform();
        },
        touchUpInside);
    return button;
}

void NavigationBar::show(const std::shared_ptr<NavigationItem>& item, std::optional<std::string> backTitle) {
    item_ = item;
    refreshAppearance();
    // The old item views go before the new ones are built, as a custom view may belong to both the
    // old and the new item.
    for (auto& v : left_) v->removeFromSuperview();
    for (auto& v : right_) v->removeFromSuperview();
    left_.clear();
    right_.clear();
    if (titleView_) titleView_->removeFromSuperview();
    titleView_.reset();
    if (!item) return;
    // Left items take the back button's place unless the item says they supplement it.
    bool showBack = backTitle && !item->hidesBackButton &&
                    (item->leftBarButtonItems.empty() || item->leftItemsSupplementBackButton);
    back_->setHidden(!showBack);
    if (showBack) {
        std::string text = item->backButtonDisplayMode == BackButtonDisplayMode::minimal ? ""
                           : item->backButtonDisplayMode == BackButtonDisplayMode::generic ? "Back"
                                                                                            : *backTitle;
        back_->setTitle(text.empty() ? std::nullopt : std::optional<std::string>(text));
        // In minimal mode only the chevron shows, but the button still reads as "Back" to
        // accessibility.
        back_->accessibilityLabel = text.empty() ? "Back" : text;
    }
    for (const auto& i : item->leftBarButtonItems) left_.push_back(viewFor(i));
    for (const auto& i : item->rightBarButtonItems) right_.push_back(viewFor(i));
    // The item views stand just above the bar's own back button and title, below whatever the app
    // put on the bar itself (a badge over an item stays in front of it when the item is shown again).
    const auto& own = subviews();
    // With strip, large title row, back button, title and a badge, the title is at 3 and slot
    // starts at 4. Two left items go to 4 and 5, and the badge moves to 6.
    size_t slot = static_cast<size_t>(std::find(own.begin(), own.end(), title_) - own.begin()) + 1;
    for (auto& v : left_) insertSubview(v, slot++);
    for (auto& v : right_) insertSubview(v, slot++);
    if (item->titleView) {
        titleView_ = item->titleView;
        insertSubview(titleView_, slot);
    }
    updateTitles();
    // Comes after the item views are in place, so that their labels are covered as well.
    if (labelAppearance().adjustsFontSizeToFitWidth) applyLabelAppearance(*this, labelAppearance());
    setNeedsLayout();
}

void NavigationBar::updateTitles() {
    const auto item = item_.lock();
    const std::string text = item ? item->title : std::string();
    const auto appearance = currentAppearance();
    // Each attribute from the appearance worn, else the bar's own settings, else the phone's default.
    auto wear = [&text](Label& label, const TextAttributes* worn, const TextAttributes* own, const Font& font) {
        // Each attribute is chosen by itself: an appearance with a font but no colour supplies the
        // font, and the colour comes from the bar's settings. The large title is given no such
        // settings and goes straight to the default.
        auto pick = [&](auto member) -> std::remove_cvref_t<decltype(worn->*member)> {
            if (worn && worn->*member) return worn->*member;
            if (own) return own->*member;
            return {};
        };
        const Font chosen = pick(&TextAttributes::font).value_or(font);
        // This also runs during layout, so a font or text that has not changed is not set again.
        if (!(label.font() == chosen)) label.setFont(chosen);
        label.setTextColor(pick(&TextAttributes::foregroundColor).value_or(Color::label()));
        if (label.text().value_or("") != text) label.setText(text);
    };
    wear(*title_, appearance ? &appearance->titleTextAttributes : nullptr, &settings.titleTextAttributes,
         Font::systemFont(17, FontWeight::semibold));
    wear(*largeTitle_, appearance ? &appearance->largeTitleTextAttributes : nullptr, nullptr,
         Font::systemFont(34, FontWeight::bold));
    const bool large = largeTitleRowHeight() > 0;
    largeTitleRow_->setHidden(!large);
    // The inline title stays hidden while any of the large row is left, so the two are not shown
    // together. A title view or an empty text hides it too.
    title_->setHidden(titleView_ || text.empty() || large);
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    refreshAppearance();
    // Must come before the title is measured below, since its text and font decide its intrinsic
    // size.
    updateTitles();
    CGRect b = bounds();
    // The items and the inline title are centred in the inline row, at the bar's top.
    auto middle = [](const CGSize& s) { return (height - s.height) / 2; };
    double x = 8;
    if (!back_->isHidden()) {
        CGSize s = itemSize(*back_);
        back_->setFrame(CGRect(x, middle(s), s.width, s.height));
        x += s.width + 8;
    }
    for (auto& v : left_) {
        CGSize s = itemSize(*v);
        v->setFrame(CGRect(x, middle(s), s.width, s.height));
        x += s.width + 8;
    }
    double right = b.width() - 8;
    // The first right item stands outermost. In a bar 400 wide, items 40 and 30 wide start at 352
    // and 314, with 8 points between them.
    for (auto& v : right_) {
        CGSize s = itemSize(*v);
        right -= s.width;
        v->setFrame(CGRect(right, middle(s), s.width, s.height));
        right -= 8;
    }
    View& title = titleView_ ? *titleView_ : static_cast<View&>(*title_);
    CGSize s = itemSize(title);
    // A frame-based title is narrowed to the room between the items; the engine sizes the others.
    double room = std::max(0.0, std::min(b.width() / 2 - x, right - b.width() / 2)) * 2;
    // The title stays centred, so the tighter side sets the limit. At 400 wide with x at 76 and
    // right at 344, the sides leave 124 and 144, the room is 248, and a title of 300 is cut to
    // that. Items reaching past the middle leave 0.
    double w = title.translatesAutoresizingMaskIntoConstraints() ? std::min(s.width, room) : s.width;
    title.setFrame(CGRect(b.width() / 2 - w / 2, middle(s), w, s.height));
    // The large title stands at the leading margin, 8 points over the row's bottom, and rises with it.
    const double row = largeTitleRowHeight();
    largeTitleRow_->setFrame(CGRect(0, height, b.width(), row));
    const double lineHeight = largeTitle_->intrinsicContentSize().height;
    largeTitle_->setFrame(CGRect(largeTitleMargin, row - 8 - lineHeight, std::max(0.0, b.width() - 2 * largeTitleMargin), lineHeight));
}

TabBar::TabBar() : View(CGRect()) {
    settings = appearance();
    if (settings.tintColor) setTintColor(settings.tintColor);
    if (settings.barTintColor) setBackgroundColor(settings.barTintColor);
}

BarSettings& TabBar::appearance() {
    static BarSettings settings;
    return settings;
}

// Rebuilds the buttons from scratch. An index beyond the items selects none, and a tap only
// reports its position through onSelect without changing the selection here.
void TabBar::setItems(const std::vector<std::shared_ptr<TabBarItem>>& items, size_t selected) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        auto button = Button::make(ButtonType::system);
        const auto& item = items[i];
        button->setTitle(item->title.empty() ? std::nullopt : std::optional<std::string>(item->title));
        button->setImage(item->image);
        if (item->selectedImage) button->setImage(item->selectedImage, stateSelected);
        button->accessibilityIdentifier = item->accessibilityIdentifier;
        button->setSelected(i == selected);
        button->addTarget(
            [this, i](Control&) {
                if (onSelect) onSelect(i);
            },
            touchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    setNeedsLayout();
}

void TabBar::layoutSubviews() {
    View::layoutSubviews();
    // Without buttons the width would be divided by zero. Three tabs in 390 points get 130 each,
    // at 0, 130 and 260.
    if (buttons_.empty()) return;
    double w = bounds().width() / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(CGRect(w * static_cast<double>(i), 0, w, height));
}

}  // namespace ui
