#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

// The positive-feedback screen as a flow: one value once the screen was left by Close or by Write
// Review (which opens the store's review page first).
class PositiveFeedbackCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    PositiveFeedbackCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory);
    rx::Observable<rx::Unit> start() override;
    static void openAppStoreWriteReview();
};

}  // namespace vevizor
