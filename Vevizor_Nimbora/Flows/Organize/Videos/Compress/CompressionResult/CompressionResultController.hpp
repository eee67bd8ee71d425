#pragma once

#include <memory>

#include "Platform/Media/Player.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// A video's still (a tap plays it) with its duration at the bottom right.
class PreviewView final : public BaseDisposableView {
public:
    static std::shared_ptr<PreviewView> make(std::string identifier);
    void setupView() override;
    std::string className() const override { return "PreviewView"; }

    std::shared_ptr<ui::ImageView> imageView, play;
    std::shared_ptr<ui::Label> durationLabel;
    std::shared_ptr<ui::TapGestureRecognizer> tap;
};

// One video of the result: its title, resolution and size over its still.
class VideoResultView final : public BaseDisposableView {
public:
    static std::shared_ptr<VideoResultView> make(std::string identifier);
    void setupView() override;
    virtual void configure(const std::shared_ptr<const VideoInfoPresentable>& video);
    std::string className() const override { return "VideoResultView"; }

    std::shared_ptr<PreviewView> preview;
    std::shared_ptr<ui::Label> titleLabel, detailLabel;
};

// The earlier result screen: the original over the copy, and Save.
class CompressionResultController final : public ViewController {
public:
    CompressionResultController();
    void viewDidLoad() override;
    std::string className() const override { return "CompressionResultController"; }

    std::shared_ptr<CompressionResultViewModel> viewModel;  // set before the view loads
    std::shared_ptr<VideoResultView> origin, compressed;
    std::shared_ptr<AccentButton> saveButton;
    std::shared_ptr<media::Player> player;
};

}  // namespace vevizor
