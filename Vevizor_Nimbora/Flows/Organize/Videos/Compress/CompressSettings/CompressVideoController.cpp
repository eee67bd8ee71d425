/*
 * Runs the screen where a share is picked for compressing a video and the original and expected
 * figures are compared. viewDidLoad lays out the views and connects them: user actions go into the
 * view model's inputs, and its outputs write back into the views. When the view model reports that
 * the video is too small, a message replaces the choice of share and the button is disabled.
 * Tapping the still requests a player item, whose arrival opens a full-screen player. The still
 * itself is requested in viewWillAppear, once layout has given it a size.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressSettings/CompressVideoController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Screen.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"

namespace vevizor {

// The label and the icon are created in setupView(), so an object built without this factory has
// both pointers null until that is called.
std::shared_ptr<SmallSizeVideoView> SmallSizeVideoView::make() {
    auto view = std::make_shared<SmallSizeVideoView>();
    view->setupView();
    return view;
}

void SmallSizeVideoView::setupView() {
    // Keeps the icon's own colours instead of the view's tint.
    imageView = std::make_shared<ui::ImageView>(UIImage::named("icon24PxWarning")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    label = std::make_shared<ui::Label>();
    label->setFont(ui::Font::systemFont(17));
    label->setText(L10n::Video::Compressing::Compression::TooSmall::Size::title());
    // Zero lifts the line limit, so a long translation wraps.
    label->setNumberOfLines(0);
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(UIColor::named("white"));
    auto stack = ui::StackView::make({imageView, label});
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(8);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// Creates everything except percentStack, which stays null until viewDidLoad.
CompressVideoController::CompressVideoController()
    : preview(PreviewView::make("compressVideo.preview")),
      percentView(PercentView::make()),
      comparisonView(ComparisonView::make()),
      comparisonLabel(std::make_shared<ui::Label>()),
      compressButton(makeGradientAccentButton(L10n::Button::Title::compress())),
      smallView(SmallSizeVideoView::make()),
      player(media::Player::make()) {
    comparisonLabel->setFont(ui::Font::systemFont(17, ui::FontWeight::medium));
    comparisonLabel->setText(L10n::Video::Compressing::Compression::Ratio::title());
    comparisonLabel->textAlignment = ui::TextAlignment::center;
    comparisonLabel->setTextColor(UIColor::named("dusk"));
    // Shown only when the view model sends showSmallSize.
    smallView->setHidden(true);
}

void CompressVideoController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Stops here with a clear message, as everything below dereferences the view model.
    if (!viewModel) foundation::fatalError("CompressVideoController: no view model");
    percentStack = ui::StackView::make({comparisonLabel, percentView});
    percentStack->setAxis(ui::LayoutAxis::vertical);
    percentStack->setSpacing(16);
    ui::layout(percentView).make([](ui::ConstraintMaker& make) { make.height.equalTo(44); });
    // The message is laid out along with the rest although hidden, so showing it later takes only
    // a change of flags.
    fillEquallySpaced(*containerView, {preview, comparisonView, percentStack, smallView, compressButton}, false);
    layoutContainer();
    bindBanner();
    bindBackButton(viewModel->input, false);
    viewModel->onView().onNext({});
    setTitle(*viewModel);
    bindAlert(viewModel);

    // The subscriptions are kept in the controller's disposeBag, so their closures hold it weakly
    // to avoid a cycle.
    std::weak_ptr<CompressVideoController> weakSelf = weakAs<CompressVideoController>();
    viewModel->output.durationText.subscribe([weakSelf](const std::string& text) {
        if (auto self = weakSelf.lock()) self->preview->durationLabel->setText(text);
    }).disposed(disposeBag);
    // A tapped share goes to the view model, and the selection comes back through selectedPercent
    // below. The view model thus decides what is marked, including a choice made without a tap.
    percentView->percentSubject.bind(viewModel->input.percentTap).disposed(disposeBag);
    viewModel->output.selectedPercent.subscribe([weakSelf](const Percent& percent) {
        if (auto self = weakSelf.lock()) self->percentView->select(percent);
    }).disposed(disposeBag);
    viewModel->output.originInfo.subscribe([weakSelf](const VideoInfo& info) {
        if (auto self = weakSelf.lock()) self->comparisonView->origin->configure(info);
    }).disposed(disposeBag);
    viewModel->output.compressedInfo.subscribe([weakSelf](const VideoInfo& info) {
        if (auto self = weakSelf.lock()) self->comparisonView->updateCompressed(info);
    }).disposed(disposeBag);
    ui::reactive::tap(compressButton).bind(viewModel->input.compressTap).disposed(disposeBag);
    viewModel->output.showSmallSize.subscribe([weakSelf](const rx::Unit&) {
        auto self = weakSelf.lock();
        if (!self) return;
        // Label and shares are hidden together through their stack. Nothing in this class reverses
        // these changes, so they last as long as the screen does.
        self->percentStack->setHidden(true);
        self->smallView->setHidden(false);
        self->compressButton->setEnabled(false);
        self->comparisonView->compressed->reset();
    }).disposed(disposeBag);
    // A tap takes touches from the still until the player is up.
    auto videoTap = viewModel->input.videoTap;
    // The input is captured by itself, and the controller only weakly, because the recognizer is
    // held by a view the controller owns.
    preview->tap = ui::TapGestureRecognizer::make([weakSelf, videoTap](ui::GestureRecognizer&) {
        // Blocks a second tap, which would request another player while the first is on its way.
        if (auto self = weakSelf.lock()) self->preview->setUserInteractionEnabled(false);
        videoTap.onNext(rx::Unit{});
    });
    preview->addGestureRecognizer(preview->tap);
    viewModel->output.video.drive([weakSelf](const std::shared_ptr<media::PlayerItem>& item) {
        auto self = weakSelf.lock();
        if (!self || !item) return;
        // One player serves each showing; only its item is swapped.
        self->player->replaceCurrentItem(item);
        auto screen = std::make_shared<ui::PlayerViewController>();
        screen->player = self->player;
        screen->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
        // Playback waits for the end of the presentation, so the start of the video is not lost
        // behind the animation.
        self->present(screen, true, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->player->play();
            self->preview->setUserInteractionEnabled(true);
        });
    }).disposed(disposeBag);
}

void CompressVideoController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Forces layout now, because the preview's bounds are read just below and could still be
    // empty.
    view()->layoutIfNeeded();
    const double scale = ui::Screen::main().scale();
    foundation::CGSize size = preview->bounds().size;
    // The request is in pixels: a preview of 300 by 200 points on a screen of scale 3 asks for 900
    // by 600.
    viewModel->input.imageRequest.onNext({size.width * scale, size.height * scale});
    std::weak_ptr<PreviewView> weakPreview = preview;
    viewModel->output.preview.drive([weakPreview](const std::shared_ptr<ui::Image>& image) {
        auto p = weakPreview.lock();
        if (!p || !image) return;
        // A null image returns above, so it never clears a still already shown.
        p->imageView->setHidden(false);
        p->imageView->setImage(image);
    }).disposed(disposeBag);
}

}  // namespace vevizor
