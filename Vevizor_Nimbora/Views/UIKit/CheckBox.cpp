/*
 * Turns taps into state: the constructor stores the starting value, setupView() copies it into
 * isChecked and subscribes to taps, and each tap flips isChecked, redraws through updateImage()
 * and then notifies checkBoxSelectedSubject.
 */
#include "Vevizor_Nimbora/Views/UIKit/CheckBox.hpp"

#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"

namespace vevizor {

namespace {
std::shared_ptr<ui::Image> tinted(const std::shared_ptr<ui::Image>& image) {
    return image->withTintColor(UIColor::themed("textTertiary"), ui::ImageRenderingMode::alwaysOriginal);
}
}  // namespace

CheckBox::CheckBox(bool isChecked) : ImageButton(tinted(UIImage::themed("icon24PxPlanDefault"))), initialState_(isChecked) {
    setCheckBoxAccessibility(*this, isChecked);
}

void CheckBox::setupView() {
    ImageButton::setupView();
    isChecked = initialState_;
    // The subscription lives in the box's own disposeBag, so a strong capture would keep the box
    // alive.
    std::weak_ptr<CheckBox> weak = weakAs<CheckBox>();
    ui::reactive::tap(sharedAs<ui::Button>())
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            const bool before = self->isChecked;
            self->isChecked = !before;
            self->updateImage();
            // Emitted after the flip: tapping an unchecked box sends false while isChecked already
            // reads true.
            self->checkBoxSelectedSubject.onNext(before);
        })
        .disposed(disposeBag);
}

void CheckBox::updateImage() {
    setCheckBoxAccessibility(*this, isChecked);
    if (isChecked)
        setImage(UIImage::themed("icon24PxCheckboxSelected")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    else
        setImage(tinted(UIImage::named("icon24PxCheckboxDefault")));
}

}  // namespace vevizor
