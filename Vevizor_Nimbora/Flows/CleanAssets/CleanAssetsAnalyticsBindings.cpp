/*
 * Turns view-model streams into analytics events by mapping each stream and handing it to the
 * service's bind. The two grid entry points share one routine and differ only in the event cases
 * used for tile taps and checks; the deleting-progress screen has a routine of its own. Grid
 * mappers that need the model's state hold it weakly and use empty names once it is gone.
 */
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"

#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsBindingHelpers.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AssetsDeletingProgressEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/CleanAssetsEvent.hpp"

namespace vevizor {

using namespace analytics_binding;

namespace {

// The grid's fifteen events, in the order their model subscribed; the sliced flow logs its tile taps
// and checks as the `new…` cases.
void bindGridAnalytics(AnalyticsService& service, const std::shared_ptr<CleanAssetsViewModel>& viewModel, bool sliced) {
    // Holding the service by reference is enough, because this helper is called only while the
    // function runs and is not stored in a mapper.
    auto bind = [&service](const auto& events) { service.bind(events); };
    std::weak_ptr<CleanAssetsViewModel> weak = viewModel;
    // The name is read when an event fires, not when it is bound, so it matches the model's state
    // at that moment.
    auto screenName = [weak] {
        auto model = weak.lock();
        return model ? model->currentScreenName() : std::string();
    };
    using Event = CleanAssetsEvent;
    using Range = std::optional<CleanAssetsViewModel::DateRange>;

    // A model that is gone still gives an event, with empty names, so compactMap drops nothing
    // here.
    bind(viewModel->viewWillAppearEvents().compactMap([weak](const rx::Unit&) -> std::optional<Event> {
        auto model = weak.lock();
        if (!model) return Event::view("", "");
        auto [kind, name] = model->viewEventNames();
        return Event::view(kind, name);
    }));
    bind(viewModel->output().backTap.map([screenName](const rx::Unit&) { return Event::backTap(screenName()); }));
    bind(viewModel->photoTapEvents().map([sliced](const auto& e) {
        return sliced ? Event::newPhotoTap(std::get<0>(e).byte(), std::get<1>(e))
                      : Event::photoTap(std::get<0>(e).byte(), std::get<1>(e));
    }));
    // The event carries all its parameters itself, so this mapper needs no model.
    bind(viewModel->toggleAllSelectionEvents().map([](const auto& e) {
        return Event::toggleAllSelection(std::get<0>(e), std::get<1>(e), std::get<2>(e));
    }));
    bind(viewModel->toggleSectionSelectionEvents().map([](const auto& e) {
        return Event::toggleSectionSelection(std::get<0>(e), std::get<1>(e));
    }));
    bind(viewModel->toggleCellSelectionEvents().map([sliced](const auto& e) {
        return sliced ? Event::newToggleCellSelection(std::get<0>(e).byte(), std::get<1>(e), std::get<2>(e))
                      : Event::toggleCellSelection(std::get<0>(e).byte(), std::get<1>(e), std::get<2>(e));
    }));
    bind(viewModel->sortTapEvents().map([screenName](const rx::Unit&) { return Event::sortTap(screenName()); }));
    // A cleared range arrives as an empty optional and logs nothing; only a real range becomes an
    // event.
    bind(viewModel->selectedRangeEvents().compactMap([weak](const Range& range) -> std::optional<Event> {
        if (!range) return std::nullopt;
        auto model = weak.lock();
        if (!model) return Event::selectedDateRange("", "", "");
        auto [name, from, to] = model->selectedDateRangeParameters(*range);
        return Event::selectedDateRange(name, from, to);
    }));
    bind(viewModel->cancelDateRangeSelectionEvents().map(
        [screenName](const rx::Unit&) { return Event::cancelDateRange(screenName()); }));
    // A list of zero or one entry logs the empty view; from two entries on, nothing is logged.
    bind(viewModel->filteredDataSourceEvents().compactMap(
        [screenName](const CleanAssetsViewModel::List& list) -> std::optional<Event> {
            if (list.size() >= 2) return std::nullopt;
            return Event::dateRangeEmptyView(screenName());
        }));
    bind(viewModel->output().showDatesPicker.map([screenName](const auto&) { return Event::dateRangeScreenView(screenName()); }));
    bind(viewModel->selectDatesTapEvents().map([weak](const rx::Unit&) {
        auto model = weak.lock();
        if (!model) return Event::toggleDateRange("", false);
        auto [name, isReset] = model->toggleDateRangeParameters();
        return Event::toggleDateRange(name, isReset);
    }));
    bind(viewModel->deletePhotosTapEvents().map([](const auto& e) {
        return Event::deletePhotosTap(std::get<0>(e), std::get<1>(e), std::get<2>(e));
    }));
    bind(viewModel->deleteAssetsEvents().map([screenName](const rx::Unit&) { return Event::deletePhotosAlert(screenName()); }));
    // With the model alive, both the name and the flag come from screenNameAndFlag, which may
    // differ from the raw answer; without it the raw answer is logged under an empty name.
    bind(viewModel->photosDeletedEvents().map([weak](bool deleted) {
        auto model = weak.lock();
        if (!model) return Event::deletePhotoAlertAction("", deleted);
        auto [name, flag] = model->screenNameAndFlag(deleted);
        return Event::deletePhotoAlertAction(name, flag);
    }));
}

}  // namespace

void AnalyticsService::bindCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    bindGridAnalytics(*this, viewModel, false);
}

// Binds the same streams as the method above, so a model goes through one of the two, or its
// shared events are bound twice.
void AnalyticsService::bindNewCleanAssetsAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) {
    bindGridAnalytics(*this, viewModel, true);
}

void AnalyticsService::bindDeletingProgressAnalytics(const AssetsDeletingProgressViewModel& viewModel) {
    using Tap = AssetsDeletingProgressViewModel::Input::Tap;
    const rx::Observable<Tap> taps = viewModel.input.tap;
    // Splits the one tap stream by case, so a tap reaches just the event bound for its own case.
    auto only = [taps](Tap tap) { return taps.filter([tap](Tap t) { return t == tap; }); };
    bind(always(viewModel.viewSubject.asObservable(), AssetsDeletingProgressEvent::view()));
    bind(always(only(Tap::back), AssetsDeletingProgressEvent::cancel()));
    bind(always(viewModel.input.terminateProccessView.asObservable(), TerminateProcessEvent::view()));
    bind(always(only(Tap::terminate), TerminateProcessEvent::terminate()));
    bind(always(only(Tap::keepDeleting), TerminateProcessEvent::keepDeleting()));
}

}  // namespace vevizor
