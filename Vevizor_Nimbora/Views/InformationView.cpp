/*
 * Shows a picture or animation with texts and an optional button in one centred column. The
 * constructor sets styles and priorities, setupView() builds the column, and configure() copies
 * content into the existing views. It can be called repeatedly, but optional parts change only
 * when the content supplies them.
 */
#include "Vevizor_Nimbora/Views/InformationView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {
void styleText(ui::Label& label, const ui::Color& colour) {
    styling::centred(label, colour);
    label.setNumberOfLines(0);
    label.setContentCompressionResistancePriority(752, ui::LayoutAxis::horizontal);
    label.setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
}
}  // namespace

InformationView::InformationView(const foundation::CGRect& frame)
    : BaseDisposableView(frame),
      button(makeView<AccentButton>(" ", ColorAssets::white().color(), ColorAssets::lightishBlueTwo().color(),
                                    ColorAssets::purpleishBlue().color())) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageContainer->loopMode = ui::LoopMode::loop();
    imageContainer->contentMode = ui::ContentMode::scaleAspectFit;
    imageContainer->backgroundBehavior = ui::BackgroundBehavior::pauseAndRestore;
    // Below the 752 given to the texts and the button, so the animation shrinks first when space
    // is short.
    imageContainer->setContentCompressionResistancePriority(749, ui::LayoutAxis::horizontal);
    imageContainer->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    styleText(*title, ColorAssets::white().color());
    styleText(*detail, ColorAssets::dusk().color());
    button->setHidden(true);
    button->setContentCompressionResistancePriority(752, ui::LayoutAxis::horizontal);
    button->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
}

void InformationView::setupView() {
    setBackgroundColor(ColorAssets::dark().color());
    auto stack = VerticalStack::make({imageContainer, imageView, title, detail, button});
    stack->setSpacing(24);
    // From top to bottom the gaps are 0, 24, 16 and 24, since a custom spacing applies after the
    // named view.
    stack->setCustomSpacing(0, imageContainer);
    stack->setCustomSpacing(16, title);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) {
        // The column takes its size from its content, and the limits below only cap it. In a view
        // 600 tall the bottom may reach 584, and centring then keeps the top at 16 or lower.
        make.center.equalToSuperview();
        make.top.greaterThanOrEqualToSuperview();
        make.left.greaterThanOrEqualToSuperview().offset(16);
        make.bottom.lessThanOrEqualToSuperview().offset(-16);
        make.right.lessThanOrEqualToSuperview().offset(-16);
    });
}

void InformationView::configure(const InformationViewPresentable& content) {
    // A name takes precedence: image() is asked only when there is none.
    if (auto name = content.imageName())
        imageView->setImage(ui::Image::named(*name));
    else if (auto picture = content.image())
        imageView->setImage(picture);
    if (auto colour = content.titleColor()) title->setTextColor(*colour);
    // Unlike the colour above, both texts are assigned on every call, even when the content has
    // none.
    title->setText(content.title());
    detail->setText(content.subTitle());
    if (auto name = content.animationName()) {
        imageContainer->setAnimation(ui::VectorAnimation::named(*name));
        imageContainer->loopMode = ui::LoopMode::loop();
        imageContainer->play();
    }
    if (auto caption = content.buttonTitle()) {
        button->setTitle(*caption);
        button->setHidden(false);
    }
    if (auto observer = content.buttonTapObserver()) {
        // The closure owns a copy of the observer, so the content object need not outlive this
        // call. Only taps are forwarded, not the end of the button's stream. Configuring twice
        // with observers adds two subscriptions to the bag, and one tap then reaches both.
        ui::reactive::tap(button).subscribe([observer = *observer](const rx::Unit& tap) { observer.onNext(tap); }).disposed(disposeBag);
    }
}

}  // namespace vevizor
