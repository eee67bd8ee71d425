#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"

namespace ui {

// How a bar looks: background, shadow line and title attributes.
struct BarAppearance {
    std::optional<Color> backgroundColor;
    std::shared_ptr<Image> backgroundImage;
    std::optional<Color> shadowColor = Color(0, 0, 0, 0.3);
    std::shared_ptr<Image> shadowImage;
    TextAttributes titleTextAttributes;
    TextAttributes largeTitleTextAttributes;
    std::shared_ptr<Image> backIndicatorImage;
    // What the title and items are masked by while they slide under the back indicator.
    std::shared_ptr<Image> backIndicatorTransitionMaskImage;
    bool transparent = false;

    void configureWithDefaultBackground() { *this = BarAppearance{}; }
    void configureWithOpaqueBackground() {
        *this = BarAppearance{};
        backgroundColor = Color::systemBackground();
    }
    void configureWithTransparentBackground() {
        *this = BarAppearance{};
        backgroundColor = Color::clear();
        shadowColor = Color::clear();
        transparent = true;
    }
};

// Settings shared by every bar of a kind, made once at launch and copied into later bars.
struct BarSettings {
    std::optional<Color> tintColor;
    std::optional<Color> barTintColor;
    bool isTranslucent = true;
    bool prefersLargeTitles = false;
    TextAttributes titleTextAttributes;
    std::shared_ptr<Image> shadowImage;
    std::shared_ptr<Image> backgroundImage;
    std::shared_ptr<Image> backIndicatorImage;
    std::shared_ptr<Image> backIndicatorTransitionMaskImage;
    std::optional<BarAppearance> standardAppearance, scrollEdgeAppearance, compactAppearance;
};

// What the labels inside navigation bars take from the app-wide label appearance for bars.
struct ContainedLabelSettings {
    std::optional<bool> adjustsFontSizeToFitWidth;
};

// The bar of a navigation controller: back button, title (or title view), and bar items.
class NavigationBar : public View {
public:
    // The row of the items and the inline title; a large title stands in a row of its own below it.
    static constexpr double height = 44;
    static constexpr double largeTitleHeight = 52;
    static constexpr double largeTitleMargin = 16;
    NavigationBar();
    // The appearance proxy: what new bars start with.
    static BarSettings& appearance();
    // The appearance proxy of labels contained in navigation bars: applied to the title and to
    // every label of the items and the title view each time an item is shown.
    static ContainedLabelSettings& labelAppearance();

    BarSettings settings;
    void apply(const BarSettings& values);

    // Whether the top item takes a large title, its `largeTitleDisplayMode` resolved through the
    // items below it (the navigation controller says); the bar shows one only while it prefers large
    // titles (`settings.prefersLargeTitles`, read each time it is asked or laid out).
    void setItemTakesLargeTitle(bool takes);
    bool displaysLargeTitle() const { return settings.prefersLargeTitles && itemTakesLargeTitle_; }
    // How far the top screen's list has scrolled from where it rests, and whether it runs under the
    // bar (its inset keeps its content clear of the bar) or lies below it (the navigation controller
    // tells it as the list scrolls). A large title's row shrinks by that much, down to the inline bar,
    // whose centred title then shows; back at the top the large title comes out again.
    void setContentScrolledBy(double distance, bool listRunsUnderBar = true);
    // What is left of the large title's row (none without one), and the bar's height with it.
    double largeTitleRowHeight() const;
    double currentHeight() const { return height + largeTitleRowHeight(); }
    // Whether the list's content meets the bar's bottom edge: resting at its top, or, running under
    // the bar, carrying a large title in. The bar then wears its scroll-edge appearance, else its
    // standard one, as on the phone.
    bool isContentAtScrollEdge() const;
    // The appearance worn now: the scroll-edge one at the edge (the standard one made transparent
    // when there is none), else the standard one; none when the bar has neither.
    std::optional<BarAppearance> currentAppearance() const;
    // Paints the bar's background from what it wears: content scrolled under an opaque bar is hidden.
    void refreshAppearance();

    // Shows `item`; `backTitle` is the title of the item below (none at the root).
    void show(const std::shared_ptr<NavigationItem>& item, std::optional<std::string> backTitle);
    std::function<void()> onBack;

    const std::shared_ptr<Button>& backButton() const { return back_; }
    const std::shared_ptr<Label>& titleLabel() const { return title_; }
    const std::shared_ptr<Label>& largeTitleLabel() const { return largeTitle_; }
    std::shared_ptr<NavigationItem> topItem() const { return item_.lock(); }

    // Places the items and the title: one laid out by constraints (a stack of labels) at the size the
    // engine gives it, a frame-based one at its intrinsic size, else its frame. The bar lays out again
    // whenever anything inside it needs layout, so an item that changes what it shows is refitted.
    void layoutSubviews() override;
    bool laysOutByContent() const override { return true; }
    std::string className() const override { return "NavigationBar"; }

private:
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);
    // The item's title in both places, each in the text attributes of the appearance worn now; the
    // inline one shows once no large title stands below it.
    void updateTitles();
    std::shared_ptr<Button> back_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<View>> left_, right_;
    std::weak_ptr<NavigationItem> item_;
    bool itemTakesLargeTitle_ = true;
    double scrolledBy_ = 0;
    bool listRunsUnderBar_ = true;
    // The large title's row clips its label, which slides up under the inline row as the row shrinks.
    std::shared_ptr<View> largeTitleRow_;
    std::shared_ptr<Label> largeTitle_;
    // The bar's background reaches up under the status bar, as the phone draws it.
    std::shared_ptr<View> statusBarStrip_;
};

// The bar of a tab controller: one button per tab.
class TabBar : public View {
public:
    static constexpr double height = 49;
    TabBar();
    static BarSettings& appearance();
    BarSettings settings;
    std::optional<Color> unselectedItemTintColor;

    void setItems(const std::vector<std::shared_ptr<TabBarItem>>& items, size_t selected);
    std::function<void(size_t)> onSelect;
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void layoutSubviews() override;
    std::string className() const override { return "TabBar"; }

private:
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
