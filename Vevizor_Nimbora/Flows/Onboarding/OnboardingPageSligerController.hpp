#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/TextField.hpp"
#include "Vevizor_Nimbora/Flows/Onboarding/OnboardingViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace ui {
class AnimationView;
}

namespace vevizor {

class AccentButton;
class PolicyTextView;

// The paged onboarding: an animation over a strip of text pages the user cannot move, the continue
// button and the accepting policy line. Continue fades the animation out and slides the strip on;
// when the slide ends the next page's animation fades in. Continue on the last page ends the flow.
class OnboardingPageSligerController final : public ViewController,
                                             public ui::TextViewDelegate,
                                             public ui::CollectionViewDelegate,
                                             public ui::CollectionViewDataSource {
public:
    OnboardingPageSligerController();

    // Must be set before the view loads.
    std::shared_ptr<OnboardingPresentable> viewModel;

    const std::shared_ptr<PolicyTextView>& acceptPolicyTextView();
    const std::shared_ptr<ui::AnimationView> animationView;
    const std::shared_ptr<ui::CollectionView> textCollection;
    const std::shared_ptr<AccentButton> continueButton;
    // The page on screen and the last page's index.
    int64_t currentIndex = 0;
    int64_t maxIndex = 0;

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    virtual void animateAppearance();
    virtual void bindViewModel();
    virtual void showNextPage();
    virtual void didEndPaging(ui::ScrollView& scrollView);

    // The strip's pages.
    int64_t numberOfItems(ui::CollectionView&, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& view, const foundation::IndexPath& path) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    void textViewDidChangeSelection(ui::TextView& view) override;
    bool shouldInteractWithURL(ui::TextView& view, const std::string& url, foundation::NSRange range) override;

    std::string className() const override { return "OnboardingPageSligerController"; }

private:
    const OnboardingPresentable& model() const;
    std::shared_ptr<PolicyTextView> acceptPolicyTextView_;
    std::vector<SliderItem> texts_;
};

}  // namespace vevizor
