#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Platform/UI/SearchBar.hpp"
#include "Platform/UI/ViewController.hpp"

namespace ui {

class SearchController;

class SearchResultsUpdating {
public:
    virtual ~SearchResultsUpdating() = default;
    virtual void updateSearchResults(SearchController& controller) = 0;
};

class SearchControllerDelegate {
public:
    virtual ~SearchControllerDelegate() = default;
    virtual void willPresentSearchController(SearchController&) {}
    virtual void didPresentSearchController(SearchController&) {}
    virtual void willDismissSearchController(SearchController&) {}
    virtual void didDismissSearchController(SearchController&) {}
};

// Owns a search bar: it becomes active when the bar starts editing and inactive on cancel, and
// tells its results updater of every change of text or state. It watches the bar's field and
// cancel button, so the bar's delegate stays free. Where the bar is shown is the owner's choice.
class SearchController : public ViewController {
public:
    explicit SearchController(std::shared_ptr<ViewController> searchResultsController = nullptr);
    static std::shared_ptr<SearchController> make(std::shared_ptr<ViewController> results = nullptr);

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ViewController>& searchResultsController() const { return results_; }
    std::weak_ptr<SearchResultsUpdating> searchResultsUpdater;
    std::weak_ptr<SearchControllerDelegate> delegate;
    bool hidesNavigationBarDuringPresentation = true;
    bool obscuresBackgroundDuringPresentation = true;
    // Shows the bar's cancel button while active.
    bool automaticallyShowsCancelButton = true;

    bool isActive() const { return active_; }
    void setActive(bool active);

    std::string className() const override { return "SearchController"; }
    ~SearchController() override;

private:
    void bind();
    void update();

    std::shared_ptr<ViewController> results_;
    std::shared_ptr<SearchBar> searchBar_;
    std::vector<std::pair<std::shared_ptr<Control>, int>> targets_;
    bool active_ = false;
};

}  // namespace ui
