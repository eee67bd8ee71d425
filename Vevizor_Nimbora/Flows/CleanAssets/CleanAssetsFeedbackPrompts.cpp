// The after-deletion prompts of CleanAssetsCoordinator: rating for users who liked the cleaning, else
// the one-time like/dislike question with its survey.
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Factories/CoordinatorFactory.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Settings/FakeRateUsModalView.hpp"
#include "Vevizor_Nimbora/Flows/Settings/StoreReview.hpp"
#include "Vevizor_Nimbora/Flows/Survey/SurveyChain.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

using ReviewModal = new_feedback_2_4_3::ReviewModal;
using EnjoyingTap = EnjoyingVevizorNimboraView::Tap;

std::string CleanAssetsCoordinator::surveySource() const {
    switch (referrer) {
    case Referrer::storage: return "smart_analyzing";
    case Referrer::photos: return "clean_photos";
    case Referrer::videos: return "videos";
    case Referrer::swipe: return "swipe";
    }
    // Reached only by a value outside the four enumerators.
    return "clean_photos";
}

rx::Observable<bool> CleanAssetsCoordinator::showFeedbackPrompts() {
    return showFeedbackPrompts(new_feedback_2_4_3::cachedValue());
}

// Only the fake and real groups use the deletionsCount threshold; every other value falls back to
// the rule based on the deletion history.
rx::Observable<bool> CleanAssetsCoordinator::showFeedbackPrompts(ReviewModal reviewModal) {
    if (reviewModal != ReviewModal::fake && reviewModal != ReviewModal::real) return showDeletionHistoryPrompts();
    // showDeletionHistoryPrompts reads and sets the same shown flag, so an offer made by either
    // path rules out the other.
    const bool mayRate = !storage->isPositiveReviewShown() && storage->isUserEnjoyVezozAdurudir();
    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    // The bound is inclusive: with "deletions_count" at 3, a count of 3 gets the card, while 2
    // goes on to the like/dislike question.
    if (mayRate && storage->deletionsCount() >= remoteConfigService->getInt("deletions_count")) {
        logAnalyticsEvent("new_feedback_modal_view",
                          {{"screen_type", reviewModal == ReviewModal::fake ? "custom_modal" : "real_modal"}});
        // Set before the card is answered, so "maybe later" uses up the offer as well.
        storage->setIsPositiveReviewShown(true);
        return showEnjoyingPrompt()
            .flatMapLatest([weak, reviewModal](EnjoyingTap tap) {
                auto self = weak.lock();
                // With the coordinator gone nothing is emitted, so a caller waiting for the value
                // takes no further step.
                if (!self) return rx::Observable<rx::Unit>::empty();
                return reviewModal == ReviewModal::fake ? self->startFakeAppStoreReview(tap)
                                                        : self->openStoreReview(tap);
            })
            .map([](const rx::Unit&) { return true; });
    }
    return askLikeDislikeOnce();
}

rx::Observable<bool> CleanAssetsCoordinator::showDeletionHistoryPrompts() {
    if (!storage->isPositiveReviewShown() && storage->isUserEnjoyVezozAdurudir()) {
        const auto history = storage->deletedHistory();
        size_t qualifying = 0;
        for (const auto& entry : history) {
            // Each entry is judged alone and sizes are not summed: with a limit of 10, entries of
            // 12, 4 and 10 give two qualifying deletions, while a single entry of 30 gives one.
            // Below two the shown flag stays unset, so a later deletion can still bring the offer.
            if (entry.assetsCount >= remoteConfigService->getInt("deleted_photo_count")) ++qualifying;
        }
        if (qualifying >= 2) {
            storage->setIsPositiveReviewShown(true);
            return startPositiveFeedback().map([](const rx::Unit&) { return true; });
        }
    }
    return askLikeDislikeOnce();
}

// The false matters to CleanAssetsDeletionSequence, which drops it and so does not pop the grid
// from under the question. When the question was shown before, true comes at once and an empty
// grid can close.
rx::Observable<bool> CleanAssetsCoordinator::askLikeDislikeOnce() {
    if (storage->isLikeDislikeSurveyViewShown()) return rx::Observable<bool>::just(true);
    showLikeDislikeSurvey();
    return rx::Observable<bool>::just(false);
}

void CleanAssetsCoordinator::showLikeDislikeSurvey() {
    SurveyChain::showLikeDislikeSurvey(surveySource(), disposeBag, weakAs<CleanAssetsCoordinator>());
}

