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
    static constexpr double height = 44;
    NavigationBar();
    // The appearance proxy: what new bars start with.
    static BarSettings& appearance();
    // The appearance proxy of labels contained in navigation bars: applied to the title and to
    // every label of the items and the title view each time an item is shown.
    static ContainedLabelSettings& labelAppearance();

    BarSettings settings;
    void apply(const BarSettings& values);

    // Whether the list under the bar rests at its top (its content meets the bar's edge): the bar
    // then wears its scroll-edge appearance, else its standard one, as on the phone. The navigation
    // controller tells it as the top screen's list scrolls.
    void setContentAtScrollEdge(bool atEdge);
    bool isContentAtScrollEdge() const { return atScrollEdge_; }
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
    std::shared_ptr<NavigationItem> topItem() const { return item_.lock(); }

    // Places the items and the title: one laid out by constraints (a stack of labels) at the size the
    // engine gives it, a frame-based one at its intrinsic size, else its frame. The bar lays out again
    // whenever anything inside it needs layout, so an item that changes what it shows is refitted.
    void layoutSubviews() override;
    bool laysOutByContent() const override { return true; }
    std::string className() const override { return "NavigationBar"; }

private:
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);
    std::shared_ptr<Button> back_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<View>> left_, right_;
    std::weak_ptr<NavigationItem> item_;
    bool atScrollEdge_ = true;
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
