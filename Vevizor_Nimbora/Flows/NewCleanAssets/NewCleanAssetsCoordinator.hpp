#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/NewCleanAssets/NewCleanAssetsScreenType.hpp"

namespace vevizor {

// The cleaning flow of one category over the sliced engine: the classic flow's grid, previews,
// pickers, deletion road, recording and video roads, with its own grid analytics and its rating gate
// (the deletion history, the remote "deleted_photo_count" and the prompt flags; no rating test); its
// grid keeps the sliced rules, its date picker writes the range's year in full and draws its clear
// button as a template, and its deletions are recorded without raising the classic flow's
// "deletionsCount".
class NewCleanAssetsCoordinator final : public CleanAssetsCoordinator {
public:
    NewCleanAssetsCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory,
                              NewCleanAssetsScreenType screenType, Referrer referrer);

    rx::Observable<bool> showFeedbackPrompts() override;

protected:
    CleanAssetsViewModel::Rules gridRules() const override { return CleanAssetsViewModel::Rules::sliced(); }
    DatePickerRangeLook datePickerRangeLook() const override { return {"d MMMM y", true}; }
    // "deletionsCount" counts the classic grids' deletions only.
    bool countsGridDeletions() const override { return false; }
    void bindGridAnalytics(const std::shared_ptr<CleanAssetsViewModel>& viewModel) override;
    // Pushed into the preview with the system animation.
    std::shared_ptr<CleanAssetsViewController> makeGrid(const std::shared_ptr<CleanAssetsViewModel>& viewModel) override;
};

}  // namespace vevizor
