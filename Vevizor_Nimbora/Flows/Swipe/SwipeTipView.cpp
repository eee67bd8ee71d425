/*
 * Builds a tip bubble with a triangular pointer, places it over a dimmed backdrop and fades the
 * whole in and out on a host view. Taps travel outward: the bubble merges taps on itself with
 * those on its button, the holder merges that stream with taps on its own area, and `showSwipeTip`
 * both dismisses on the holder's stream and returns its first tap. The subscriptions live in the
 * views' own dispose bags.
 */
#include "Vevizor_Nimbora/Flows/Swipe/SwipeTipView.hpp"

#include <cmath>

#include "Platform/UI/Animation.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/TriangleView.hpp"

namespace vevizor {

namespace {
// Every tap of a recogniser added to `view`, as a value.
rx::Observable<rx::Unit> tapsOn(ui::View& view) {
    auto tap = ui::TapGestureRecognizer::make();
    view.addGestureRecognizer(tap);
    return ui::reactive::event(tap).map([](const auto&) { return rx::Unit{}; });
}
}  // namespace

SwipeTipView::SwipeTipView(State tipState, const std::string& titleText)
    : holderView(ui::View::make()),
      contentStackView(VerticalStack::make()),
      titleStackView(HorizontalStack::make()),
      iconView(ui::ImageView::make(UIImage::illustrationTipsBulb())),
      titleLabel(swipeStyling::label(CustomFont::FontType::systemMedium(), 16, titleText)),
      gotItButton(swipeStyling::filledButton("swipe.tip.gotIt", L10n::Button::Title::gotit(), "buttonBackgroundPrimaryActive",
                                             CustomFont::FontType::systemBold(), 17)),
      state(tipState) {
    holderView->setBackgroundColor(UIColor::themed("backgroundListSmartAnalyzing"));
    holderView->layer()->setCornerRadius(12);
    // Clips the content to the rounded corners. The pointer is a sibling of this view, not a
    // child, so it can stick out beyond the bubble without being cut.
    holderView->setClipsToBounds(true);
    contentStackView->setSpacing(12);
    contentStackView->setDistribution(ui::StackDistribution::equalSpacing);
    contentStackView->setAlignment(ui::StackAlignment::leading);
    titleStackView->setSpacing(12);
    titleStackView->setDistribution(ui::StackDistribution::equalSpacing);
    titleStackView->setAlignment(ui::StackAlignment::top);
    iconView->contentMode = ui::ContentMode::scaleAspectFit;
    iconView->accessibilityElementsHidden = true;  // decoration beside the text
    // The bulb keeps its size; the text wraps beside it.
    iconView->setContentCompressionResistancePriority(1000, ui::LayoutAxis::horizontal);
    iconView->setContentHuggingPriority(1000, ui::LayoutAxis::horizontal);
    gotItButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
}

void SwipeTipView::setupView() {
    accessibilityIdentifier = "swipe.tip.bubble";
    // The pointer's box is black; its triangle shows the bubble's colour.
    const bool under = state == State::under;
    pointer = TriangleView::make(ui::Color::black(), under ? TriangleView::State::up : TriangleView::State::down);
    pointer->accessibilityIdentifier = "swipe.tip.pointer";
    pointer->setBackgroundColor(UIColor::themed("backgroundListSmartAnalyzing"));
    // The vertical chain runs from the tip's top through the pointer and the bubble to the tip's
    // bottom, so the content decides the tip's height. The pointer is added first because the
    // bubble's top hangs on its bottom anchor, and constrained views need a common ancestor.
    if (under) {
        addSubview(pointer);
        ui::layout(pointer).make([](ui::ConstraintMaker& make) {
            make.top.equalToSuperview();
            make.trailing.equalToSuperview().offset(-pointerInset);
            make.size.equalTo(foundation::CGSize{pointerWidth, pointerHeight});
        });
        addSubview(holderView);
        ui::layout(holderView).make([&](ui::ConstraintMaker& make) {
            make.top.equalTo(pointer->bottomAnchor());
            (make.leading + make.trailing + make.bottom).equalToSuperview();
        });
    } else {
        // The mirrored chain: bubble on top, pointer below it near the leading edge instead of the
        // trailing one. Here the pointer's bottom closes the chain, so the bubble gets no bottom
        // constraint of its own.
        addSubview(holderView);
        ui::layout(holderView).make([](ui::ConstraintMaker& make) { (make.top + make.leading + make.trailing).equalToSuperview(); });
        addSubview(pointer);
        ui::layout(pointer).make([&](ui::ConstraintMaker& make) {
            make.top.equalTo(holderView->bottomAnchor());
            make.leading.equalToSuperview().offset(pointerInset);
            make.bottom.equalToSuperview();
            make.size.equalTo(foundation::CGSize{pointerWidth, pointerHeight});
        });
    }
    holderView->addSubview(contentStackView);
    ui::layout(contentStackView).make([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(20);
        make.bottom.equalToSuperview().offset(-20);
        // Offsets are added to the superview's edge, so the right and bottom ones are negative to
        // move inwards. A bubble 358 points wide leaves 358 - 16 - 16 = 326 for the content.
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
    });
    contentStackView->addArrangedSubview(titleStackView);
    contentStackView->addArrangedSubview(gotItButton);
    titleStackView->addArrangedSubview(iconView);
    titleStackView->addArrangedSubview(titleLabel);
    ui::layout(gotItButton).make([&](ui::ConstraintMaker& make) {
        make.height.equalTo(48);
        // The stack aligns its children to the leading edge, which would leave the button at its
        // own width; this stretches it across the content.
        make.width.equalTo(contentStackView);
    });
    rx::merge(tapsOn(*this), ui::reactive::tap(gotItButton)).bind(tapSubject).disposed(disposeBag);
}

// The bubble is built from the member `props`, since `p` has been moved from by then. That needs
// `props` to be declared before `swipeTipView` in the class.
SwipeTipHolderView::SwipeTipHolderView(Props p)
    : props(std::move(p)),
      dimView(ui::View::make()),
      swipeTipView(makeView<SwipeTipView>(props.state, props.titleText)) {}

void SwipeTipHolderView::setupView() {
    accessibilityIdentifier = "swipe.tip";
    dimView->setBackgroundColor(ui::Color(0, 0, 0, 0.7));
    addSubview(dimView);
    ui::layout(dimView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    addSubview(swipeTipView);
    const double inset = props.inset;
    const bool upper = props.state == SwipeTipView::State::upper;
    ui::layout(swipeTipView).make([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        // Only one vertical edge is pinned, and the bubble's content gives the height. In a host
        // 800 points high with an inset of 100, the upper tip ends at y = 700, while the other
        // starts at y = 100 and grows downwards.
        if (upper) make.bottom.equalToSuperview().offset(-inset);
        else make.top.equalToSuperview().offset(inset);
    });
    rx::merge(tapsOn(*this), swipeTipView->tapSubject.asObservable()).bind(tapSubject).disposed(disposeBag);
}

void SwipeTipHolderView::startBobbingAnimation() {
    auto animation = ui::BasicAnimation::make("position.y");
    // A relative change, so the bobbing works wherever layout puts the bubble: 2 points one way in
    // 0.7 seconds and back in another 0.7, repeated without end.
    animation->byValue = 2.0;
    animation->duration = 0.7;
    animation->autoreverses = true;
    animation->repeatCount = INFINITY;
    animation->fillMode = ui::FillMode::both;
    animation->isRemovedOnCompletion = false;
    swipeTipView->layer()->add(animation, "position.y");
}

rx::Observable<rx::Unit> showSwipeTip(const std::shared_ptr<ui::View>& host, SwipeTipHolderView::Props props,
                                      const std::string& analyticsType, const std::shared_ptr<ui::View>& keptInFront,
                                      std::function<void()> whenGone) {
    auto tip = makeView<SwipeTipHolderView>(std::move(props));
    tip->setAlpha(0);
    host->addSubview(tip);
    ui::layout(tip).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Must come after the tip is added, or the tip would cover this view too. With null the tip
    // stays on top of everything already in the host.
    if (keptInFront) host->bringSubviewToFront(keptInFront);
    // The closures hold the tip weakly because the tap subscription sits in the tip's own dispose
    // bag; a strong reference there would keep the tip alive through itself.
    std::weak_ptr<SwipeTipHolderView> weak = tip;
    ui::View::animate(0.2, 0.2, 0, [weak] {
        if (auto view = weak.lock()) view->setAlpha(1);
    });
    tip->startBobbingAnimation();
    const AnalyticsParameters type{{"type", foundation::Value(analyticsType)}};
    logAnalyticsEvent("swipe_onboarding_screen_view", type);
    // Every tap while the tip is up counts and fades it; the screen goes on after the first.
    auto gone = std::make_shared<bool>(false);
    tip->tapSubject.subscribe([weak, type, whenGone = std::move(whenGone), gone](const rx::Unit&) {
        logAnalyticsEvent("swipe_onboarding_continue_tap", type);
        ui::View::animate(0.2, [weak] {
            if (auto view = weak.lock()) view->setAlpha(0);
        }, [weak, whenGone, gone](bool) {
            if (auto view = weak.lock()) view->removeFromSuperview();
            // Two quick taps start two fades, and each one's completion arrives here. The first
            // sets the flag and calls `whenGone`; the second finds it set and returns, so the
            // callback runs at most once. The flag is shared because each completion has its own
            // copy of the captures.
            if (*gone) return;
            *gone = true;
            if (whenGone) whenGone();
        });
    }).disposed(tip->disposeBag);
    // Emits on the first tap and completes, without waiting for the fade. Work that needs the tip
    // off the screen belongs in `whenGone`, which runs after the removal.
    return tip->tapSubject.take(1);
}

}  // namespace vevizor
