/*
 * Declares a result view whose image and label exist from construction, while the stack that holds
 * them comes later. Both pointers are public and const: a screen may restyle the pieces but not
 * swap them.
 */
#pragma once

#include <memory>

#include "Platform/UI/ImageView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// Work done: a check mark over "All Cleaned".
class SuccessView : public BaseDisposableView {
public:
    explicit SuccessView(const foundation::CGRect& frame = foundation::CGRect());
    static std::shared_ptr<SuccessView> make() { return makeView<SuccessView>(); }

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<MediumLabel> detailLabel = MediumLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3));
    // Made on first use.
    const std::shared_ptr<VerticalStack>& successStack();

    void setupView() override;
    std::string className() const override { return "SuccessView"; }

private:
    // Null until successStack() is first called, which setupView() does at the latest.
    std::shared_ptr<VerticalStack> successStack_;
};

}  // namespace vevizor
