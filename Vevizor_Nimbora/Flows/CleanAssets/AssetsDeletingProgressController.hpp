#pragma once

#include <memory>

#include "Platform/Rx/PublishSubject.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class Label;
class ProgressView;
}  // namespace ui

namespace vevizor {

// The modal screen shown while the library deletes; back asks whether to stop waiting.
class AssetsDeletingProgressController final : public BaseViewController<AssetsDeletingProgressViewModel> {
public:
    // The sheet that asks whether to stop waiting for the deletion.
    class TerminateDeletingView final : public BaseDisposableView {
    public:
        static std::shared_ptr<TerminateDeletingView> make();
        void setupView() override;
        std::string className() const override { return "TerminateDeletingView"; }
        std::shared_ptr<ui::Label> titleLabel;
        std::shared_ptr<ui::Label> descriptionLabel;
        std::shared_ptr<ui::Button> terminateButton;
        std::shared_ptr<ui::Button> keepDeletingButton;
    };

    explicit AssetsDeletingProgressController(std::shared_ptr<AssetsDeletingProgressViewModel> viewModel);
    void viewDidLoad() override;
    std::string className() const override { return "AssetsDeletingProgressController"; }

    std::shared_ptr<ui::Button> backButton;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> captionLabel;
    std::shared_ptr<ui::ProgressView> progressBar;
};

}  // namespace vevizor
