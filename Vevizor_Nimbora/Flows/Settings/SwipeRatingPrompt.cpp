/*
 * Offers the swipe rating once and turns the answer into analytics events and a follow-up.
 * install() places showIfNeeded() in the presenter slot of ViewController; from there it tests the
 * conditions, records the offer and presents the sheet. Closing and submitting are merged into one
 * number, and that number decides between nothing more, the toast, and the comment sheet followed
 * by the toast. The subscriptions made for a controller sit in its disposeBag.
 */
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingPrompt.hpp"

#include <algorithm>

#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Flows/Settings/SwipeRatingNumbersView.hpp"
#include "Vevizor_Nimbora/Flows/Survey/PromptCard.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/AssetsFacade.hpp"
#include "Vevizor_Nimbora/PhotoLibrary/FlatAllKindOfImagesFetcher.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

namespace {

ui::MessageConfig ratingSheetConfig() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    // The sheet has no time limit; the subscribers in showIfNeeded() take it down with hideAll().
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    return config;
}

void logRating(const char* name, AnalyticsParameters extra = {}) {
    logPromptEvent(name, "swipe_nps_modal", std::move(extra));
}

void logAnswer(const char* name, AnalyticsParameters extra = {}) {
    logPromptEvent(name, "swipe_nps_detail_answer_modal", std::move(extra));
}

// The comment sheet; one value on its first close or submit.
rx::Observable<rx::Unit> showRatingAnswer() {
    auto view = RatingAnswerView::make();
    view->setTitleText(L10n::Swipe::howCanWeImproveYourExperience());
    ui::MessagePresenter::shared().show(ratingSheetConfig(), view);
    logAnswer("swipe_nps_detail_answer_modal_view");
    // Nothing is hidden here; that is left to the subscriber. The events are logged as the value
    // passes through, so they need a subscription, and take(1) keeps a second tap from logging
    // again.
    return rx::merge(view->closeTapSubject.map([](const rx::Unit&) {
                         logAnswer("swipe_nps_detail_answer_close_tap");
                         return rx::Unit{};
                     }),
                     view->submitTapSubject.map([](const std::string& comment) {
                         logAnswer("swipe_nps_detail_answer_submit_tap", {{"answer", comment}});
                         return rx::Unit{};
                     }))
        .take(1);
}

}  // namespace

// Runs synchronously: a replayed list arrives during subscribe(), and dispose() ends the
// subscription before the function returns, so the handler cannot write to the local variable
// afterwards.
std::optional<bool> SwipeRatingPrompt::anyMonthSwiped() {
    std::optional<bool> swiped;
    const auto& fetcher = AssetsFacade::shared()->allKindOfImagesFetcher();
    if (!fetcher) return swiped;
    // The replayed list, if one was published; none leaves the answer open.
    fetcher->dataSourceSubject()
        .take(1)
        .subscribe([&swiped](const std::vector<FlatAllKindOfImagesFetcher::Month>& months) {
            // Null months are skipped. An empty list gives false rather than none, because a list
            // was published and holds nothing swiped. One discarded photo is enough: 0 + 1 >= 1.
            swiped = std::any_of(months.begin(), months.end(), [](const auto& month) {
                return month && month->likedAssetsIds.size() + month->dislikedAssetsIds.size() >= 1;
            });
        })
        .dispose();
    return swiped;
}

// Returned by reference, so assigning to the result replaces the check for later calls.
SwipeRatingPrompt::SwipedPhotosCheck& SwipeRatingPrompt::swipedPhotosCheck() {
    static SwipedPhotosCheck check = anyMonthSwiped;
    return check;
}

void SwipeRatingPrompt::install() { ViewController::swipeRatingPresenter() = &SwipeRatingPrompt::showIfNeeded; }

void SwipeRatingPrompt::showIfNeeded(const std::shared_ptr<ViewController>& controller) {
    auto storage = DependencyContainer::shared().storage();
    if (!controller || !controller->shouldShowSwipeNPS || storage->isSwipeRatingModalShown()) return;
    // An empty check function gives none, just like a month list that is not there yet.
    const auto swiped = swipedPhotosCheck() ? swipedPhotosCheck()() : std::nullopt;
    // False and none both leave before the flag is set, so the next visit tests again.
    if (!swiped || !*swiped || storage->isSwipeRatingModalShown()) return;
    // Offered once whatever the user does next.
    storage->setIsSwipeRatingModalShown(true);
    auto sheet = SwipeRatingNumbersView::make();
    ui::MessagePresenter::shared().show(ratingSheetConfig(), sheet);
    logRating("swipe_nps_modal_view");
    // Logs each tap on a number, including changes of mind: 2 and then 4 gives two events, while
    // submitting afterwards reports only 4.
    sheet->rateSubject.subscribe([](int rating) { logRating("swipe_nps_rating_tap", {{"rating", rating}}); })
        .disposed(controller->disposeBag);

    // Closing becomes 0, which lies outside the ratings 1 to 5 and so matches neither branch
    // below. Submitting carries the last tapped number, and take(1) lets only the first of the two
    // count.
    auto ratings = rx::merge(sheet->closeTapSubject.map([](const rx::Unit&) {
                                 logRating("swipe_nps_close_tap");
                                 return 0;
                             }),
                             sheet->submitTapSubject.withLatestFrom(sheet->rateSubject.asObservable())
                                 .map([](int rating) {
                                     logRating("swipe_nps_submit_tap", {{"rating", rating}});
                                     return rating;
                                 }))
                       .take(1);
    // The subscription is stored in the controller's own bag, so a strong capture would keep the
    // controller alive.
    std::weak_ptr<ViewController> weak = controller;
    ratings
        .subscribe([weak](int rating) {
            // Comes before the controller check, so the sheet is taken down even when the
            // controller has gone.
            ui::MessagePresenter::shared().hideAll();
            auto self = weak.lock();
            if (!self) return;
            // 4 and 5 go straight to the toast; 1, 2 and 3 ask for a comment first.
            if (rating > 3) {
                self->showThanksToast();
            } else if (rating >= 1) {
                showRatingAnswer()
                    .subscribe([weak](const rx::Unit&) {
                        ui::MessagePresenter::shared().hideAll();
                        if (auto shown = weak.lock()) shown->showThanksToast();
                    })
                    .disposed(self->disposeBag);
            }
        })
        .disposed(controller->disposeBag);
}

}  // namespace vevizor
