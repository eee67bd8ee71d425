/*
 * Ties a search bar to an active or inactive state and reports changes to a results updater.
 * Targets on the bar's field and cancel button drive setActive() and update(); setActive() can
 * also be called from outside and takes the same path.
 */
#include "Platform/UI/SearchController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/TextField.hpp"

namespace ui {

SearchController::SearchController(std::shared_ptr<ViewController> searchResultsController)
    : results_(std::move(searchResultsController)), searchBar_(SearchBar::make()) {}

SearchController::~SearchController() {
    // The bar is shared and may outlive the controller, so its controls must not keep these
    // targets.
    for (auto& [control, token] : targets_) control->removeTarget(token);
}

std::shared_ptr<SearchController> SearchController::make(std::shared_ptr<ViewController> results) {
    auto controller = std::make_shared<SearchController>(std::move(results));
    // Binding needs a weak pointer to the controller, which exists only once a shared pointer owns
    // it, so it can't happen in the constructor.
    controller->bind();
    return controller;
}

void SearchController::bind() {
    std::weak_ptr<SearchController> weak = weakAs<SearchController>();
    auto field = std::static_pointer_cast<Control>(searchBar_->searchTextField());
    auto cancel = std::static_pointer_cast<Control>(searchBar_->cancelButton());
    targets_.emplace_back(field, field->addTarget([weak](Control&) {
        if (auto c = weak.lock()) c->setActive(true);
    }, editingDidBegin));
    targets_.emplace_back(field, field->addTarget([weak](Control&) {
        if (auto c = weak.lock()) c->update();
    }, editingChanged));
    targets_.emplace_back(cancel, cancel->addTarget([weak](Control&) {
        if (auto c = weak.lock()) c->setActive(false);
    }, touchUpInside));
}

void SearchController::setActive(bool active) {
    // Repeated calls with the same state tell the delegate and the updater nothing.
    if (active == active_) return;
    // A delegate may drop the last outside reference during a callback; this one keeps the
    // controller alive to the end.
    auto keep = shared_from_this();
    auto d = delegate.lock();
    if (active) {
        if (d) d->willPresentSearchController(*this);
        active_ = true;
        if (automaticallyShowsCancelButton) searchBar_->setShowsCancelButton(true);
        if (d) d->didPresentSearchController(*this);
    } else {
        if (d) d->willDismissSearchController(*this);
        // Changed between the two callbacks: the delegate still sees an active controller in the
        // first and an inactive one in the second.
        active_ = false;
        // Leaving the search clears the query and puts the keyboard away.
        searchBar_->setText("");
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
