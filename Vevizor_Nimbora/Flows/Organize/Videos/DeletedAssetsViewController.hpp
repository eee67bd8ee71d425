#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/Videos/DeletedAssetsViewModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace vevizor {

// The deletion result: how much storage the deletion freed.
class DeletedAssetsViewController final : public BaseViewController<DeletedAssetsViewModel> {
public:
    explicit DeletedAssetsViewController(std::shared_ptr<DeletedAssetsViewModel> viewModel);
    void viewDidLoad() override;
    std::string className() const override { return "DeletedAssetsViewController"; }

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> storageOptimizedLabel;
    std::shared_ptr<ui::Label> youCleanYourStorageLabel;
    std::shared_ptr<ui::Label> captionLabel;
    std::shared_ptr<ui::Button> howToEmptyButton;
    std::shared_ptr<ui::Button> gotitButton;

private:
    void showHowToEmpty();
    rx::DisposeBag howToEmptyBag_;  // the latest sheet's Close
};

}  // namespace vevizor
