#pragma once

#include <memory>

#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace ui {
class Button;
class TableView;
}  // namespace ui

namespace vevizor {

class FakeAppStoreViewModel;

// "Write Review": five stars, a title and a review, with Cancel and Send in the bar.
class FakeAppStoreReviewViewController final : public ViewController {
public:
    explicit FakeAppStoreReviewViewController(std::shared_ptr<FakeAppStoreViewModel> viewModel);

    const std::shared_ptr<FakeAppStoreViewModel> viewModel;
    const std::shared_ptr<ui::Button> sendButton;
    const std::shared_ptr<ui::Button> cancelButton;
    const std::shared_ptr<ui::TableView> tableView;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "FakeAppStoreReviewViewController"; }

private:
    void bind();
};

}  // namespace vevizor
