#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Main/MainViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarBottomInsetObservable.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class Button;
class Label;
class ScrollView;
class StackView;
}  // namespace ui

namespace vevizor {

class ShimmeringGradientProgressBar;
class TemporaryCategoryTile;

// The home dashboard: the storage summary (or, without photo access, a card asking for it), the four
// cleaning tiles and the contacts row. Every text comes from the view model and every tap goes back
// into it.
class MainController final : public BaseViewController<MainViewModel>, public TabBarBottomInsetObservable {
public:
    explicit MainController(std::shared_ptr<MainViewModel> viewModel);

    void setupNavigationBar() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "MainController"; }
    std::optional<rx::AnyObserver<double>> bottomInsetObserver() const override { return bottomInsetsSubject.asObserver(); }

    const std::shared_ptr<TemporaryCategoryTile> similarPhotosPreviewerView;
    const std::shared_ptr<TemporaryCategoryTile> organizeVideoPreviwerView;
    const std::shared_ptr<TemporaryCategoryTile> livePhotosPreviwerView;
    const std::shared_ptr<TemporaryCategoryTile> screenshotsPreviwerView;
    const std::shared_ptr<TemporaryCategoryTile> manageContactsView;
    const std::shared_ptr<ui::ScrollView> scrollView;
    const std::shared_ptr<ui::View> noAccessView;
    const std::shared_ptr<ui::Button> settingsButton;
    const std::shared_ptr<ui::StackView> mainStackView;
    const std::shared_ptr<ui::StackView> storageDescriptionStackView;
    const std::shared_ptr<ShimmeringGradientProgressBar> progressBar;
    const std::shared_ptr<ui::Label> usedGBStorageLabel;
    const std::shared_ptr<ui::Label> usedPercentageStorageLabel;
    const rx::ReplaySubject<double> bottomInsetsSubject{1};

    void showNoAccessView();
    void applyBottomInset(double inset);

private:
    void bind();
    bool noAccessShown_ = false;
};

}  // namespace vevizor
