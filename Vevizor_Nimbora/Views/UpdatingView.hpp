#pragma once

#include <memory>

#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// Work in progress: a spinner its owner starts, a large progress text its owner sets, and
// "duplicate files found".
class UpdatingView : public BaseDisposableView {
public:
    explicit UpdatingView(const foundation::CGRect& frame = foundation::CGRect());
    static std::shared_ptr<UpdatingView> make() { return makeView<UpdatingView>(); }

    const std::shared_ptr<HeavyLabel> progressLabel = HeavyLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h1));
    const std::shared_ptr<MediumLabel> detailLabel = MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    const std::shared_ptr<ui::ActivityIndicatorView> activityView =
        ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large);

    void setupView() override;
    std::string className() const override { return "UpdatingView"; }
};

}  // namespace vevizor
