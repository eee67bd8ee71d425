#pragma once

#include <memory>

#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoInfo.hpp"

namespace vevizor {

class CoordinatorFactory;

// The earlier compression flow: the compressing screen as the navigation root, then, for a finished
// copy, the result screen pushed above it. Its result is the result screen's, or `cancel` when the
// compression was aborted or failed. What follows a result is its starter's choice.
class CompressionCoordinator final : public NewBaseCoordinator<CompressionResult> {
public:
    CompressionCoordinator(std::shared_ptr<Router> router, std::shared_ptr<CoordinatorFactory> coordinatorFactory, VideoInfo info);
    rx::Observable<CompressionResult> start() override;

    const std::shared_ptr<CoordinatorFactory> coordinatorFactory;  // held, not used
    const VideoInfo info;

private:
    rx::Observable<CompressionResult> showResult(const VideoOutput& output);
};

}  // namespace vevizor
