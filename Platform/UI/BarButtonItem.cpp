/*
 * Factories for bar button items, each filling a fresh item with the fields of its kind and
 * leaving the rest at their defaults. A custom-view item gets no action, so perform() does nothing
 * on it until one is set.
 */
#include "Platform/UI/BarButtonItem.hpp"

#include "Platform/UI/View.hpp"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, Style style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title = std::move(title);
    item->style = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, Style style, Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image = std::move(image);
    item->style = style;
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::system(SystemItem systemItem, Action action) {
    // Indexed by the enumerator's value, so the order must follow SystemItem: edit is 2 and gives
    // "Edit". A new enumerator needs its entry at the same position.
    static const char* titles[] = {"Done", "Cancel", "Edit", "Save", "Add", "Close", "", ""};
    auto item = withTitle(titles[static_cast<int>(systemItem)], systemItem == SystemItem::done ? Style::done : Style::plain,
                          std::move(action));
    item->systemItem = systemItem;
    return item;
}

}  // namespace ui
