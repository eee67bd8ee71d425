#pragma once

#include <memory>

#include "Vevizor_Nimbora/Parents/ViewController.hpp"

namespace ui {
class Label;
}

namespace vevizor {

class CleanAssetsPreviewModel;

// Where a video tile leads while the video details and compression screens are not part of the app:
// a plain screen that says so, instead of pretending to open them.
class VideoRouteUnavailableController final : public ViewController {
public:
    explicit VideoRouteUnavailableController(std::shared_ptr<CleanAssetsPreviewModel> video);
    void viewDidLoad() override;
    std::string className() const override { return "VideoRouteUnavailableController"; }

    const std::shared_ptr<CleanAssetsPreviewModel> video;
    std::shared_ptr<ui::Label> messageLabel;
};

}  // namespace vevizor
