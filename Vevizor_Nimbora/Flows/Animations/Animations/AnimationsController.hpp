/*
 * Declares the gallery screen and the cell it repeats. The cell creates its views in the
 * constructor, arranges them in setupView and is filled by configure, while the controller holds
 * the model, the grid and the latest bottom inset.
 */
#pragma once

#include <memory>

#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Animations/Animations/AnimationsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/CollectionCell/BaseCollectionCell.hpp"

namespace ui {
// A forward declaration is enough, since the cell only holds a shared pointer to the layer.
class GradientLayer;
}

namespace vevizor {

// One animation of the gallery: its picture, its name over a gradient, the check mark when saved.
class AnimationCell final : public BaseCollectionCell {
public:
    explicit AnimationCell(const foundation::CGRect& frame = foundation::CGRect());
    void setupView() override;
    void layoutSubviews() override;
    // Also subscribes to the model's selection, so the check mark keeps following it after the
    // call.
    void configure(const std::shared_ptr<AnimationCellViewModel>& cell);
    std::string className() const override { return "AnimationCell"; }

    const std::shared_ptr<ui::ImageView> thumbnailImageView;
    const std::shared_ptr<ui::View> gradientView;
    const std::shared_ptr<ui::GradientLayer> gradientLayer;
    const std::shared_ptr<ui::Label> nameLabel;
    const std::shared_ptr<ui::ImageView> selectedImageView;
};

// The gallery: the ten animations in two columns.
class AnimationsController final : public ViewController, public TabBarBottomInsetObservable {
public:
    explicit AnimationsController(std::shared_ptr<AnimationsViewModel> viewModel);
    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    // Values sent to this observer land in bottomInsetsSubject, which viewDidLoad applies to the
    // grid.
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }
    std::string className() const override { return "AnimationsController"; }

    const std::shared_ptr<AnimationsViewModel> viewModel;
    // Holds one value: the latest inset waits here until the view loads, and older ones are
    // dropped.
    const rx::ReplaySubject<double> bottomInsetsSubject{1};
    const std::shared_ptr<ui::CollectionView> collectionView;
};

}  // namespace vevizor
