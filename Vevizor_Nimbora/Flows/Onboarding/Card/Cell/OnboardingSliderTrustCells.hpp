#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellB.hpp"

namespace vevizor {

class HorizontalStack;
class VerticalStack;

// A card-slider page with a trust badge under its media, shown for pages that ask for a trust block:
// "Trusted by" over "10 Million+ Users" between the two trust illustrations (swapped for Arabic
// and Hebrew).
class OnboardingSliderCollectionCell214 final : public OnboardingSliderCardCell {
public:
    explicit OnboardingSliderCollectionCell214(const foundation::CGRect& frame);
    static std::optional<double> continueButtonCornerRadius() { return 16; }

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::ImageView> trustedLeftImageView;
    const std::shared_ptr<ui::ImageView> trustedRightImageView;
    const std::shared_ptr<ui::Label> trustedTitle;
    const std::shared_ptr<ui::Label> trustedSubtitle;
    const std::shared_ptr<VerticalStack>& trustedTitlesStackView();
    const std::shared_ptr<HorizontalStack>& trustedStackView();

    void setupView() override;
    void configure(const CardSliderItemPresentable& item) override;
    std::string className() const override { return "OnboardingSliderCollectionCell214"; }

protected:
    void showImage(const CardSliderItemPresentable& item) override;

private:
    std::shared_ptr<VerticalStack> trustedTitlesStackView_;
    std::shared_ptr<HorizontalStack> trustedStackView_;
};

// A card-slider page whose trust block is the photo-access notice under the animation.
class OnboardingSliderCollectionCell_2_2_0_GroupС final : public OnboardingSliderCardCell {
public:
    explicit OnboardingSliderCollectionCell_2_2_0_GroupС(const foundation::CGRect& frame);
    static std::optional<double> continueButtonCornerRadius() { return 16; }

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::View>& commentsView();
    const std::shared_ptr<ui::View> textContainer;
    const std::shared_ptr<ui::Label>& accessLabel();

    void setupView() override;
    void configure(const CardSliderItemPresentable& item) override;
    std::string className() const override { return "OnboardingSliderCollectionCell_2_2_0_GroupС"; }

protected:
    void showImage(const CardSliderItemPresentable& item) override;

private:
    std::shared_ptr<ui::View> commentsView_;
    std::shared_ptr<ui::Label> accessLabel_;
};

}  // namespace vevizor
