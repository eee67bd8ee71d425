#pragma once

#include <memory>

#include "Platform/Foundation/IndexPath.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/Card/Cell/OnboardingSliderCollectionCellProtocol.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/SliderViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class AnimationView;
class CollectionView;
class CollectionViewCell;
class CollectionViewDataSource;
}  // namespace ui

namespace vevizor {

class AccentButton;
class LineDotPageControl;
class PolicyTextView;

// The card-slider onboarding screen: pages in a horizontal strip that only the view model moves
// (continue and swipes go to it, its page moves come back as scrolls), the continue button, the line
// of legal links, and a page control that mirrors the page while hidden. Link taps open the page in
// the app; the line never keeps a selection.
class OnboardingSliderController : public BaseViewController<SliderViewModel>, public ui::TextViewDelegate {
public:
    // The reuse identifier of the page cells.
    static constexpr const char* cellIdentifier = "onboardingCell";

    OnboardingSliderController(std::shared_ptr<SliderViewModel> viewModel, OnboardingSliderCellType cellType);
    ~OnboardingSliderController() override;

    const OnboardingSliderCellType sliderCollectionCellType;
    // Laid out, never played here.
    const std::shared_ptr<ui::AnimationView> animationView;
    const std::shared_ptr<LineDotPageControl> pageControl;
    const std::shared_ptr<ui::CollectionView> sliderCollection;

    // Made on first use.
    virtual const std::shared_ptr<AccentButton>& continueButton();
    virtual const std::shared_ptr<PolicyTextView>& policyTextView();

    virtual void registerCells() {}
    // The text set-up step; empty here.
    virtual void configureAppearance() {}
    virtual void bindSlider();
    virtual void bindScroll();
    virtual void bindSwipes();
    virtual void scrollToItem(const foundation::IndexPath& indexPath);
    virtual void updatePage(const foundation::IndexPath& indexPath);
    virtual std::shared_ptr<ui::CollectionViewCell> makeCell(const SliderViewModel::Item& item,
                                                             const foundation::IndexPath& indexPath);

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void textViewDidChangeSelection(ui::TextView& view) override;
    bool shouldInteractWithURL(ui::TextView& view, const std::string& url, foundation::NSRange range) override;

    std::string className() const override { return "OnboardingSliderController"; }

protected:
    // The navigation bar and the view in the onboarding background colour.
    void applyOnboardingAppearance();
    // The hidden page control centred on the policy line, within the view's sides.
    void layoutPageControlOnPolicyText();
    // The policy line's system font: 10 pt on the first iPhone SE, 12 pt elsewhere.
    static ui::Font policyFont();

private:
    std::shared_ptr<AccentButton> continueButton_;
    std::shared_ptr<PolicyTextView> policyTextView_;
    // The page list arrives once and completes; the screen keeps its data source from then on.
    std::shared_ptr<ui::CollectionViewDataSource> dataSource_;
};

}  // namespace vevizor
