#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/PageControl.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationTutorial/AnimationTutorialViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace vevizor {

class AccentButton;

// One tutorial page: the instruction over its picture.
class AnimationTutorialCell final : public BaseCollectionCell {
public:
    explicit AnimationTutorialCell(const foundation::CGRect& frame = foundation::CGRect());
    void setupView() override;
    std::string className() const override { return "AnimationTutorialCell"; }

    const std::shared_ptr<ui::Label> titleLabel;
    // The picture of the step the text names; hidden from accessibility, the text says it.
    const std::shared_ptr<ui::ImageView> imageView;
};

// The tutorial: a page indicator with skip, the pages side by side, close/back and next/got it.
class AnimationTutorialController final : public ViewController {
public:
    explicit AnimationTutorialController(std::shared_ptr<AnimationTutorialViewModel> viewModel);
    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "AnimationTutorialController"; }

    const std::shared_ptr<AnimationTutorialViewModel> viewModel;
    const std::shared_ptr<ui::Button> skipButton;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<AccentButton> nextButton;
    const std::shared_ptr<ui::PageControl> pageControl;
    // The pages side by side, made on first use.
    const std::shared_ptr<ui::CollectionView>& collectionView();

private:
    std::shared_ptr<ui::CollectionView> collectionView_;
};

}  // namespace vevizor