void CleanAssetsCoordinator::showSurvey(bool isNegative) {
    SurveyChain::showSurvey(isNegative, surveySource(), disposeBag, weakAs<CleanAssetsCoordinator>());
}

void CleanAssetsCoordinator::showThanks() {
    SurveyChain::showThanks(surveySource(), disposeBag, weakAs<CleanAssetsCoordinator>());
}

// The card goes on screen when this is called, not when the result is subscribed to.
rx::Observable<EnjoyingTap> CleanAssetsCoordinator::showEnjoyingPrompt() {
    auto view = EnjoyingVevizorNimboraView::make();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::forever();
    // Together with the endless duration this leaves the two buttons as the way to close the card,
    // so the caller gets an answer to continue with.
    config.interactiveHide = false;
    config.dimMode = ui::MessageConfig::DimMode::blur(1.0, false);
    ui::MessagePresenter::shared().show(config, view);
    // Builds the mapping for one button: it logs the event, hides the card and passes the tap on,
    // so the card is already being hidden when the next screen starts. These effects run per
    // subscription, so the result is meant for a single subscriber.
    auto answer = [](EnjoyingTap tap, const char* event) {
        return [tap, event](const rx::Unit&) {
            logAnalyticsEvent(event, {{"screenName", "new_feedback_modal"}});
            ui::MessagePresenter::shared().hideAll();
            return tap;
        };
    };
    // The card goes with the first answer; later taps cannot reach it.
    return rx::merge(ui::reactive::tap(view->rateNowButton)
                         .map(answer(EnjoyingTap::rateNow, "new_feedback_write_review_tap")),
                     ui::reactive::tap(view->maybeLaterButton)
                         .map(answer(EnjoyingTap::maybeLater, "new_feedback_close_tap")))
        .take(1);
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::startPositiveFeedback() {
    return coordinate(std::make_shared<PositiveFeedbackCoordinator>(router, std::make_shared<CoordinatorFactory>()));
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::startFakeAppStoreReview(EnjoyingTap after) {
    // Declining still emits one value, which lets the chain in showFeedbackPrompts finish with
    // true.
    if (after != EnjoyingTap::rateNow) return rx::Observable<rx::Unit>::just({});
    return coordinate(std::make_shared<FakeAppStoreReviewCoordinator>(router, std::make_shared<CoordinatorFactory>()));
}

// Emits at once for either answer and does not wait for the user to come back from the store.
rx::Observable<rx::Unit> CleanAssetsCoordinator::openStoreReview(EnjoyingTap after) {
    if (after == EnjoyingTap::rateNow) openAppStoreWriteReview();
    return rx::Observable<rx::Unit>::just({});
}

void CleanAssetsCoordinator::bindReviewRequest(const rx::Observable<bool>& showReviewModel) {
    // The subscription lives in this coordinator's own bag, so a strong capture would keep the
    // coordinator alive through itself.
    std::weak_ptr<CleanAssetsCoordinator> weak = weakAs<CleanAssetsCoordinator>();
    showReviewModel
        .flatMap([weak](bool showModal) {
            auto self = weak.lock();
            if (!self) return rx::Observable<rx::Unit>::empty();
            if (!showModal) {
                requestReviewInActiveScene();
                // The system prompt reports no answer here; staying empty keeps the subscriber
                // below from marking the rate-us card as answered.
                return rx::Observable<rx::Unit>::empty();
            }
            if (self->storage->isFakeRateUsModalShown()) return rx::Observable<rx::Unit>::empty();
            // The first tap ends this card's stream, so one card is handled once.
            return self->showFakeRateUsModal().take(1);
        })
        .subscribe([weak](const rx::Unit&) {
            // Marked on an answer, Submit or Cancel alike, and not on showing: a card closed
            // without a button may appear again at the next request.
            if (auto self = weak.lock()) self->storage->setIsFakeRateUsModalShown(true);
            // The card's buttons do not hide it themselves, as showFakeRateUsModal only reports
            // their taps.
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
}

rx::Observable<rx::Unit> CleanAssetsCoordinator::showFakeRateUsModal() {
    auto view = FakeRateUsModalView::make();
    view->bindAnalytics();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    // Unlike the enjoying prompt, this card can be closed without a button, and the returned
    // stream then emits nothing.
    config.interactiveHide = true;
    ui::MessagePresenter::shared().show(config, view);
    // Both buttons give the same plain value, so the caller cannot tell Submit from Cancel, and
    // limiting it to one tap is left to the caller.
    return rx::merge(ui::reactive::tap(view->submitButton), ui::reactive::tap(view->cancelButton));
}

}  // namespace vevizor
