#pragma once

#include <memory>
#include <vector>

#include "Platform/Services/AdMediation.hpp"
#include "Platform/UI/TabBarController.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarView.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarViewModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace foundation {
class Timer;
}

namespace vevizor {

// The app's tab container: the platform's tab switching under the app's own bar, pinned to the
// bottom with a banner slot under it. It tells the tab screens how much of the bottom it covers,
// gates the vault behind its PIN when the user comes back to it, and counts fast taps on the
// settings tab for a hidden diagnostic.
class NewTabBarController final : public ui::TabBarController,
                                  public TabBarContainer,
                                  public sdk::BannerDelegate {
public:
    static constexpr double tabBarHeight = 58;
    static constexpr double bannerHeight = 50;

    static std::shared_ptr<NewTabBarController> make(std::shared_ptr<TabBarViewModel> viewModel,
                                                     std::vector<std::shared_ptr<TabBarItem>> tabItems);

    const std::shared_ptr<TabBarViewModel> viewModel;
    const std::vector<std::shared_ptr<TabBarItem>> tabItems;
    const std::shared_ptr<TabBarView> tabBarView;
    const double initialBottomSafeArea;
    rx::DisposeBag disposeBag;
    double waitDuration = 1.5;
    const int64_t minimumTouches = 10;
    std::shared_ptr<foundation::Timer> timer;
    int64_t touches = 0;
    const std::shared_ptr<ui::View> bannerViewContainer;
    const std::shared_ptr<ui::View> bottomSafeAreaView;
    const std::shared_ptr<ui::View> containerView;
    const std::shared_ptr<VerticalStack> stackView;
    std::shared_ptr<sdk::MediationBannerView> adBannerView;
    // Makes the PIN screen; supplied by the vault's flow.
    PinEntryMaker pinEntryMaker;

    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers, bool animated = false) override;
    void setContainerHidden(bool hidden) override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "NewTabBarController"; }

    // sdk::BannerDelegate
    void didLoad(const std::shared_ptr<sdk::MediationBannerView>& bannerView, const sdk::AdInfo& info) override;
    void didFailToLoad(const foundation::Error& error) override;

    NewTabBarController(std::shared_ptr<TabBarViewModel> viewModel, std::vector<std::shared_ptr<TabBarItem>> tabItems);

private:
    void handleTap(const TabBarTap& tap);
    void gateVault(const std::shared_ptr<TabBarItem>& item);
    void countSettingsTap();
};

}  // namespace vevizor
