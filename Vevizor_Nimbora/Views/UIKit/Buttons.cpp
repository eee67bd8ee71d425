/*
 * Builds the button family in two steps: constructors mostly store what they are given, and
 * setupView() applies it. Overrides in the BaseButton line call their base first, so their own
 * fonts and colours replace the inherited ones. Gradient buttons also redraw on layout, because
 * the gradient layer copies the button's size and outline. StackButton is a plain view that
 * reports taps through a subject, and RightSelectionButton skips setupView() and is laid out by
 * its factory.
 */
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

#include <limits>

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/DeviceFormatters.hpp"
#include "Vevizor_Nimbora/Extensions/Model.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

namespace {

ui::Font font(CustomFont::FontType type, CustomFont::StandardSize size) {
    return CustomFont{type, CustomFont::FontSize::standard(size)}.font();
}

// Top, left, bottom, right: 10 points above and below the title, 24 at its sides.
constexpr ui::EdgeInsets actionInsets{10, 24, 10, 24};
constexpr double disabledAlpha = 0.25;

}  // namespace

TitleButton::TitleButton(std::string title, ui::Color titleColor)
    : initialTitle_(std::move(title)), initialColor_(std::move(titleColor)) {}

void TitleButton::setupView() {
    BaseButton::setupView();
    setTitleColor(UIColor::named("lightishBlue"), ui::stateDisabled);
    setBackgroundColor(ui::Color::clear());
    // Hugging of 249 is one below the customary 250, so when a row has width to spare this button
    // stretches before its neighbours. The other wide buttons here use the same value.
    setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
    setTitle(initialTitle_, ui::stateNormal);
    setTitleColor(initialColor_, ui::stateNormal);
}

// Both colours start out set, so a subclass or screen gets a gradient unless it clears or replaces
// them.
GradientedButton::GradientedButton(const foundation::CGRect& frame)
    : BaseButton(frame),
      gradientLayer(ui::GradientLayer::make()),
      top_(UIColor::named("lightishBlueTwo")),
      bottom_(UIColor::named("purpleishBlue")) {}

// Takes effect at once. startPoint and endPoint are plain fields instead: a change to them shows
// at the next layout or colour change.
void GradientedButton::setTopGradientColor(std::optional<ui::Color> color) {
    top_ = std::move(color);
    applyGradient(top_, bottom_, startPoint, endPoint);
}

void GradientedButton::setBottomGradientColor(std::optional<ui::Color> color) {
    bottom_ = std::move(color);
    applyGradient(top_, bottom_, startPoint, endPoint);
}

// Can run again and again on the same layer, since each run overwrites the frame, colours and
// outline. With the default points (0,0) and (1,0) the gradient runs sideways, so the "top" colour
// is at the left edge and the "bottom" one at the right.
void GradientedButton::applyGradient(std::optional<ui::Color> top, std::optional<ui::Color> bottom,
                                     foundation::CGPoint start, foundation::CGPoint end) {
    // One missing colour is enough to take the gradient away.
    if (!top || !bottom) {
        gradientLayer->removeFromSuperlayer();
        return;
    }
    gradientLayer->setFrame(bounds());
    gradientLayer->colors = {*top, *bottom};
    // Border and corners are copied from the button's layer, so they must be set there; values set
    // on gradientLayer itself are overwritten.
    gradientLayer->borderColor = layer()->borderColor;
    gradientLayer->borderWidth = layer()->borderWidth;
    gradientLayer->setCornerRadius(layer()->cornerRadius());
    gradientLayer->startPoint = start;
    gradientLayer->endPoint = end;
    gradientLayer->locations = {0, 1};
    // Taken out and put back at index 0, so it ends up beneath the title and whatever sublayers
    // were added since the last run.
    gradientLayer->removeFromSuperlayer();
    layer()->insertSublayer(gradientLayer, 0);
}

// Clears the stored colours rather than just detaching the layer; otherwise the next
// layoutSubviews() would put the gradient back.
void GradientedButton::removeGradient() {
    setTopGradientColor(std::nullopt);
    setBottomGradientColor(std::nullopt);
}

void GradientedButton::layoutSubviews() {
    BaseButton::layoutSubviews();
    // A sublayer does not follow its parent's size, so the gradient's frame is renewed at each
    // layout pass.
    applyGradient(top_, bottom_, startPoint, endPoint);
}

void GradientedButton::setEnabled(bool enabled) {
    BaseButton::setEnabled(enabled);
    setAlpha(enabled ? 1.0 : disabledAlpha);
}

ActiveButton::ActiveButton() = default;

