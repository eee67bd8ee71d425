/*
 * Shows a centred message saying that the named feature is not available yet, and no controls. The
 * name is fixed at construction and put into the localised text when the view loads.
 */
#include "Vevizor_Nimbora/Flows/Unavailable/FeatureUnavailableController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

FeatureUnavailableController::FeatureUnavailableController(std::string feature)
    : feature(std::move(feature)), messageLabel_(MediumLabel::make(CustomFont::FontSize::custom(17))) {}

std::string FeatureUnavailableController::message() const { return L10n::Unavailable::featureNotAvailableYet(feature); }

void FeatureUnavailableController::viewDidLoad() {
    ViewController::viewDidLoad();
    messageLabel_->setText(message());
    messageLabel_->setTextColor(ui::Color::whiteColor());
    messageLabel_->textAlignment = ui::TextAlignment::center;
    // Zero means no line limit, so a long feature name wraps within the 24-point side margins.
    messageLabel_->setNumberOfLines(0);
    messageLabel_->accessibilityIdentifier = "featureUnavailable";
    view()->addSubview(messageLabel_);
    ui::layout(messageLabel_).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(24);
    });
}

}  // namespace vevizor
