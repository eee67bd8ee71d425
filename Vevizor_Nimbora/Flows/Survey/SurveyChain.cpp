#include "Vevizor_Nimbora/Flows/Survey/SurveyChain.hpp"

#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Survey/LikeDislikeView.hpp"
#include "Vevizor_Nimbora/Flows/Survey/SurveyView.hpp"
#include "Vevizor_Nimbora/Flows/Survey/ThanksView.hpp"
#include "Vevizor_Nimbora/Services/Analytic/FeaturesSurveyEvent.hpp"
#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

ui::MessageConfig SurveyChain::messageConfig() {
    auto config = MessageViewFactory::config(AlertType::bottom);
    config.interactiveHide = false;
    return config;
}

void SurveyChain::showLikeDislikeSurvey(const std::string& source, rx::DisposeBag& disposeBag,
                                        const std::weak_ptr<const void>& owner) {
    auto view = LikeDislikeView::make();
    ui::MessagePresenter::shared().show(messageConfig(), view);
    DependencyContainer::shared().storage()->setIsLikeDislikeSurveyViewShown(true);
    logAnalyticsEvent(FeaturesSurveyEvent::view(source));
    // Each card keeps its own taps, so it can be answered (and goes) after its flow has ended; the
    // next card is shown only while the flow's owner, and with it `disposeBag`, lives.
    auto* bag = &disposeBag;
    auto answer = [owner, source, bag](bool like) {
        return [owner, source, bag, like](const rx::Unit&) {
            // A card whose flow has ended still goes when answered, so it never blocks the screen.
            if (owner.expired()) return ui::MessagePresenter::shared().hideAll();
            DependencyContainer::shared().storage()->setIsUserEnjoyVezozAdurudir(like);
            logAnalyticsEvent(FeaturesSurveyEvent::likeDislikeTap(like ? "like" : "dislike", source));
            ui::MessagePresenter::shared().hideAll();
            showSurvey(!like, source, *bag, owner);
        };
    };
    view->likeSubject.subscribe(answer(true)).disposed(view->disposeBag);
    view->dislikeSubject.subscribe(answer(false)).disposed(view->disposeBag);
}

void SurveyChain::showSurvey(bool isNegative, const std::string& source, rx::DisposeBag& disposeBag,
                             const std::weak_ptr<const void>& owner) {
    auto view = SurveyView::make(isNegative);
    ui::MessagePresenter::shared().show(messageConfig(), view);
    view->skipSubject
        .subscribe([owner, source](const rx::Unit&) {
            // A card whose flow has ended still goes when answered, so it never blocks the screen.
            if (owner.expired()) return ui::MessagePresenter::shared().hideAll();
            logAnalyticsEvent(FeaturesSurveyEvent::skipTap(source));
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(view->disposeBag);
    auto* bag = &disposeBag;
    view->submitSubject
        .subscribe([owner, source, bag](const std::string& answer) {
            // A card whose flow has ended still goes when answered, so it never blocks the screen.
            if (owner.expired()) return ui::MessagePresenter::shared().hideAll();
            logAnalyticsEvent(FeaturesSurveyEvent::submitTap(answer, source));
            ui::MessagePresenter::shared().hideAll();
            showThanks(source, *bag, owner);
        })
        .disposed(view->disposeBag);
}

void SurveyChain::showThanks(const std::string& source, rx::DisposeBag&,
                             const std::weak_ptr<const void>& owner) {
    auto view = ThanksView::make();
    ui::MessagePresenter::shared().show(messageConfig(), view);
    view->closeSubject
        .subscribe([owner, source](const rx::Unit&) {
            // A card whose flow has ended still goes when answered, so it never blocks the screen.
            if (owner.expired()) return ui::MessagePresenter::shared().hideAll();
            logAnalyticsEvent(FeaturesSurveyEvent::closeTap(source));
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(view->disposeBag);
}

}  // namespace vevizor
