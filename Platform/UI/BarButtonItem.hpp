#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/AttributedString.hpp"
#include "Platform/UI/Color.hpp"
#include "Platform/UI/Image.hpp"

namespace ui {

class SearchController;
class View;

// A button of a navigation bar: a title or image with an action, or a custom view.
class BarButtonItem : public foundation::Object {
public:
    enum class Style { plain, done };
    enum class SystemItem { done, cancel, edit, save, add, close, flexibleSpace, fixedSpace };
    using Action = std::function<void()>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Style style = Style::plain, Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, Style style = Style::plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> system(SystemItem item, Action action = {});

    std::string title;
    std::shared_ptr<Image> image;
    Style style = Style::plain;
    std::optional<SystemItem> systemItem;
    std::shared_ptr<View> customView;
    Action action;
    bool isEnabled = true;
    std::optional<Color> tintColor;
    // The title's text attributes by control state: the bar's button writes its title in their font
    // and foreground colour (over the tint).
    std::map<unsigned, TextAttributes> titleTextAttributes;
    std::string accessibilityIdentifier;
    std::optional<std::string> accessibilityLabel;
    double width = 0;

    void setTitleTextAttributes(TextAttributes attributes, unsigned state) {
        titleTextAttributes[state] = std::move(attributes);
    }

    // What a tap on the item does (the bar's button calls it).
    void perform() const {
        if (isEnabled && action) action();
    }
};

enum class LargeTitleDisplayMode { automatic, always, never };
enum class BackButtonDisplayMode { defaultMode, generic, minimal };

class NavigationItem : public foundation::Object {
public:
    std::string title;
    std::shared_ptr<View> titleView;
    std::vector<std::shared_ptr<BarButtonItem>> leftBarButtonItems;
    std::vector<std::shared_ptr<BarButtonItem>> rightBarButtonItems;
    std::shared_ptr<BarButtonItem> backBarButtonItem;
    std::optional<std::string> backButtonTitle;
    BackButtonDisplayMode backButtonDisplayMode = BackButtonDisplayMode::defaultMode;
    bool hidesBackButton = false;
    bool leftItemsSupplementBackButton = false;
    LargeTitleDisplayMode largeTitleDisplayMode = LargeTitleDisplayMode::automatic;
    // Its search bar stands under the navigation bar while the item is on top; the controller's
    // safe area then starts under the search bar.
    std::shared_ptr<SearchController> searchController;
    bool hidesSearchBarWhenScrolling = true;

    std::shared_ptr<BarButtonItem> leftBarButtonItem() const {
        return leftBarButtonItems.empty() ? nullptr : leftBarButtonItems.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        leftBarButtonItems.clear();
        if (item) leftBarButtonItems.push_back(std::move(item));
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const {
        return rightBarButtonItems.empty() ? nullptr : rightBarButtonItems.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
        rightBarButtonItems.clear();
        if (item) rightBarButtonItems.push_back(std::move(item));
    }
};

class TabBarItem : public foundation::Object {
public:
    std::string title;
    std::shared_ptr<Image> image;
    std::shared_ptr<Image> selectedImage;
    std::optional<std::string> badgeValue;
    int tag = 0;
    std::string accessibilityIdentifier;
};

}  // namespace ui
