/*
 * Lays out the animation preview and turns the view model's outputs into view state, while taps go
 * back through the model's input. The constructor configures the views, setupNavigationBar
 * arranges them and viewDidLoad subscribes to the outputs. The loading output has two subscribers:
 * one made in viewDidLoad keeps the latest value for the return to the foreground, and one renewed
 * at each appearance drives the loader and the progress bar. A video address starts the player and
 * unlocks the set button.
 */
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPreviewController.hpp"

#include <cmath>

#include "Platform/Foundation/NotificationCenter.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/AnimationPopupViews.hpp"
#include "Vevizor_Nimbora/Flows/Animations/AnimationPreview/VideoAnimationView.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Views/SpokesLoader.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/VideoPlayerView.hpp"
#include "Vevizor_Nimbora/Views/ViewStyling.hpp"

namespace vevizor {

namespace {
// Goes with both events of a pop-up, its showing and its OK.
const AnalyticsParameters previewScreen{{"screen_name", foundation::Value("animation_preview")}};
}  // namespace

AnimationPreviewController::AnimationPreviewController(std::shared_ptr<AnimationPreviewViewModel> model)
    : viewModel(std::move(model)),
      getStartedButton(ui::Button::make()),
      lineLayer(ui::Layer::make()),
      replicatorLayer(ui::ReplicatorLayer::make()),
      loaderContainerView(ui::View::make()),
      progressView(ui::ProgressView::make()),
      closeButton(ui::Button::make()),
      mainStackView(VerticalStack::make({})) {
    getStartedButton->accessibilityIdentifier = "animations.preview.set";
    getStartedButton->setClipsToBounds(true);
    getStartedButton->layer()->setCornerRadius(12);
    // Only the title colour is given per state. This background is the disabled look, and
    // showVideo must replace it when it enables the button.
    getStartedButton->setBackgroundColor(UIColor::themed("textDisableButton"));
    getStartedButton->setTitleColor(UIColor::themed("textPrimary"));
    getStartedButton->setTitleColor(UIColor::themed("textSecondary"), ui::stateDisabled);
    getStartedButton->titleLabel()->setFont(styling::font(CustomFont::FontType::systemMedium(), CustomFont::StandardSize::h3));
    getStartedButton->titleLabel()->setNumberOfLines(0);
    getStartedButton->titleLabel()->textAlignment = ui::TextAlignment::center;
    getStartedButton->setEnabled(false);
    spokesLoader::setup(*replicatorLayer, lineLayer);
    loaderContainerView->accessibilityIdentifier = "animations.preview.loader";
    // Loader and bar start hidden; the subscription in viewWillAppear reveals them once loading is
    // reported.
    loaderContainerView->setHidden(true);
    progressView->accessibilityIdentifier = "animations.preview.progress";
    progressView->setHidden(true);
    progressView->trackTintColor = UIColor::themed("backgroundProgressBarField");
    progressView->progressTintColor = UIColor::themed("backgroundBardgeVideoInfo");
    closeButton->accessibilityIdentifier = "animations.preview.close";
    closeButton->accessibilityLabel = "Close";
    closeButton->setImage(UIImage::icon24PxClose());
    closeButton->setTintColor(UIColor::themed("textPrimary"));
    mainStackView->setLayoutMarginsRelativeArrangement(true);
    mainStackView->setLayoutMargins({16, 16, 16, 16});
    mainStackView->setSpacing(16);
}

// Makes the player view on first use and returns the same one afterwards, so the layout and
// showVideo work on a single view whichever asks first.
const std::shared_ptr<VideoAnimationView>& AnimationPreviewController::videoAnimationView() {
    if (!videoAnimationView_) {
        videoAnimationView_ = makeView<VideoAnimationView>(viewModel->output.animation);
        videoAnimationView_->setBackgroundColor(UIColor::themed("backgroundModal"));
        videoAnimationView_->setClipsToBounds(true);
    }
    return videoAnimationView_;
}

void AnimationPreviewController::setupNavigationBar() {
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    auto title = MediumLabel::make(styling::standard(CustomFont::StandardSize::h3));
    title->textAlignment = ui::TextAlignment::center;
    title->setText(L10n::Animations::Preview::title());
    // The empty spacer takes the close button's width, which keeps the title centred under equal
    // spacing. In a header 343 wide with a button of 24 and a title of 100, both gaps are 97.5 and
    // the title's middle lies at 171.5.
    auto spacer = ui::View::make();
    auto header = HorizontalStack::make({closeButton, title, spacer});
    header->setDistribution(ui::StackDistribution::equalSpacing);
    ui::layout(spacer).make([&](ui::ConstraintMaker& make) { make.width.equalTo(closeButton->widthAnchor()); });
    mainStackView->addArrangedSubview(header);
    mainStackView->addArrangedSubview(videoAnimationView());
    mainStackView->addArrangedSubview(getStartedButton);
    view()->addSubview(mainStackView);
    auto root = view();
    ui::layout(mainStackView).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(root->safeAreaLayoutGuide()); });
    ui::layout(getStartedButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    // Added after the main stack so that the loader draws over the player. The player must already
    // be in the hierarchy, because constraints between two views need a common ancestor.
    view()->addSubview(loaderContainerView);
    auto video = videoAnimationView();
    ui::layout(loaderContainerView).make([&](ui::ConstraintMaker& make) {
        make.center.equalTo(video);
        make.size.equalTo(foundation::CGSize{30, 30});
    });
    view()->addSubview(progressView);
    // The bar hangs 24 below the loader, so moving the loader moves it too. In a view 375 wide it
    // is 255 wide.
    ui::layout(progressView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(loaderContainerView->bottomAnchor()).offset(24);
        make.centerX.equalTo(video);
        make.left.equalToSuperview().offset(60);
        make.right.equalToSuperview().offset(-60);
    });
    loaderContainerView->layer()->addSublayer(replicatorLayer);
}

