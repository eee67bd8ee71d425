#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraTool.hpp"
#include "Vevizor_Nimbora/Flows/ExtraTools/ExtraToolsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"
#include "Vevizor_Nimbora/Coordinators/Router.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewController.hpp"

namespace ui {
class TableView;
}

namespace vevizor {

// The extra-tools tab: one tile per tool. The vault's tile asks for the PIN first when one is set.
class ExtraToolsController final : public BaseViewController<ExtraToolsViewModel>, public TabRootScreen {
public:
    explicit ExtraToolsController(std::shared_ptr<ExtraToolsViewModel> viewModel);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupNavigationBar() override;
    std::string className() const override { return "ExtraToolsController"; }

    const std::shared_ptr<ui::TableView> tableView;
    // The PIN screen in its unlock mode. Without one a set PIN cannot be checked, so the vault stays shut.
    PinEntryMaker pinEntryMaker;

    // After the PIN screen closed, the vault opens this much later.
    static constexpr double vaultOpeningDelay = 0.6;

private:
    void bind();
    rx::Observable<ExtraTool> passPinGate();
};

}  // namespace vevizor