void ActiveButton::setupView() {
    GradientedButton::setupView();
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    setTitleColor(UIColor::named("white"), ui::stateNormal);
    // The base constructor has set two default colours; left in place, their gradient would cover
    // the flat background set next.
    removeGradient();
    setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
    contentEdgeInsets = actionInsets;
    setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
    isAccessibilityElement = true;
    accessibilityIdentifier = "activeButton";
}

InactiveButton::InactiveButton() = default;

void InactiveButton::setupView() {
    BaseButton::setupView();
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    setTitleColor(UIColor::named("lightBlueGrey"), ui::stateNormal);
    setBackgroundColor(UIColor::themed("buttonBackgroundSecondary"));
    contentEdgeInsets = actionInsets;
    setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
}

// Title and colours are only kept here and reach the button in setupView(), after the base set-up.
AccentButton::AccentButton(std::string title, ui::Color titleColor, std::optional<ui::Color> topGradientColor,
                           std::optional<ui::Color> bottomGradientColor, std::optional<double> cornerRadius)
    : cornerRadius(cornerRadius),
      initialTitle_(std::move(title)),
      initialColor_(std::move(titleColor)),
      initialTop_(std::move(topGradientColor)),
      initialBottom_(std::move(bottomGradientColor)) {}

void AccentButton::setupView() {
    GradientedButton::setupView();
    // The iPhone SE gets the h4 size and other models h2. A long title may then shrink to 0.7 of
    // that size before it is cut off.
    const bool small = UIDevice::model() == Model::iPhoneSE;
    titleLabel()->setFont(font(CustomFont::FontType::systemMedium(),
                               small ? CustomFont::StandardSize::h4 : CustomFont::StandardSize::h2));
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
    titleLabel()->minimumScaleFactor = 0.7;
    contentEdgeInsets = {14, 0, 14, 0};
    setClipsToBounds(true);
    setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
    accessibilityIdentifier = "AccentButton";
    setTitle(initialTitle_, ui::stateNormal);
    setTitleColor(initialColor_, ui::stateNormal);
    // Replaces the base's default colours one at a time, each call redrawing the gradient. Passing
    // nullopt for either colour leaves the button without a gradient.
    setTopGradientColor(initialTop_);
    setBottomGradientColor(initialBottom_);
}

// The radius is worked out after the base layout from the current height: 52 points give 26, a
// full pill, while a given cornerRadius of 12 stays 12 at any height.
void AccentButton::layoutSubviews() {
    GradientedButton::layoutSubviews();
    // The base layout has just copied the layer's previous radius to the gradient; this clipping
    // cuts the gradient to the radius set on the next line.
    layer()->masksToBounds = true;
    layer()->setCornerRadius(cornerRadius.value_or(frame().height() / 2));
}

std::shared_ptr<AccentButton> makeGradientAccentButton(const std::string& title, std::optional<double> cornerRadius) {
    return makeView<AccentButton>(title, UIColor::named("white"), UIColor::named("lightishBlueTwo"),
                                  UIColor::named("purpleishBlue"), cornerRadius);
}

RoundedButton::RoundedButton(const foundation::CGRect& frame) : BaseButton(frame) {}

void RoundedButton::setupView() {
    BaseButton::setupView();
    contentEdgeInsets = ui::EdgeInsets::all(16);
    setClipsToBounds(true);
    // A starting value: layoutSubviews() replaces it with half the height, so a 40-point button
    // ends with a radius of 20.
    layer()->setCornerRadius(cornerRadius);
    setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
    addPressEffect();
}

void RoundedButton::layoutSubviews() {
    BaseButton::layoutSubviews();
    layer()->setCornerRadius(frame().height() / 2);
}

ImageButton::ImageButton(std::shared_ptr<ui::Image> image) : image(std::move(image)) {}

void ImageButton::setupView() {
    BaseButton::setupView();
    // The image is read at set-up; assigning the field later does not change the picture shown.
    setImage(image, ui::stateNormal);
    imageView()->contentMode = ui::ContentMode::scaleAspectFit;
    contentEdgeInsets = ui::EdgeInsets::zero();
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        // Required hugging stops layout from stretching the button beyond its image, and 751 lets
        // it resist shrinking slightly more than views at the customary 750.
        setContentHuggingPriority(1000, axis);
        setContentCompressionResistancePriority(751, axis);
    }
}

PercentButton::PercentButton(Percent percent) : percent(percent) {}

void PercentButton::setupView() {
    BaseButton::setupView();
    // percentString() is given a fraction, so a saved share of 85 goes in as 0.85.
    setTitle(percentString(savedShare(percent) / 100), ui::stateNormal);
    setTitleColor(UIColor::named("white"), ui::stateNormal);
    setBackgroundColor(UIColor::named("darkTwo"));
    titleLabel()->setFont(font(CustomFont::FontType::systemMedium(), CustomFont::StandardSize::h3));
    setClipsToBounds(true);
}

