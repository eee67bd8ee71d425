#pragma once

#include <memory>

#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressVideoViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressVideo/NewCompressingVideoViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressionResult/NewCompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoDetailsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"
#include "Platform/Declarative/State.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "Vevizor_Nimbora/Views/SegmentedPicker.hpp"

namespace declarative {
class HostingController;
}
namespace ui {
class AnimationView;
}

namespace vevizor {

class GradientProgressVeiw;

// The video's still, and the delete and compress rows with what each frees.
class VideoDetailsController final : public ViewController {
public:
    explicit VideoDetailsController(std::shared_ptr<VideoDetailsViewModel> viewModel);
    void viewDidLoad() override;
    std::string className() const override { return "VideoDetailsController"; }

    const std::shared_ptr<VideoDetailsViewModel> viewModel;
    std::shared_ptr<VideoPreviewView> previewView;
    std::shared_ptr<VideoOptionRow> deleteRow, compressRow;
};

// The compression modes, the size now and the size it will be, and Compress. The mode picker is a
// hosted declarative view; its published selection drives the model.
class NewCompressVideoController final : public ViewController {
public:
    // A title over a size, one on each side of the information row.
    class CompressionInfoView final : public BaseDisposableView {
    public:
        static std::shared_ptr<CompressionInfoView> make(const std::string& title, ui::Color sizeColor, std::string identifier);
        void setupView() override {}
        std::string className() const override { return "CompressionInfoView"; }
        std::shared_ptr<ui::Label> titleLabel, sizeLabel;
    };

    explicit NewCompressVideoController(std::shared_ptr<NewCompressVideoViewModel> viewModel);
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "NewCompressVideoController"; }
    // Built on first use.
    const std::shared_ptr<declarative::HostingController>& pickerView();

    const std::shared_ptr<NewCompressVideoViewModel> viewModel;
    std::shared_ptr<CompressionInfoView> nowCompressionInfoView, willBeCompressionInfoView;
    std::shared_ptr<ui::ImageView> resultCompressionImageView;
    std::shared_ptr<VideoPreviewView> previewView;
    const std::shared_ptr<SegmentedPicker::ViewModel> segmentedPickerViewModel;
    std::shared_ptr<ui::Button> compressButton;
    declarative::Cancellables cancellables;

private:
    std::shared_ptr<declarative::HostingController> pickerView_;
};

// A compression running: its progress, the download from the cloud, and the abort question.
class NewCompressingVideoController final : public ViewController {
public:
    explicit NewCompressingVideoController(std::shared_ptr<NewCompressingVideoViewModel> viewModel);
    void viewDidLoad() override;
    // Leaving goes through the back button's question: the edge swipe is off while this shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "NewCompressingVideoController"; }

    const std::shared_ptr<NewCompressingVideoViewModel> viewModel;
    std::shared_ptr<ui::AnimationView> lottieContainer;
    std::shared_ptr<ui::Label> magicLabel, dontCloseAppLabel;
    std::shared_ptr<GradientProgressVeiw> progressView;
};

// The compressed video, what it saves, and keep both or remove the original.
class NewCompressionResultController final : public ViewController {
public:
    explicit NewCompressionResultController(std::shared_ptr<NewCompressionResultViewModel> viewModel);
    void viewDidLoad() override;
    // Leaving goes through the back button's discard question: the edge swipe is off while this shows.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "NewCompressionResultController"; }

    const std::shared_ptr<NewCompressionResultViewModel> viewModel;
    std::shared_ptr<VideoPreviewView> previewView;
    std::shared_ptr<ui::Label> afterCompressionYouSaveLabel, youSaveSizeLabel;
    std::shared_ptr<ui::Button> keepBothButton, removeOriginalButton;
};

}  // namespace vevizor
