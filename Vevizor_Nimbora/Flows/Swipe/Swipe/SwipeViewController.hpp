#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Swipe/Swipe/SwipeViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace ui

namespace vevizor {

class StackContainerView;
class SwipeTrashBinView;

// The swipe screen of one month: back, the counter and share above the card stack, the trash-bin
// bar below; it forwards taps and decisions to the view model and shows what it says.
class SwipeViewController final : public ViewController {
public:
    explicit SwipeViewController(std::shared_ptr<SwipeViewModel> viewModel);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "SwipeViewController"; }

    void setLoading(bool loading);

    const std::shared_ptr<SwipeViewModel> viewModel;
    const std::shared_ptr<ui::Button> customBackButton;
    const std::shared_ptr<ui::Button> shareButton;
    const std::shared_ptr<ui::Label> counterLabel;
    const std::shared_ptr<StackContainerView> stackContainer;
    const std::shared_ptr<SwipeTrashBinView> swipeTrashBinView;
    const std::shared_ptr<ui::ActivityIndicatorView> progressIndicator;

private:
    void layout();
    void bind();
    void demonstrate(bool right);
};

// The sheet shown on back while the trash bin holds photos.
class SwipeQuitView final : public BaseDisposableView {
public:
    SwipeQuitView();
    void setupView() override;
    std::string className() const override { return "SwipeQuitView"; }

    const rx::PublishSubject<rx::Unit> openTrashBinSubject;
    const rx::PublishSubject<rx::Unit> cancelTapSubject;
    const rx::PublishSubject<rx::Unit> quitTapSubject;
    const std::shared_ptr<ui::Button> closeButton;
    const std::shared_ptr<ui::Label> titleLabel;
    const std::shared_ptr<ui::Label> subtitleLabel;
    const std::shared_ptr<ui::Button> openTrashBinButton;
    const std::shared_ptr<ui::Button> quitButton;
};

}  // namespace vevizor
