#include "Vevizor_Nimbora/Flows/Swipe/SwipeTipView.hpp"

#include <cmath>

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

SwipeTipHolderView::SwipeTipHolderView(Props p)
    : props(std::move(p)),
      dimView(ui::View::make()),
      bubble(ui::View::make()),
      titleLabel(swipeStyling::label(CustomFont::FontType::systemMedium(), 16, props.titleText)),
      gotItButton(swipeStyling::filledButton("swipe.tip.gotIt", L10n::Button::Title::gotit(), "buttonBackgroundPrimaryActive",
                                             CustomFont::FontType::systemBold(), 17)) {}

void SwipeTipHolderView::setupView() {
    accessibilityIdentifier = "swipe.tip";
    dimView->setBackgroundColor(ui::Color(0, 0, 0, 0.7));
    bubble->setBackgroundColor(UIColor::themed("backgroundListSmartAnalyzing"));
    bubble->layer()->setCornerRadius(12);
    bubble->setClipsToBounds(true);
    addSubview(dimView);
    addSubview(bubble);
    auto content = VerticalStack::make({titleLabel, gotItButton});
    content->setSpacing(12);
    bubble->addSubview(content);
    ui::layout(dimView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(content).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(20);
        make.bottom.equalToSuperview().offset(-20);
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
    });
    ui::layout(gotItButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    const double inset = props.inset;
    const bool upper = props.state == State::upper;
    ui::layout(bubble).make([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        if (upper) make.bottom.equalToSuperview().offset(-inset);
        else make.top.equalToSuperview().offset(inset);
    });
    auto tap = ui::TapGestureRecognizer::make();
    addGestureRecognizer(tap);
    rx::merge(ui::reactive::event(tap).map([](const auto&) { return rx::Unit{}; }), ui::reactive::tap(gotItButton))
        .bind(tapSubject)
        .disposed(disposeBag);
}

void SwipeTipHolderView::startBobbingAnimation() {
    auto animation = ui::BasicAnimation::make("position.y");
    animation->byValue = 2.0;
    animation->duration = 0.7;
    animation->autoreverses = true;
    animation->repeatCount = INFINITY;
    animation->fillMode = ui::FillMode::both;
    animation->isRemovedOnCompletion = false;
    bubble->layer()->add(animation, "position.y");
}

rx::Observable<rx::Unit> showSwipeTip(const std::shared_ptr<ui::View>& host, SwipeTipHolderView::Props props,
                                      const std::string& analyticsType, const std::shared_ptr<ui::View>& keptInFront) {
    auto tip = makeView<SwipeTipHolderView>(std::move(props));
    tip->setAlpha(0);
    host->addSubview(tip);
    ui::layout(tip).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    if (keptInFront) host->bringSubviewToFront(keptInFront);
    std::weak_ptr<SwipeTipHolderView> weak = tip;
    ui::View::animate(0.2, 0.2, 0, [weak] {
        if (auto view = weak.lock()) view->setAlpha(1);
    });
    tip->startBobbingAnimation();
    const AnalyticsParameters type{{"type", foundation::Value(analyticsType)}};
    logAnalyticsEvent("swipe_onboarding_screen_view", type);
    return tip->tapSubject.take(1).map([weak, type](const rx::Unit&) {
        logAnalyticsEvent("swipe_onboarding_continue_tap", type);
        ui::View::animate(0.2, [weak] {
            if (auto view = weak.lock()) view->setAlpha(0);
        }, [weak](bool) {
            if (auto view = weak.lock()) view->removeFromSuperview();
        });
        return rx::Unit{};
    });
}

}  // namespace vevizor