CrossButton::CrossButton(const foundation::CGRect& frame) : BaseButton(frame) {}

void CrossButton::setupView() {
    BaseButton::setupView();
    setImage(UIImage::named("icon24PxClose"), ui::stateNormal);
    contentEdgeInsets = ui::EdgeInsets::all(10);
    // Required, so a crowded layout cannot flatten the cross; its height is the image plus 10
    // points above and below.
    setContentCompressionResistancePriority(1000, ui::LayoutAxis::vertical);
    isAccessibilityElement = true;
    accessibilityIdentifier = "CrossButton";
}

RectButton::RectButton(ui::Color background, ui::Color titleColor)
    : background(std::move(background)), titleColor(std::move(titleColor)) {}

void RectButton::setupView() {
    BaseButton::setupView();
    setTitleColor(titleColor, ui::stateNormal);
    setTitleColor(UIColor::named("dusk"), ui::stateDisabled);
    setBackgroundColor(background);
    setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
}

void RectButton::setEnabled(bool enabled) {
    BaseButton::setEnabled(enabled);
    setBackgroundColor(enabled ? UIColor::named("lightishBlue") : ui::Color(0.667, 0.667, 0.667));
}

// Must be called again whenever the state changes, as toggle() does; the spoken value is a text
// set here and does not follow the box by itself.
void setCheckBoxAccessibility(ui::View& box, bool checked) {
    box.accessibilityLabel = "Select";
    box.accessibilityValue = checked ? "selected" : "not selected";
}

// The base is initialised first and has to copy uncheckedImage: moving it there would leave the
// member of that name null, and unticking would show no picture.
CheckBoxButton::CheckBoxButton(std::shared_ptr<ui::Image> checkedImage, std::shared_ptr<ui::Image> uncheckedImage)
    : ImageButton(uncheckedImage), checkedImage(std::move(checkedImage)), uncheckedImage(std::move(uncheckedImage)) {
    setCheckBoxAccessibility(*this, false);
}

void CheckBoxButton::setupView() {
    ImageButton::setupView();
    std::weak_ptr<CheckBoxButton> weak = weakAs<CheckBoxButton>();
    addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->toggle(); }, ui::touchUpInside);
}

// Flips the state and brings picture and spoken value into line before publishing. Subscribers
// receive the old value but find the new one in isChecked: the first toggle sends false while
// isChecked is already true. A call from code publishes just as a tap does.
void CheckBoxButton::toggle() {
    const bool before = isChecked;
    isChecked = !isChecked;
    setImage(isChecked ? checkedImage : uncheckedImage, ui::stateNormal);
    setCheckBoxAccessibility(*this, isChecked);
    checkBoxSelectedSubject.onNext(before);
}

// In the body, `props` names the parameter that has been moved from, not the member. Whatever
// depends on the props is therefore applied in setupView().
StackButton::StackButton(Props props)
    : props(std::move(props)),
      contentView(ui::View::make()),
      titleStackView(ui::StackView::make()),
      firstIconView(ui::ImageView::make()),
      lastIconView(ui::ImageView::make()),
      titleLabel(ui::Label::make()) {
    titleStackView->setSpacing(4);
    titleStackView->setDistribution(ui::StackDistribution::equalSpacing);
    titleStackView->setAlignment(ui::StackAlignment::center);
    firstIconView->contentMode = ui::ContentMode::scaleAspectFit;
    lastIconView->contentMode = ui::ContentMode::scaleAspectFit;
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->minimumScaleFactor = 0.4;
    titleLabel->setContentHuggingPriority(250, ui::LayoutAxis::horizontal);
}

