#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/URL.hpp"
#include "Platform/PhotosUI/PickerViewController.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Tabbar/PinGate.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SecretStorageEvent.hpp"

namespace vevizor {

class SecretAssetCellViewModel;
class SecretStorageViewModel;

// The vault flow: the grid, the welcome card, and every screen its view models ask for. Ends when the
// grid screen is gone.
class SecretStorageCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    enum class DeleteConfirmationResult { delete_, cancel };

    explicit SecretStorageCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}
    rx::Observable<rx::Unit> start() override;

private:
    void showWelcomeView();
    // The PIN screen in `mode`; its stream dismisses it and confirms a new PIN on each close.
    static rx::Observable<PinClose> showPin(const std::weak_ptr<SecretStorageCoordinator>& weak, PINMode mode);
    rx::Observable<DeleteConfirmationResult> showDeleteConfirmation(const std::string& title);
    void showShareSheet(const std::vector<foundation::URL>& urls);
    void showPicker(const photosui::PickerConfiguration& configuration);
    void showRemoveOriginalsAlert();
    void showPreview(const std::shared_ptr<SecretAssetCellViewModel>& cell);
    void playVideo(const foundation::URL& url);

    std::shared_ptr<SecretStorageViewModel> viewModel_;
    std::weak_ptr<ui::ViewController> picker_;
    std::shared_ptr<ui::View> welcome_;
    rx::DisposeBag previewCloseBag_;
};

}  // namespace vevizor
