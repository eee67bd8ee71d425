#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace ui {
class Image;
}

namespace vevizor {

class MonthAssetsCalendarModel;
class SwipeViewModel;

// The swiping of one month: the swipe screen, the quit sheet, sharing, and the trash bin as a child
// flow. Its result is the month's processed count, once, when the swipe screen is released.
class SwipeCoordinator final : public NewBaseCoordinator<int64_t> {
public:
    SwipeCoordinator(std::shared_ptr<CoordinatorFactory> coordinatorFactory, std::shared_ptr<Router> router,
                     std::shared_ptr<MonthAssetsCalendarModel> dataSource);
    rx::Observable<int64_t> start() override;

    void showShareSheet(const std::shared_ptr<ui::Image>& image);
    static void logShareCompletion(const std::optional<std::string>& activityType, bool completed);
    // True: leave the swipe screen.
    rx::Observable<bool> showQuitSheet(const std::shared_ptr<SwipeViewModel>& viewModel);

    const std::shared_ptr<MonthAssetsCalendarModel> dataSource;

private:
    // Kept for the flow's life: a trash flow that ends after the swipe screen has gone still hands
    // its photos back.
    std::shared_ptr<SwipeViewModel> viewModel_;
};

}  // namespace vevizor