// The layers take no part in constraint layout, so their geometry is recomputed here from the
// container's size. For the 30 by 30 container the line is 5 wide and 10 long, positioned at (15,
// 0); a radius of half its width rounds the ends.
void AnimationPreviewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    const auto size = loaderContainerView->bounds().size;
    lineLayer->setBounds({{0, 0}, {5, size.width / 3}});
    lineLayer->setCornerRadius(2.5);
    lineLayer->setPosition({size.width / 2, 0});
    replicatorLayer->setFrame(loaderContainerView->bounds());
}

// Runs for a loading value of true at an appearance and again on return to the foreground, so the
// container may already be visible.
void AnimationPreviewController::startLoader() {
    loaderContainerView->setHidden(false);
    spokesLoader::start(*lineLayer);
}

void AnimationPreviewController::viewDidLoad() {
    ViewController::viewDidLoad();
    viewModel->onView().onNext({});
    ui::reactive::tap(closeButton).bind(viewModel->input.closeTap).disposed(disposeBag);
    ui::reactive::tap(getStartedButton).bind(viewModel->input.getStartedTap).disposed(disposeBag);
    const auto& out = viewModel->output;
    // The controller owns the bag that holds these subscriptions, so a strong capture would form a
    // cycle and keep it alive.
    auto weak = weakAs<AnimationPreviewController>();
    out.setAnimationButtonTitle
        .subscribe([weak](const std::string& title) {
            if (auto self = weak.lock()) self->getStartedButton->setTitle(title);
        })
        .disposed(disposeBag);
    out.progress
        .subscribe([weak](const float& value) {
            if (auto self = weak.lock()) self->progressView->setProgress(value, false);
        })
        .disposed(disposeBag);
    out.videoURL
        .subscribe([weak](const foundation::URL& url) {
            if (auto self = weak.lock()) self->showVideo(url);
        })
        .disposed(disposeBag);
    // The model can report a lost network repeatedly, so each event makes a fresh pop-up with its
    // own subscription.
    out.showInternetConnectionPopup
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock())
                self->showPopup(makeView<AnimationInternetConnectionView>(), "battery_charging_animation_no_connection_view",
                                "battery_charging_animation_no_connection_ok_tap");
        })
        .disposed(disposeBag);
    out.showDownloadErrorPopup
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock())
                self->showPopup(makeView<AnimationDownloadErrorView>(), "battery_charging_animation_error_view",
                                "battery_charging_animation_error_ok_tap");
        })
        .disposed(disposeBag);
    // Only records the value; willEnterForeground needs it at a moment when the output may send
    // nothing.
    out.showLoading
        .subscribe([weak](const bool& loading) {
            if (auto self = weak.lock()) self->latestLoading_ = loading;
        })
        .disposed(disposeBag);
    // Layer animations stop in the background: a loader still needed spins again on return.
    foundation::NotificationCenter::defaultCenter()->addObserver(sharedAs<AnimationPreviewController>(),
                                                                 &AnimationPreviewController::willEnterForeground,
                                                                 foundation::UIApplicationWillEnterForegroundNotification);
}

