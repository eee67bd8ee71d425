#include "Platform/UI/SearchController.hpp"

#include "Platform/UI/TextField.hpp"

namespace ui {
namespace {

class BarListener : public SearchBarDelegate {
public:
    explicit BarListener(std::weak_ptr<SearchController> controller) : controller_(std::move(controller)) {}
    void searchBarTextDidBeginEditing(SearchBar&) override {
        if (auto c = controller_.lock()) c->setActive(true);
    }
    void textDidChange(SearchBar&, const std::string&) override {
        if (auto c = controller_.lock())
            if (auto updater = c->searchResultsUpdater.lock()) updater->updateSearchResults(*c);
    }
    void searchBarCancelButtonClicked(SearchBar&) override {
        if (auto c = controller_.lock()) c->setActive(false);
    }

private:
    std::weak_ptr<SearchController> controller_;
};

}  // namespace

SearchController::SearchController(std::shared_ptr<ViewController> searchResultsController)
    : results_(std::move(searchResultsController)), searchBar_(SearchBar::make()) {}

std::shared_ptr<SearchController> SearchController::make(std::shared_ptr<ViewController> results) {
    auto controller = std::make_shared<SearchController>(std::move(results));
    controller->bind();
    return controller;
}

void SearchController::bind() {
    barListener_ = std::make_shared<BarListener>(weakAs<SearchController>());
    searchBar_->addListener(barListener_);
}

void SearchController::setActive(bool active) {
    if (active == active_) return;
    auto keep = shared_from_this();
    auto d = delegate.lock();
    if (active) {
        if (d) d->willPresentSearchController(*this);
        active_ = true;
        if (automaticallyShowsCancelButton) searchBar_->setShowsCancelButton(true);
        if (d) d->didPresentSearchController(*this);
    } else {
        if (d) d->willDismissSearchController(*this);
        active_ = false;
        // Leaving the search clears the query and puts the keyboard away.
        searchBar_->setText(std::nullopt);
        if (searchBar_->searchTextField()->isFirstResponder()) searchBar_->searchTextField()->resignFirstResponder();
        if (automaticallyShowsCancelButton) searchBar_->setShowsCancelButton(false);
        if (d) d->didDismissSearchController(*this);
    }
    update();
}

void SearchController::update() {
    if (auto updater = searchResultsUpdater.lock()) updater->updateSearchResults(*this);
}

}  // namespace ui
