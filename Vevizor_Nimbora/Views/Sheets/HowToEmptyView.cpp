#include "Vevizor_Nimbora/Views/Sheets/HowToEmptyView.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

HowToEmptyView::HowToEmptyView()
    : steps{L10n::DeletedAssets::openPhotosApp(), L10n::DeletedAssets::scrollDown(), L10n::DeletedAssets::onTheUpper(),
            L10n::DeletedAssets::onTheLeft(), L10n::DeletedAssets::thenTap()} {}

std::shared_ptr<HowToEmptyView> HowToEmptyView::make() {
    auto view = std::make_shared<HowToEmptyView>();
    view->setupView();
    return view;
}

ui::MessageConfig HowToEmptyView::config() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    config.presentationContext = ui::MessageConfig::PresentationContext::window(0);
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    config.interactiveHide = false;
    return config;
}

void HowToEmptyView::setupView() {
    setBackgroundColor(UIColor::themed("backgroundModal"));
    const bool small = UIScreen::deviceScreenWidth() == UIScreen::DeviceScreenWidth::small;
    titleLabel = std::make_shared<BoldLabel>(CustomFont::FontSize::custom(small ? 20 : 26));
    titleLabel->setNumberOfLines(0);
    titleLabel->setTextColor(UIColor::themed("textPrimary"));
    titleLabel->setText(L10n::DeletedAssets::howToEmptyAlbum());
    closeButton = std::make_shared<ui::Button>();
    closeButton->accessibilityIdentifier = "howToEmpty.close";
    closeButton->setTitle(L10n::Reusable::close());
    addSubview(titleLabel);
    ui::layout(titleLabel).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalToSuperview().inset(48);
    });
    std::shared_ptr<ui::View> previous = titleLabel;
    for (size_t i = 0; i < steps.size(); ++i) {
        auto number = std::make_shared<MediumLabel>(CustomFont::FontSize::custom(14));
        number->setText(std::to_string(i + 1));
        number->textAlignment = ui::TextAlignment::center;
        number->setBackgroundColor(UIColor::themed("buttonPremiumBackground"));
        auto text = std::make_shared<SystemLabel>(CustomFont::FontSize::custom(17));
        text->accessibilityIdentifier = "howToEmpty.step";
        text->setNumberOfLines(0);
        text->setTextColor(UIColor::themed("textPrimary"));
        text->setText(steps[i]);
        addSubview(number);
        addSubview(text);
        const double gap = i == 0 ? 28 : 20;
        ui::layout(number).make([&](ui::ConstraintMaker& make) {
            make.leading.equalToSuperview().inset(36);
            make.top.equalTo(previous->bottomAnchor()).offset(gap);
            make.size.equalTo(foundation::CGSize{24, 24});
        });
        ui::layout(text).make([&](ui::ConstraintMaker& make) {
            make.leading.equalTo(number->trailingAnchor()).offset(12);
            make.trailing.equalToSuperview().inset(36);
            make.top.equalTo(number->topAnchor());
        });
        stepLabels.push_back(text);
        previous = text;
    }
    addSubview(closeButton);
    ui::layout(closeButton).make([&](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview().inset(24);
        make.top.equalTo(previous->bottomAnchor()).offset(28);
        make.height.equalTo(56);
        make.bottom.equalToSuperview().inset(24);
    });
}

}  // namespace vevizor
