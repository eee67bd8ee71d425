#pragma once

#include <memory>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/UI/SearchController.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

// How much room a keyboard takes, from its will-show or will-hide notification.
struct KeyboardChange {
    double height = 0;
    double animationDuration = 0;

    // A notification without its end frame or duration stops the app.
    static KeyboardChange willShow(const foundation::Notification& notification, double bottomInset);
    static KeyboardChange willHide(const foundation::Notification& notification);
    bool operator==(const KeyboardChange&) const = default;
};

// A screen with one plain table filling it; the table can make room for the keyboard.
class BaseTableController : public ViewController {
public:
    ~BaseTableController() override;

    // Made on first read and kept.
    virtual const std::shared_ptr<ui::TableView>& tableView();
    void setupNavigationBar() override;
    virtual void setupTableConstraints();
    // Where subclasses register cells and bind the table.
    virtual void setupTableView() {}
    // Registered by subclasses for the keyboard's will-show and will-hide notifications.
    virtual void handleKeyboard(const foundation::Notification& notification);
    virtual void resetTableInsets();

    std::string className() const override { return "BaseTableController"; }

private:
    std::shared_ptr<ui::TableView> tableView_;
};

// A view model with a search text.
class Searchable {
public:
    virtual ~Searchable() = default;
    virtual rx::BehaviorRelay<std::string> searchValue() const = 0;
};

// The app's search controller: bar always visible, no dimming, dark keyboard, no automatic cancel.
std::shared_ptr<ui::SearchController> makeSearchController();
// Typing (at most one text per 500 ms, the last one always), cancel and the search key into the
// view model's search text.
void bindSearch(const ui::SearchController& controller, const Searchable& viewModel, rx::DisposeBag& bag);

// A table screen with a search bar feeding its view model.
class BaseSearchController : public BaseTableController {
public:
    // Made on first read and kept; subclasses choose where its bar is shown.
    virtual const std::shared_ptr<ui::SearchController>& searchController();
    // Typing (at most one text per 500 ms, the last one always), cancel and the search key.
    void bindSearch(const Searchable& viewModel);

    std::string className() const override { return "BaseSearchController"; }

private:
    std::shared_ptr<ui::SearchController> searchController_;
};

// The base of the app's table cells: the bag is renewed on reuse. A cell builds its subviews in
// `setup()`, which its own constructor calls last (the base's constructor cannot reach the override).
class BaseTableCell : public ui::TableViewCell {
public:
    explicit BaseTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                           std::string reuseIdentifier = {});
    BaseTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier, std::shared_ptr<ui::Layer> layer);
    rx::DisposeBag disposeBag;
    virtual void setup() {}
    void prepareForReuse() override;
    std::string className() const override { return "BaseTableCell"; }
};

}  // namespace vevizor
