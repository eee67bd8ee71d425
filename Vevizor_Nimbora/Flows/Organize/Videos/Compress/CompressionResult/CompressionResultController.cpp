/*
 * Builds the result screen from two video panels and a button, and plays either video on request.
 * PreviewView is the still with its play icon and duration; VideoResultView puts a text row above
 * it and fills both from a VideoInfoPresentable; the controller connects two such panels to the
 * view model. Taps go into the model, which answers with a file URL that the controller opens in a
 * full-screen player. The views come from their make() functions, since setupView() creates the
 * parts that later calls use.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/Compress/CompressionResult/CompressionResultController.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/StackView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/NewCompressionResult/NewCompressionResultViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenParts.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"

namespace vevizor {

// setupView() asks for a shared pointer to the view itself, so it has to run after make_shared and
// cannot move into the constructor.
std::shared_ptr<PreviewView> PreviewView::make(std::string identifier) {
    auto view = std::make_shared<PreviewView>();
    view->setupView();
    view->accessibilityIdentifier = std::move(identifier);
    return view;
}

void PreviewView::setupView() {
    imageView = std::make_shared<ui::ImageView>();
    imageView->contentMode = ui::ContentMode::scaleAspectFit;
    imageView->setBackgroundColor(UIColor::named("black20"));
    // alwaysOriginal draws the icon in its own colours instead of the tint colour.
    play = std::make_shared<ui::ImageView>(UIImage::named("icon54PxPlayerPlay")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    play->contentMode = ui::ContentMode::scaleAspectFit;
    durationLabel = std::make_shared<ui::Label>();
    durationLabel->setFont(ui::Font::systemFont(14));
    durationLabel->setTextColor(UIColor::named("white"));
    // Later subviews lie above earlier ones, so the still goes in first and the play icon and
    // duration stay visible over it.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{imageView, play, durationLabel}) addSubview(v);
    ui::layout(imageView).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    ui::layout(play).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    ui::layout(durationLabel).make([](ui::ConstraintMaker& make) { (make.trailing + make.bottom).equalToSuperview().inset(8); });
    // The height follows the width at 0.56, close to 16:9: a view 320 points wide becomes about
    // 179 high. A video of another shape is fitted inside, with the image view's background
    // showing around it.
    ui::layout(sharedAs<ui::View>()).make([this](ui::ConstraintMaker& make) {
        make.height.equalTo(anchor(ui::LayoutAttribute::width)).multipliedBy(0.56);
    });
    setUserInteractionEnabled(true);
    // The view counts as one accessibility element, so its identifier stands for the whole still
    // and not for the icon or label inside it.
    isAccessibilityElement = true;
}

// The identifier goes on the inner preview, the part that is tapped, and not on the panel. This
// has to follow setupView(), which creates the preview.
std::shared_ptr<VideoResultView> VideoResultView::make(std::string identifier) {
    auto view = std::make_shared<VideoResultView>();
    view->setupView();
    view->preview->accessibilityIdentifier = std::move(identifier);
    return view;
}

void VideoResultView::setupView() {
    preview = PreviewView::make("");
    titleLabel = std::make_shared<ui::Label>();
    titleLabel->setFont(ui::Font::systemFont(17));
    titleLabel->setTextColor(UIColor::named("dusk"));
    detailLabel = std::make_shared<ui::Label>();
    detailLabel->setFont(ui::Font::systemFont(17));
    detailLabel->setTextColor(UIColor::named("white"));
    detailLabel->textAlignment = ui::TextAlignment::right;
    auto row = ui::StackView::make({titleLabel, detailLabel});
    row->setAxis(ui::LayoutAxis::horizontal);
    auto stack = ui::StackView::make({row, preview});
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(8);
    addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

// Fills the texts at once and the still later, when it has been made. The detail colour is set for
// both video types, so a panel given an original after a copy does not stay green.
void VideoResultView::configure(const std::shared_ptr<const VideoInfoPresentable>& video) {
    detailLabel->setText(video->resolutionText() + ", " + video->sizeText());
    titleLabel->setText(video->title());
    preview->durationLabel->setText(video->durationText());
    detailLabel->setTextColor(UIColor::named(video->videoType() == VideoType::compressed ? "algaeGreen" : "white"));
    std::weak_ptr<ui::ImageView> image = preview->imageView;
    // The still is made off main and shown on it; none leaves the view empty.
    video->videoURL()
        .flatMap([](const foundation::URL& url) { return videoStill(url).subscribeOn(rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::default_)); })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([image](const std::shared_ptr<ui::Image>& still) {
            // The panel may be gone by the time the still is ready, so its image view is held
            // weakly. An error is swallowed by the empty handler below, and the texts already set
            // stay as they are.
            if (auto view = image.lock()) view->setImage(still);
        }, [](std::exception_ptr) {})
        .disposed(disposeBag);
}

CompressionResultController::CompressionResultController()
    : origin(VideoResultView::make("compressionResult.original")),
      compressed(VideoResultView::make("compressionResult.compressed")),
      saveButton(makeGradientAccentButton(L10n::Button::Title::save())),
      player(media::Player::make()) {}

void CompressionResultController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Checked before the bindings below, which all dereference the model.
    if (!viewModel) foundation::fatalError("CompressionResultController: no view model");
    fillEquallySpaced(*view(), {origin, compressed, saveButton}, true);
    bindBackButton(viewModel->input, false);
    viewModel->onView().onNext({});
    navigationItem()->title = viewModel->viewTitle();
    bindAlert(viewModel);
    ui::reactive::tap(saveButton).bind(viewModel->input.onSaveTap).disposed(disposeBag);
    std::weak_ptr<VideoResultView> weakOrigin = origin, weakCompressed = compressed;
    // The model gives its infos as ready values, so configure() already runs during viewDidLoad().
    // The panel is held weakly, as the subscription does not own it.
    viewModel->output.compressedInfoObservable.subscribe([weakCompressed](const std::shared_ptr<const VideoInfoPresentable>& video) {
        if (auto v = weakCompressed.lock()) v->configure(video);
    }).disposed(disposeBag);
    viewModel->output.originInfoObservable.subscribe([weakOrigin](const std::shared_ptr<const VideoInfoPresentable>& video) {
        if (auto v = weakOrigin.lock()) v->configure(video);
    }).disposed(disposeBag);
    // A tap on either still takes touches from both until the player is up.
    auto stillTapped = [weakOrigin, weakCompressed](rx::AnyObserver<rx::Unit> send) {
        // This handler is stored in a recognizer that the preview keeps, so both panels are
        // captured weakly; a strong capture would make a cycle of panel, preview, recognizer and
        // handler. Only the observer it sends to differs between the two stills.
        return [weakOrigin, weakCompressed, send](ui::GestureRecognizer&) {
            // Touches go off before the tap is sent, so a second tap, on the same still or the
            // other, cannot ask for another player while the first is opening.
            for (const auto& weak : {weakOrigin, weakCompressed})
                if (auto v = weak.lock()) v->preview->setUserInteractionEnabled(false);
            send.onNext(rx::Unit{});
        };
    };
    origin->preview->tap = ui::TapGestureRecognizer::make(stillTapped(viewModel->input.onPlayOriginal));
    origin->preview->addGestureRecognizer(origin->preview->tap);
    compressed->preview->tap = ui::TapGestureRecognizer::make(stillTapped(viewModel->input.onPlayCompressed));
    compressed->preview->addGestureRecognizer(compressed->preview->tap);
    std::weak_ptr<CompressionResultController> weakSelf = weakAs<CompressionResultController>();
    // The original and the copy arrive on the same stream, so one path presents both. The closure
    // is kept by the controller's own bag, hence the weak reference.
    viewModel->output.playVideoObservable.subscribe([weakSelf](const foundation::URL& url) {
        auto self = weakSelf.lock();
        if (!self) return;
        // One player serves every playback: its item is replaced before the new screen is
        // attached, so the screen does not open on the previous video.
        self->player->replaceCurrentItem(media::PlayerItem::make(url));
        auto screen = std::make_shared<ui::PlayerViewController>();
        screen->player = self->player;
        screen->modalPresentationStyle = ui::ModalPresentationStyle::fullScreen;
        // Playback starts in the completion, so the video does not run during the transition. The
        // controller is locked again there, because it may go away while the presentation is under
        // way.
        self->present(screen, true, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->player->play();
            self->origin->preview->setUserInteractionEnabled(true);
            self->compressed->preview->setUserInteractionEnabled(true);
        });
    }).disposed(disposeBag);
}

}  // namespace vevizor
