#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"

namespace vevizor {

// The in-app review form as a sheet; each close (Send, Cancel or a swipe) dismisses it and is passed
// on.
class FakeAppStoreReviewCoordinator final : public NewBaseCoordinator<rx::Unit> {
public:
    FakeAppStoreReviewCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory);
    rx::Observable<rx::Unit> start() override;
};

}  // namespace vevizor
