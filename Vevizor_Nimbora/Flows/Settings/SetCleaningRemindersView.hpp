#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace vevizor {

class BoldLabel;
class MediumLabel;

// The card that offers cleaning reminders: an illustration, a title, a line of why, and "No, thanks"
// beside "Set". The caller binds the buttons and hides the card.
class SetCleaningRemindersView final : public BaseDisposableView {
public:
    static std::shared_ptr<SetCleaningRemindersView> make();
    SetCleaningRemindersView();

    const std::shared_ptr<ui::Button> setButton;
    const std::shared_ptr<ui::Button> noThanksButton;
    const std::shared_ptr<BoldLabel> titleLabel;
    const std::shared_ptr<MediumLabel> subtitleLabel;
    const std::shared_ptr<ui::ImageView> imageView;

    void setupView() override;
    std::string className() const override { return "SetCleaningRemindersView"; }
};

}  // namespace vevizor
