/*
 * Builds a bar of icon-over-caption buttons and turns their taps into feature values on one
 * subject. The constructor only fixes the feature list; setupView then makes an item for each
 * feature through makeItem, wires it and adds the bar. items_ and buttons_ are filled in step with
 * features, and setEnabled walks both lists, so it changes what is drawn only once setupView has
 * run.
 */
#include "Vevizor_Nimbora/Flows/SecretStorage/ToolbarView.hpp"

#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// The order here is the order in the row: true gives export, play, delete, and false gives export,
// delete.
std::vector<ToolbarFeature> featuresFor(bool video) {
    if (video) return {ToolbarFeature::export_, ToolbarFeature::play, ToolbarFeature::delete_};
    return {ToolbarFeature::export_, ToolbarFeature::delete_};
}

}  // namespace

ToolbarView::ToolbarView(bool forVideo) : features(featuresFor(forVideo)) {}

void ToolbarView::setupView() {
    accessibilityIdentifier = "secretToolbar";
    auto row = HorizontalStack::make();
    row->setSpacing(72);
    row->setAlignment(ui::StackAlignment::center);
    row->setDistribution(ui::StackDistribution::equalSpacing);
    row->setLayoutMarginsRelativeArrangement(true);
    row->setLayoutMargins({8, 16, 8, 16});
    for (auto feature : features) {
        auto [item, button] = makeItem(feature);
        // The feature is captured by value because the loop variable is gone when a tap arrives.
        // The buttons share tapSubject, so a subscriber tells them apart by the value alone.
        ui::reactive::tap(button).map([feature](const rx::Unit&) { return feature; }).bind(tapSubject).disposed(disposeBag);
        items_.push_back(item);
        buttons_.push_back(button);
        row->addArrangedSubview(item);
    }
    // The rounded bar: top corners only, holding the row of items centred.
    auto bar = VerticalStack::make({row});
    bar->setAlignment(ui::StackAlignment::center);
    bar->setBackgroundColor(UIColor::themed("backgroundTabbar"));
    bar->layer()->setCornerRadius(28);
    bar->layer()->maskedCorners = ui::topLeft | ui::topRight;
    bar->setClipsToBounds(true);
    addSubview(bar);
    ui::layout(bar).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // Comes last because setEnabled reaches only items already in the lists; the bar starts dimmed
    // and ignores taps until a caller enables it.
    setEnabled(false);
}

std::pair<std::shared_ptr<ui::View>, std::shared_ptr<ui::Button>> ToolbarView::makeItem(ToolbarFeature feature) {
    auto button = ui::Button::make();
    auto caption = ui::Label::make();
    caption->setFont(ui::Font::systemFont(10));
    caption->textAlignment = ui::TextAlignment::center;
    caption->setTextColor(ui::Color::whiteColor());
    switch (feature) {
        case ToolbarFeature::export_:
            button->setImage(UIImage::icon24PxActionExport()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
            caption->setText(L10n::Reusable::export_());
            break;
        case ToolbarFeature::play:
            button->setImage(UIImage::named("icon24PxVideoPreview")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
            caption->setText(L10n::Reusable::play());
            break;
        case ToolbarFeature::delete_:
            button->setImage(UIImage::tinted(UIImage::named("icon24PxDeleteButtonIcon"), UIColor::themed("iconToolBarDestructive")));
            caption->setText(L10n::Button::Title::delete_());
            caption->setTextColor(UIColor::themed("textDestructive"));
            break;
    }
    // Read out by its caption, as a phone reads an icon button with a caption under it.
    button->accessibilityLabel = caption->text();
    // The button already speaks these words, so the caption is left out to keep them from being
    // read twice.
    caption->isAccessibilityElement = false;
    auto item = VerticalStack::make({button, caption});
    item->setSpacing(8);
    item->setAlignment(ui::StackAlignment::center);
    return {item, button};
}

void ToolbarView::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Opacity goes on the whole item so that icon and caption fade together, while tapping is
    // switched on the button itself.
    for (const auto& item : items_) item->layer()->setOpacity(enabled ? 1 : 0.5);
    for (const auto& button : buttons_) button->setEnabled(enabled);
}

}  // namespace vevizor