void StackButton::setupView() {
    addSubview(contentView);
    contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(contentView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    contentView->addSubview(titleStackView);
    ui::layout(titleStackView).make([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(props.edgeInsets.top);
        make.left.equalToSuperview().offset(props.edgeInsets.left);
        // Offsets grow downwards and to the right, so the bottom and right insets are negated to
        // move those edges inwards: a right inset of 12 becomes -12.
        make.bottom.equalToSuperview().offset(-props.edgeInsets.bottom);
        make.right.equalToSuperview().offset(-props.edgeInsets.right);
    });
    for (const auto& view : {std::static_pointer_cast<ui::View>(firstIconView), std::static_pointer_cast<ui::View>(titleLabel),
                             std::static_pointer_cast<ui::View>(lastIconView)})
        titleStackView->addArrangedSubview(view);
    // Just below required: a hidden icon folds away in the stack instead of fighting its size.
    for (const auto& icon : {firstIconView, lastIconView})
        ui::layout(icon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}).priority(999); });

    contentView->setBackgroundColor(props.backgroundColor);
    firstIconView->setHidden(!props.firstImage);
    // The leading icon keeps its own colours unless isTintedFirstImage is set; the trailing one is
    // always tinted.
    if (props.firstImage)
        firstIconView->setImage(props.isTintedFirstImage ? props.firstImage->withTintColor(props.tintColor) : props.firstImage);
    lastIconView->setHidden(!props.lastImage);
    if (props.lastImage) lastIconView->setImage(props.lastImage->withTintColor(props.tintColor));
    titleLabel->setText(props.title);
    titleLabel->setFont(props.font);
    titleLabel->setTextColor(props.tintColor);

    // This is a view and not a control, so taps come from a recognizer. The binding sits in the
    // view's dispose bag and ends with it.
    auto recognizer = ui::TapGestureRecognizer::make();
    addGestureRecognizer(recognizer);
    ui::reactive::event(recognizer).map([](const auto&) { return rx::Unit{}; }).bind(tapSubject).disposed(disposeBag);
}

void StackButton::layoutSubviews() {
    BaseDisposableView::layoutSubviews();
    contentView->layer()->setCornerRadius(props.cornerRadius);
}

RightSelectionButton::RightSelectionButton(const std::string& title, std::shared_ptr<ui::Image> selectedImage,
                                           std::shared_ptr<ui::Image> deselectedImage)
    : ui::Button(ui::ButtonType::custom),
      selectedImage(std::move(selectedImage)),
      deselectedImage(std::move(deselectedImage)),
      content(ui::View::make()),
      leftTitleLabel(ui::Label::make()),
      checkBoxImageView(ui::ImageView::make(
          UIImage::named("icon24PxCheckboxDefault")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal))) {
    // The content view covers the whole row; with interaction off, touches pass through it to the
    // button underneath.
    content->setUserInteractionEnabled(false);
    leftTitleLabel->setTextColor(UIColor::named("white"));
    leftTitleLabel->setNumberOfLines(0);
    leftTitleLabel->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    // `this->` is needed because the parameter of the same name was moved from and is empty by
    // now.
    checkBoxImageView->setImage(this->deselectedImage);
    leftTitleLabel->setText(title);
}

// layout() is private and the constructor does not call it, so a row created without make() would
// have no visible content.
std::shared_ptr<RightSelectionButton> RightSelectionButton::make(const std::string& title,
                                                                 std::shared_ptr<ui::Image> selectedImage,
                                                                 std::shared_ptr<ui::Image> deselectedImage) {
    auto button = std::make_shared<RightSelectionButton>(title, std::move(selectedImage), std::move(deselectedImage));
    button->layout();
    return button;
}

std::string RightSelectionButton::outlineText() const { return leftTitleLabel->text().value_or(""); }

void RightSelectionButton::layout() {
    addSubview(content);
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(content).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    content->addSubview(checkBoxImageView);
    content->addSubview(leftTitleLabel);
    checkBoxImageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    leftTitleLabel->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(checkBoxImageView).make([](ui::ConstraintMaker& make) {
        make.size.equalTo(foundation::CGSize{24, 24});
        make.centerY.equalToSuperview();
        make.right.equalToSuperview().offset(-16);
    });
    // The text sets the row's height: with no line limit it wraps, and the row is its height plus
    // 36. In a 320-point row it gets 320 - 16 - 16 - 24 - 16 = 248 points of width.
    ui::layout(leftTitleLabel).make([&](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().offset(16);
        make.top.equalToSuperview().offset(18);
        make.bottom.equalToSuperview().offset(-18);
        make.right.equalTo(checkBoxImageView->leftAnchor()).offset(-16);
    });
}

// Returns the animation unattached; the caller adds it to a layer. Each direction takes 0.6 s, so
// a full beat lasts 1.2 s.
std::shared_ptr<ui::BasicAnimation> pulse(double toScale) {
    auto animation = ui::BasicAnimation::make("transform.scale");
    animation->fromValue = 1.0;
    animation->toValue = toScale;
    animation->duration = 0.6;
    animation->autoreverses = true;
    // The largest float stands in for endless repetition.
    animation->repeatCount = std::numeric_limits<float>::max();
    // Keeps the animation on its layer even when it counts as finished, so the caller has to
    // remove it to end the pulse.
    animation->isRemovedOnCompletion = false;
    return animation;
}

}  // namespace vevizor
