#pragma once

#include <memory>

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/PanZoomImageView.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/Preview/SecretAssetPreviewViewModel.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/ToolbarView.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

// One vault item, fitted to the screen, under "Preview" with its close button and toolbar; a tap
// hides or shows both.
class SecretAssetPreviewController final : public ViewController {
public:
    explicit SecretAssetPreviewController(std::shared_ptr<SecretAssetPreviewViewModel> viewModel);
    std::string className() const override { return "SecretAssetPreviewController"; }

    const std::shared_ptr<SecretAssetPreviewViewModel> viewModel;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<PanZoomImageView> panZoomImageView;
    const std::shared_ptr<ui::TapGestureRecognizer> tapGesture;
    const std::shared_ptr<ToolbarView> toolbarView;

    void setupNavigationBar() override;
    void viewDidLoad() override;

private:
    void toggleChrome();
};

}  // namespace vevizor
