#pragma once

#include <memory>
#include <optional>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorController.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorViewModel.hpp"

namespace ui {
struct MessageConfig;
}

namespace vevizor {

// The e-mail tab: installs the screen at the root of the tab's stack, binds its analytics, and
// carries out what the model asks for: the confirmation and settings sheets, the no-connection
// message and the privacy page. It never finishes.
class EmailVevizorCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    using NewBaseCoordinator::NewBaseCoordinator;
    rx::Observable<rx::Unit> start() override;

    // What the screen model works with; the app's own when left empty.
    std::optional<EmailVevizorViewModel::Services> services;

    std::shared_ptr<EmailVevizorViewModel> viewModel() const { return viewModel_; }
    std::shared_ptr<EmailVevizorController> screen() const { return screen_; }

    // The sheets and the message sit at the bottom of a window of their own until hidden, over black
    // at 70 % that ignores taps.
    static ui::MessageConfig sheetConfig();

private:
    EmailVevizorViewModel::Services appServices() const;
    void showConfirmation(const EmailVevizorViewModel::Row& row);
    void showSettings();
    void showNoInternetConnection();
    void openPolicy();

    std::shared_ptr<EmailVevizorViewModel> viewModel_;
    std::shared_ptr<EmailVevizorController> screen_;
};

}  // namespace vevizor
