#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui

namespace vevizor {

class BoldLabel;
class MediumLabel;
class MultiAssetsPreviewerView;
class ShimmeringGradientProgressBar;
class SingleAssetsPreviewerView;
class VerticalStack;

// The home dashboard: the storage summary (or, without photo access, a card asking for it), the four
// cleaning tiles and the contacts row. Every text comes from the view model and every tap goes back
// into it.
class MainController final : public BaseViewController<MainViewModel>, public TabBarBottomInsetObservable,
      public TabRootScreen {
public:
    // The card that asks for photo access in place of the storage summary.
    class NoAccessView final : public BaseDisposableView {
    public:
        NoAccessView();
        const std::shared_ptr<ui::Button> settingsButton;
        void setupView() override;
        std::string className() const override { return "MainController.NoAccessView"; }
    };
    // The contacts row: its title and a badge with the number of contacts.
    class ManageContactsView final : public BaseDisposableView {
    public:
        ManageContactsView();
        const std::shared_ptr<BoldLabel> countLabel;
        const rx::PublishSubject<rx::Unit> tapSubject;
        void setupView() override;
        std::string className() const override { return "MainController.ManageContactsView"; }
    };

    explicit MainController(std::shared_ptr<MainViewModel> viewModel);

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The covered height is kept clear of again whenever the view's own safe area changes (the
    // tab shown again, the bar's room given back).
    void viewSafeAreaInsetsDidChange() override;
    std::string className() const override { return "MainController"; }
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }

    const std::shared_ptr<MultiAssetsPreviewerView> similarPhotosPreviewerView;
    const std::shared_ptr<MultiAssetsPreviewerView> organizeVideoPreviwerView;
    const std::shared_ptr<SingleAssetsPreviewerView> livePhotosPreviwerView;
    const std::shared_ptr<SingleAssetsPreviewerView> screenshotsPreviwerView;
    const std::shared_ptr<ManageContactsView> manageContactsView;
    const std::shared_ptr<ui::ScrollView> scrollView;
    const std::shared_ptr<NoAccessView> noAccessView;
    const std::shared_ptr<VerticalStack> mainStackView;
    const std::shared_ptr<VerticalStack> storageDescriptionStackView;
    const std::shared_ptr<ShimmeringGradientProgressBar> progressBar;
    const std::shared_ptr<BoldLabel> usedGBStorageLabel;
    const std::shared_ptr<MediumLabel> usedPercentageStorageLabel;
    const rx::ReplaySubject<double> bottomInsetsSubject{1};

    void showNoAccessView();
    void applyBottomInset(double inset);

private:
    void bind();
    bool noAccessShown_ = false;
    std::optional<double> coveredHeight_;
};

}  // namespace vevizor
