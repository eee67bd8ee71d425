#include "Vevizor_Nimbora/Flows/SecretStorage/ToolbarView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

std::vector<ToolbarFeature> featuresFor(bool video) {
    if (video) return {ToolbarFeature::export_, ToolbarFeature::play, ToolbarFeature::delete_};
    return {ToolbarFeature::export_, ToolbarFeature::delete_};
}

}  // namespace

ToolbarView::ToolbarView(bool forVideo) : features(featuresFor(forVideo)) {}

void ToolbarView::setupView() {
    accessibilityIdentifier = "secretToolbar";
    setBackgroundColor(UIColor::themed("backgroundTabbar"));
    layer()->setCornerRadius(28);
    layer()->maskedCorners = ui::topLeft | ui::topRight;
    setClipsToBounds(true);
    auto row = HorizontalStack::make();
    row->setSpacing(72);
    row->setAlignment(ui::StackAlignment::center);
    for (auto feature : features) {
        auto button = ui::Button::make();
        switch (feature) {
            case ToolbarFeature::export_:
                button->setImage(UIImage::icon24PxActionExport());
                button->setTitle(L10n::Reusable::export_());
                break;
            case ToolbarFeature::play:
                button->setImage(UIImage::named("icon24PxVideoPreview"));
                button->setTitle(L10n::Reusable::play());
                break;
            case ToolbarFeature::delete_:
                button->setImage(UIImage::named("icon24PxDeleteButtonIcon"));
                button->setTitle(L10n::Button::Title::delete_());
                button->setTitleColor(UIColor::themed("textDestructive"), ui::stateNormal);
                break;
        }
        ui::reactive::tap(button).map([feature](const rx::Unit&) { return feature; }).bind(tapSubject).disposed(disposeBag);
        items_.push_back(button);
        row->addArrangedSubview(button);
    }
    addSubview(row);
    ui::layout(row).make([](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.top.equalToSuperview().offset(8);
        make.bottom.equalToSuperview().offset(-8);
    });
    setEnabled(false);
}

void ToolbarView::setEnabled(bool enabled) {
    enabled_ = enabled;
    for (const auto& item : items_) {
        item->layer()->setOpacity(enabled ? 1 : 0.5);
        item->setEnabled(enabled);
    }
}

}  // namespace vevizor
