#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellProtocol.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class AnimationView;
class Label;
class LayoutConstraint;
}  // namespace ui

namespace vevizor {

class HorizontalStack;
class RoundedView;
class VerticalStack;

// The fact page card: a bold title, an animation played once, a very large figure over its line,
// and on two pages a row of captions between the animation and the figure.
class OnboardingSliderCollectionCell_2_3_6 final : public BaseCollectionCell, public OnboardingSliderCollectionCellProtocol {
public:
    explicit OnboardingSliderCollectionCell_2_3_6(const foundation::CGRect& frame);

    static std::optional<double> continueButtonCornerRadius() { return 16; }

    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::AnimationView> animationView;
    const std::shared_ptr<RoundedView> roundedView;
    const std::shared_ptr<ui::Label> withoutVevizorLabel;
    const std::shared_ptr<ui::Label> withVevizorLabel;
    const std::shared_ptr<ui::Label> nowLabel;
    const std::shared_ptr<ui::Label> goalLabel;
    const std::shared_ptr<ui::View> animationContainer;
    const bool isSmall;
    const bool isMedium;
    const std::shared_ptr<ui::View> textView;
    std::shared_ptr<VerticalStack> infoTextViews;

    // Made on first use.
    const std::shared_ptr<ui::Label>& numberLabel();
    const std::shared_ptr<ui::Label>& subtitleLabel();
    // The caption row the current page shows, if any.
    const std::shared_ptr<HorizontalStack>& captionRow() const { return captionRow_; }

    void setupView() override;
    void configure(const CardSliderItemPresentable& item) override;
    void playAnimation() override;
    std::string className() const override { return "OnboardingSliderCollectionCell_2_3_6"; }

private:
    void loadAnimation(const std::optional<std::string>& name);
    void addCaptions(const std::string& title);

    std::shared_ptr<ui::Label> numberLabel_;
    std::shared_ptr<ui::Label> subtitleLabel_;
    std::shared_ptr<HorizontalStack> captionRow_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> textViewConstraints_;
};

}  // namespace vevizor
