/*
 * Gives buttons a common starting state and a press animation. addPressEffect() ties scaleDown()
 * and scaleUp() to touches; without that call the button does not shrink by itself.
 */
#include "Vevizor_Nimbora/Views/UIKit/BaseButton.hpp"

#include "Platform/UI/Font.hpp"

namespace vevizor {

namespace {
constexpr double pressDuration = 0.1;
constexpr double pressedScale = 0.95;
}  // namespace

BaseButton::BaseButton(const foundation::CGRect& frame) : ui::Button(ui::ButtonType::custom) {
    setFrame(frame);
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

void BaseButton::setupView() {
    titleLabel()->setFont(ui::Font::systemFont(17, ui::FontWeight::bold));
}

void BaseButton::scaleDown() {
    std::weak_ptr<BaseButton> weak = weakAs<BaseButton>();
    // User interaction stays allowed during the animation, so a quick release is still noticed
    // while the button is shrinking.
    ui::View::animate(pressDuration, 0, ui::allowUserInteraction | ui::curveEaseIn, [weak] {
        if (auto button = weak.lock()) button->setTransform(ui::AffineTransform::scale(pressedScale, pressedScale));
    });
}

void BaseButton::scaleUp() {
    std::weak_ptr<BaseButton> weak = weakAs<BaseButton>();
    ui::View::animate(pressDuration, 0, ui::allowUserInteraction | ui::curveEaseOut, [weak] {
        if (auto button = weak.lock()) button->setTransform(ui::AffineTransform::identity());
    });
}

void BaseButton::addPressEffect() {
    // The handlers are kept by the button itself, so a strong pointer here would make it own
    // itself and never be freed.
    std::weak_ptr<BaseButton> weak = weakAs<BaseButton>();
    addTarget([weak](ui::Control&) { if (auto button = weak.lock()) button->scaleDown(); }, ui::touchDown);
    addTarget([weak](ui::Control&) { if (auto button = weak.lock()) button->scaleUp(); }, ui::touchUpInside | ui::touchUpOutside);
}

}  // namespace vevizor
