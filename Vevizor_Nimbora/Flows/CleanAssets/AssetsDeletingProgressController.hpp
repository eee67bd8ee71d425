#pragma once

#include <memory>

#include "Platform/Rx/PublishSubject.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/GradientProgressBar.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

// The modal screen shown while the library deletes; back asks whether to stop waiting.
class AssetsDeletingProgressController final : public BaseViewController<AssetsDeletingProgressViewModel> {
public:
    // The sheet that asks whether to stop waiting for the deletion.
    class TerminateDeletingView final : public BaseDisposableView {
    public:
        static std::shared_ptr<TerminateDeletingView> make();
        TerminateDeletingView();
        void setupView() override;
        std::string className() const override { return "TerminateDeletingView"; }
        const std::shared_ptr<ui::Label> titleLabel;
        const std::shared_ptr<ui::Label> descriptionLabel;
        const std::shared_ptr<ui::Button> terminateButton;
        const std::shared_ptr<ui::Button> keepDeletingButton;
    };

    explicit AssetsDeletingProgressController(std::shared_ptr<AssetsDeletingProgressViewModel> viewModel);
    void viewDidLoad() override;
    // The screen's own layout takes the place of the base's navigation-bar look.
    void setupNavigationBar() override;
    std::string className() const override { return "AssetsDeletingProgressController"; }

    const std::shared_ptr<ui::ImageView> trashImageView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> captionLabel;
    const std::shared_ptr<GradientProgressBar> progressBar;
};

}  // namespace vevizor
