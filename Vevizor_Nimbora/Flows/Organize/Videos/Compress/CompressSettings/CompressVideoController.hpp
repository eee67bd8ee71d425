/*
 * Declares the screen for choosing how far to compress a video, and the message that replaces that
 * choice when compressing would not help. The controller owns its views and one player, and works
 * through a view model that the caller assigns before the view loads.
 */
#pragma once

#include <memory>

#include "Platform/Media/Player.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressSettings/CompressViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultController.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/ComparisonView.hpp"
#include "Vevizor_Nimbora/Views/PercentView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// Says that the video cannot be made smaller, in place of the shares.
class SmallSizeVideoView final : public BaseDisposableView {
public:
    // Use this rather than the constructor: it also runs setupView(), which creates the label and
    // icon.
    static std::shared_ptr<SmallSizeVideoView> make();
    void setupView() override;
    std::string className() const override { return "SmallSizeVideoView"; }

    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> imageView;
};

// The earlier compression settings screen.
class CompressVideoController final : public ViewController {
public:
    CompressVideoController();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "CompressVideoController"; }

    std::shared_ptr<CompressViewModel> viewModel;  // set before the view loads
    std::shared_ptr<PreviewView> preview;
    std::shared_ptr<PercentView> percentView;
    // Groups comparisonLabel and percentView so that they can be hidden as one; created in
    // viewDidLoad.
    std::shared_ptr<ui::StackView> percentStack;
    std::shared_ptr<ComparisonView> comparisonView;
    std::shared_ptr<ui::Label> comparisonLabel;
    std::shared_ptr<AccentButton> compressButton;
    std::shared_ptr<SmallSizeVideoView> smallView;
    // Reused for each playback, with its current item replaced.
    std::shared_ptr<media::Player> player;
};

}  // namespace vevizor
