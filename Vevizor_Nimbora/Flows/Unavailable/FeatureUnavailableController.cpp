#include "Vevizor_Nimbora/Flows/Unavailable/FeatureUnavailableController.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"

namespace vevizor {

FeatureUnavailableController::FeatureUnavailableController(std::string feature)
    : feature(std::move(feature)), messageLabel_(std::make_shared<ui::Label>()) {}

std::string FeatureUnavailableController::message() const { return feature + " is not available yet."; }

void FeatureUnavailableController::viewDidLoad() {
    ViewController::viewDidLoad();
    messageLabel_->setText(message());
    messageLabel_->setTextColor(ui::Color::whiteColor());
    messageLabel_->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    messageLabel_->textAlignment = ui::TextAlignment::center;
    messageLabel_->setNumberOfLines(0);
    messageLabel_->accessibilityIdentifier = "featureUnavailable";
    view()->addSubview(messageLabel_);
    ui::layout(messageLabel_).make([](ui::ConstraintMaker& make) {
        make.center.equalToSuperview();
        (make.leading + make.trailing).equalToSuperview().inset(24);
    });
}

}  // namespace vevizor
