#pragma once

#include <memory>

#include "Platform/Rx/PublishSubject.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Percent.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// A segmented row of the five compression choices on a rounded dark background. A tap publishes
// the button's share; the owner decides the selection and shows it through select(percent).
class PercentView : public BaseDisposableView {
public:
    static std::shared_ptr<PercentView> make() { return makeView<PercentView>(); }
    explicit PercentView(const foundation::CGRect& frame = foundation::CGRect());

    // One point apart, so the background shows between the buttons as separators.
    const std::shared_ptr<HorizontalStack> stack;
    const std::shared_ptr<ui::View> background;
    const rx::PublishSubject<Percent> percentSubject;

    // Paints the button of `percent` as chosen and the others as not; a share without a button
    // changes nothing.
    void select(Percent percent);

    void setupView() override;
    void layoutSubviews() override;
    std::string className() const override { return "PercentView"; }
};

}  // namespace vevizor
