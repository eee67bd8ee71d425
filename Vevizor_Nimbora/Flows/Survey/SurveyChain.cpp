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
    // The chain's later steps keep their subscriptions in the same bag, which outlives this call.
    auto* bag = &disposeBag;
    auto answer = [owner, source, bag](bool like) {
        return [owner, source, bag, like](const rx::Unit&) {
            if (owner.expired()) return;
            DependencyContainer::shared().storage()->setIsUserEnjoyVezozAdurudir(like);
            logAnalyticsEvent(FeaturesSurveyEvent::likeDislikeTap(like ? "like" : "dislike", source));
            ui::MessagePresenter::shared().hideAll();
            showSurvey(!like, source, *bag, owner);
        };
    };
    view->likeSubject.subscribe(answer(true)).disposed(disposeBag);
    view->dislikeSubject.subscribe(answer(false)).disposed(disposeBag);
}

void SurveyChain::showSurvey(bool isNegative, const std::string& source, rx::DisposeBag& disposeBag,
                             const std::weak_ptr<const void>& owner) {
    auto view = SurveyView::make(isNegative);
    ui::MessagePresenter::shared().show(messageConfig(), view);
    view->skipSubject
        .subscribe([owner, source](const rx::Unit&) {
            if (owner.expired()) return;
            logAnalyticsEvent(FeaturesSurveyEvent::skipTap(source));
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
    auto* bag = &disposeBag;
    view->submitSubject
        .subscribe([owner, source, bag](const std::string& answer) {
            if (owner.expired()) return;
            logAnalyticsEvent(FeaturesSurveyEvent::submitTap(answer, source));
            ui::MessagePresenter::shared().hideAll();
            showThanks(source, *bag, owner);
        })
        .disposed(disposeBag);
}

void SurveyChain::showThanks(const std::string& source, rx::DisposeBag& disposeBag,
                             const std::weak_ptr<const void>& owner) {
    auto view = ThanksView::make();
    ui::MessagePresenter::shared().show(messageConfig(), view);
    view->closeSubject
        .subscribe([owner, source](const rx::Unit&) {
            if (owner.expired()) return;
            logAnalyticsEvent(FeaturesSurveyEvent::closeTap(source));
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
