#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Vevizor_Nimbora/Extensions/FormattedByteCount.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellProtocol.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
class AnimationView;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class RoundedView;
class VideoPlayerView;

// A page card of texts and media (animation, clip or picture). Configuring shows the page's media
// and hides what an earlier page left that this one does not name.
class OnboardingSliderCardCell : public BaseCollectionCell, public OnboardingSliderCollectionCellProtocol {
public:
    explicit OnboardingSliderCardCell(const foundation::CGRect& frame);

    const std::shared_ptr<ui::AnimationView> animationView;
    const std::shared_ptr<RoundedView> roundedView;
    const std::shared_ptr<VideoPlayerView> videoView;
    const std::shared_ptr<ui::Label> title;
    const std::shared_ptr<ui::Label> subtitle;

    void configure(const CardSliderItemPresentable& item) override;
    void playAnimation() override;

protected:
    virtual void showImage(const CardSliderItemPresentable& item) { (void)item; }
    // Media above texts, as cells A and C place them; `mediaShare` sets the media's part of the card.
    void layoutMediaAboveText(std::optional<double> mediaShare);

private:
    bool hasVideo_ = false;
};

// The page cell of most card-slider tests: the texts at the top, the media below (40 pt below when
// the title test's texts fit one line, else filling the lower 70 % or 78 % of the card).
class OnboardingSliderCollectionCellB final : public OnboardingSliderCardCell {
public:
    explicit OnboardingSliderCollectionCellB(const foundation::CGRect& frame);

    static std::optional<double> continueButtonCornerRadius() { return 16; }

    const std::shared_ptr<ui::ImageView> imageView;
    const UIScreen::DeviceScreenWidth deviceHeight;

    void setupView() override;
    // Whether the titles of pages four to six fit one line at bold 34, and their subtitles at bold
    // 16, in the screen width less the inset of its size class.
    static bool textsFit();
    std::string className() const override { return "OnboardingSliderCollectionCellB"; }

protected:
    void showImage(const CardSliderItemPresentable& item) override;
};

// Media above the texts, which take 35 % of the card.
class OnboardingSliderCollectionCellA final : public OnboardingSliderCardCell {
public:
    explicit OnboardingSliderCollectionCellA(const foundation::CGRect& frame);
    void setupView() override;
    std::string className() const override { return "OnboardingSliderCollectionCellA"; }
};

// As cell A, the media fixed at half the card (40 % on small screens).
class OnboardingSliderCollectionCellC final : public OnboardingSliderCardCell {
public:
    explicit OnboardingSliderCollectionCellC(const foundation::CGRect& frame);
    void setupView() override;
    std::string className() const override { return "OnboardingSliderCollectionCellC"; }
};

}  // namespace vevizor
