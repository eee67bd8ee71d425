#include "Vevizor_Nimbora/Views/InformationView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/StackView.hpp"
#include "Platform/UI/VectorAnimation.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {
ui::Font systemFont(CustomFont::StandardSize size) { return styling::font(CustomFont::FontType::system(), size); }

void styleText(ui::Label& label, const ui::Font& font, const ui::Color& colour) {
    styling::centredText(label, font, colour);
    label.setNumberOfLines(0);
    label.setContentCompressionResistancePriority(752, ui::LayoutAxis::horizontal);
    label.setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
}
}  // namespace

InformationView::InformationView(const foundation::CGRect& frame) : BaseDisposableView(frame) {
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageContainer->loopMode = ui::LoopMode::loop();
    imageContainer->contentMode = ui::ContentMode::scaleAspectFit;
    imageContainer->backgroundBehavior = ui::BackgroundBehavior::pauseAndRestore;
    imageContainer->setContentCompressionResistancePriority(749, ui::LayoutAxis::horizontal);
    imageContainer->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    styleText(*title, systemFont(CustomFont::StandardSize::h3), ColorAssets::white().color());
    styleText(*detail, systemFont(CustomFont::StandardSize::h5), ColorAssets::dusk().color());
    button->setTitle(" ");
    button->setTitleColor(ColorAssets::white().color());
    buttonGradient->colors = {ColorAssets::lightishBlueTwo().color(), ColorAssets::purpleishBlue().color()};
    buttonGradient->startPoint = {0.5, 0};
    buttonGradient->endPoint = {0.5, 1};
    button->layer()->insertSublayer(buttonGradient, 0);
    button->setHidden(true);
    button->setContentCompressionResistancePriority(752, ui::LayoutAxis::horizontal);
    button->setContentCompressionResistancePriority(752, ui::LayoutAxis::vertical);
}

void InformationView::setupView() {
    setBackgroundColor(ColorAssets::dark().color());
    auto stack = styling::verticalStack({imageContainer, imageView, title, detail, button});
    stack->setSpacing(24);
    stack->setCustomSpacing(0, imageContainer);
    stack->setCustomSpacing(16, title);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        make.top.greaterThanOrEqualToSuperview();
        make.left.greaterThanOrEqualToSuperview().offset(16);
        make.bottom.lessThanOrEqualToSuperview().offset(-16);
        make.right.lessThanOrEqualToSuperview().offset(-16);
    });
}

void InformationView::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    buttonGradient->setFrame(button->bounds());
}

void InformationView::configure(const InformationViewPresentable& content) {
    if (auto name = content.imageName())
        imageView->setImage(ui::Image::named(*name));
    else if (auto picture = content.image())
        imageView->setImage(picture);
    if (auto colour = content.titleColor()) title->setTextColor(*colour);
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
        ui::reactive::tap(button).subscribe([observer = *observer](const rx::Unit& tap) { observer.onNext(tap); }).disposed(disposeBag);
    }
}

}  // namespace vevizor
