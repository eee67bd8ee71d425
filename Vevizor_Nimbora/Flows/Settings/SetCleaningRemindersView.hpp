#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

// The card that offers cleaning reminders: a title, a line of why, and "No, thanks" beside "Set".
// The caller binds the buttons.
class SetCleaningRemindersView final : public BaseDisposableView {
public:
    static std::shared_ptr<SetCleaningRemindersView> make();
    SetCleaningRemindersView();

    const std::shared_ptr<ui::Button> setButton;
    const std::shared_ptr<ui::Button> noThanksButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> subtitleLabel;
    const std::shared_ptr<ui::ImageView> imageView;

    void setupView() override;
    std::string className() const override { return "SetCleaningRemindersView"; }
};

}  // namespace vevizor
