#pragma once

#include <memory>

#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/CollectionView/PinStepCell.hpp"
#include "Vevizor_Nimbora/Flows/SecretStorage/PIN/PinViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace vevizor {

// The full-screen PIN entry: its steps as horizontal pages, one in view, moved only by accepted steps.
// Its presenter dismisses it on the view model's `close`.
class PinController final : public ViewController, public ui::CollectionViewDelegate {
public:
    explicit PinController(std::shared_ptr<PinViewModel> viewModel);
    std::string className() const override { return "PinController"; }

    const std::shared_ptr<PinViewModel> viewModel;
    const std::shared_ptr<ui::Button> skipButton;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<MediumLabel> titleLabel;
    const std::shared_ptr<ui::CollectionView> collectionView;
    // The step the screen was last moved to, and its page once laid out.
    int64_t currentPage() const { return page_; }
    std::shared_ptr<PinStepCell> page() const;

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::optional<foundation::CGSize> sizeForItem(ui::CollectionView& view, ui::CollectionViewLayout&, const ui::IndexPath&) override;
    void willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) override;

private:
    int64_t page_ = 0;
    // From viewWillDisappear to the next viewWillAppear.
    bool leaving_ = false;
};

// The tab container's and the extra-tools screen's gate: the PIN screen in unlock mode.
PinEntry makePinEntry();

}  // namespace vevizor
