#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/IntensityVisualEffectView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

// A short text on a dark, blurred, rounded bubble, shown as a pop-up. The bubble is 213⅓ points
// wide (its padding makes up the 15 % of its width that the text does not take); the text shrinks
// to fit two lines.
class BluredMessageView : public BaseDisposableView {
public:
    explicit BluredMessageView(const std::string& text);
    static std::shared_ptr<BluredMessageView> make(const std::string& text) { return makeView<BluredMessageView>(text); }

    const std::shared_ptr<VerticalStack> contentStack = VerticalStack::make();
    const std::shared_ptr<ui::Label> title = ui::Label::make();
    // The dark chrome blur, held at 60 % of its strength.
    const std::shared_ptr<IntensityVisualEffectView> blurView;

    void setupView() override;
    std::string className() const override { return "BluredMessageView"; }
};

}  // namespace vevizor
