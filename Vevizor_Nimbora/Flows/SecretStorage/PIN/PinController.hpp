#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/CollectionView/PinStepCell.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace vevizor {

// The full-screen PIN entry: one step in view at a time, moved only by accepted steps. Its presenter
// dismisses it on the view model's `close`.
class PinController final : public ViewController {
public:
    explicit PinController(std::shared_ptr<PinViewModel> viewModel);
    std::string className() const override { return "PinController"; }

    const std::shared_ptr<PinViewModel> viewModel;
    const std::shared_ptr<ui::Button> skipButton;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<PinStepCell> page;
    // The step in view.
    int64_t currentPage() const { return page_; }

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void show(int64_t index);
    PinSteps steps_;
    int64_t page_ = 0;
};

// The tab container's and the extra-tools screen's gate: the PIN screen in unlock mode.
PinEntry makePinEntry();

}  // namespace vevizor
