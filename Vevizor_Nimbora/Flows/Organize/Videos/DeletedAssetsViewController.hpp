#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace vevizor {

class AccentButton;
class VerticalStack;

// The deletion result: how much storage the deletion freed, and how to empty "Recently Deleted".
class DeletedAssetsViewController final : public BaseViewController<DeletedAssetsViewModel> {
public:
    explicit DeletedAssetsViewController(std::shared_ptr<DeletedAssetsViewModel> viewModel);
    void viewDidLoad() override;
    // Lays the screen out; there is no navigation bar to style.
    void setupNavigationBar() override;
    std::string className() const override { return "DeletedAssetsViewController"; }

    const std::shared_ptr<ui::ImageView> imageView;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> storageOptimizedLabel;
    const std::shared_ptr<ui::Label> youCleanYourStorageLabel;
    const std::shared_ptr<ui::ImageView> infoImageView;
    const std::shared_ptr<ui::Label> captionLabel;
    const std::shared_ptr<ui::Button> howToEmptyButton;
    const std::shared_ptr<AccentButton> gotitButton;
    // The upper stack (picture, title, figures) and the lower one (caption and buttons).
    std::shared_ptr<VerticalStack> contentStack;

private:
    void showHowToEmpty();
    rx::DisposeBag howToEmptyBag_;  // the latest sheet's Close
};

}  // namespace vevizor