// If the download ended in the background, the recorded value is false and the loader stays
// hidden.
void AnimationPreviewController::willEnterForeground() {
    if (latestLoading_) startLoader();
}

void AnimationPreviewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Replacing the bag drops the previous appearance's subscription. Without this, each return to
    // the screen would add another one handling the same values.
    appearanceBag_ = rx::DisposeBag();
    auto weak = weakAs<AnimationPreviewController>();
    viewModel->output.showLoading
        .subscribe([weak](const bool& loading) {
            auto self = weak.lock();
            if (!self) return;
            self->progressView->setHidden(!loading);
            // True ends here with the loader running; false goes on to stop the spokes and hide
            // their container.
            if (loading) return self->startLoader();
            spokesLoader::stop(*self->lineLayer);
            self->loaderContainerView->setHidden(true);
        })
        .disposed(appearanceBag_);
}

// The address is that of the local cache file, whether the clip was there already or has just been
// downloaded.
void AnimationPreviewController::showVideo(const foundation::URL& url) {
    auto video = videoAnimationView();
    video->videoPlayerView->setup(url, true, true);
    video->videoPlayerView->play();
    // Held weakly, so the animation block does not keep the stack alive once the screen is gone.
    std::weak_ptr<VerticalStack> stack = video->batteryStackView;
    ui::View::animate(0.2, [stack] {
        if (auto shown = stack.lock()) shown->setHidden(false);
    });
    // State and background change together, as the colour does not follow the enabled state by
    // itself.
    getStartedButton->setEnabled(true);
    getStartedButton->setBackgroundColor(UIColor::themed("buttonBackgroundPrimaryActive"));
}

// Logs the showing at once and the OK event on the tap. The closure outlives this call, so it
// copies the event name and the close observer; it does not hold the controller.
void AnimationPreviewController::showPopup(const std::shared_ptr<AnimationPopupView>& popup, const std::string& viewEvent,
                                           const std::string& okEvent) {
    logAnalyticsEvent(viewEvent, previewScreen);
    auto close = viewModel->input.closeTap;
    popup->closeSubject
        .subscribe([close, okEvent](const rx::Unit&) {
            logAnalyticsEvent(okEvent, previewScreen);
            // The pop-up is hidden first, then the same signal as the close button's tap is sent.
            // hideAll also removes other messages of the shared presenter.
            ui::MessagePresenter::shared().hideAll();
            close.onNext({});
        })
        .disposed(popup->disposeBag);
    // Shown last, when the OK subscription is already in place, so no tap can be missed.
    ui::MessagePresenter::shared().show(MessageViewFactory::config(AlertType::center), popup);
}

}  // namespace vevizor
