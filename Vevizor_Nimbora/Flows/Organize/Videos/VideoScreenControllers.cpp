/*
 * Builds the video screens, from details through compression settings and progress to the result,
 * and connects each to its view model. Each viewDidLoad lays out the views, signals onView, then
 * sends taps into input.tap and shows what the output streams give. The subscriptions are kept by
 * the controllers, so their closures hold views, models and controllers weakly. The abort and
 * discard questions go through ask(), which turns a bottom sheet into one answer, and
 * deliverAnswer(), which feeds it back to the model as a tap.
 */
#include "Vevizor_Nimbora/Flows/Organize/Videos/VideoScreenControllers.hpp"

#include <utility>

#include "Platform/Media/Player.hpp"
#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/AnimationView.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Image.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/PlayerLayer.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/ProgressOverlay.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Platform/Declarative/Hosting.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/GradientProgressVeiw.hpp"

namespace vevizor {

namespace {

std::shared_ptr<ui::Label> label(const std::string& text, ui::Font font, const std::string& color) {
    auto made = std::make_shared<ui::Label>();
    made->setText(text);
    made->setFont(font);
    made->setTextColor(UIColor::themed(color));
    // Zero means no limit on lines, so a long translation wraps instead of being cut.
    made->setNumberOfLines(0);
    return made;
}

// A still that arrives after the view is gone is dropped.
void setImage(const std::weak_ptr<VideoPreviewView>& weak, const std::shared_ptr<ui::Image>& image) {
    if (auto view = weak.lock()) view->imageView->setImage(image);
}

// The abort and discard questions: at the bottom until hidden, the screen dimmed black at 50 %, the
// rest as the presenter has it (its own window, swiped away by a person).
ui::MessageConfig questionSheetConfig() {
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::bottom;
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.5), false);
    return config;
}

// A question's answer, and whether a button gave it (else the sheet went without one).
template <class Tap>
using SheetAnswer = std::pair<Tap, bool>;

// Shows a question sheet and gives the tapped button's answer; a sheet swiped away answers `staying`,
// as its Cancel does, so the screen does not wait for a tap that cannot come.
template <class Tap>
rx::Observable<SheetAnswer<Tap>> ask(const std::shared_ptr<VideoQuestionView>& sheet, const std::vector<Tap>& answers, Tap staying) {
    // The subject does not replay, so the caller has to subscribe to the returned stream at once;
    // a hide before that would be missed and the question left without an answer.
    rx::PublishSubject<rx::Unit> hidden;
    auto config = questionSheetConfig();
    config.eventListeners.push_back([hidden](ui::MessageEvent event) {
        if (event == ui::MessageEvent::didHide) hidden.onNext({});
    });
    ui::MessagePresenter::shared().show(config, sheet);
    std::vector<rx::Observable<SheetAnswer<Tap>>> taps;
    // Answers are matched to buttons by position, so they must be listed in the order the sheet's
    // buttons were built in. The shorter of the two lists decides how many are wired.
    for (std::size_t i = 0; i < answers.size() && i < sheet->buttons.size(); ++i) {
        Tap answer = answers[i];
        taps.push_back(ui::reactive::tap(sheet->buttons[i]).map([answer](const rx::Unit&) { return std::pair{answer, true}; }));
    }
    taps.push_back(hidden.asObservable().map([staying](const rx::Unit&) { return std::pair{staying, false}; }));
    // The first event wins. When a tap has answered, the hide that follows it finds the stream
    // already ended and adds no second answer.
    return rx::merge(taps).take(1);
}

// Sends the answer; a tap then hides every message, while a sheet already gone leaves the messages
// after it alone.
template <class Model, class Tap>
void deliverAnswer(const std::weak_ptr<Model>& model, const SheetAnswer<Tap>& answer) {
    // The model handles the tap before anything is hidden, so a message it puts up while doing so
    // is hidden along with the sheet.
    if (auto m = model.lock()) m->input.tap.onNext(answer.first);
    if (answer.second) ui::MessagePresenter::shared().hideAll();
}

// The base back button in place of the system's, so that back goes through the screen's model.
void useBackButton(ViewController& controller) {
    controller.navigationItem()->hidesBackButton = true;
    controller.navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(controller.backButton));
    ui::layout(controller.backButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{28, 28}); });
}

// The edge swipe would pop a screen whose leaving must be asked first.
void allowBackSwipe(ViewController& controller, bool allowed) {
    // The recognizer belongs to the navigation controller, which other screens share, so a screen
    // that turns it off must turn it on again when it goes. Outside a navigation controller
    // nothing happens.
    if (auto navigation = controller.navigationController()) navigation->interactivePopGestureRecognizer()->setEnabled(allowed);
}

}  // namespace

// ---- Video details

VideoDetailsController::VideoDetailsController(std::shared_ptr<VideoDetailsViewModel> model) : viewModel(std::move(model)) {}

void VideoDetailsController::viewDidLoad() {
    ViewController::viewDidLoad();
    using Tap = VideoDetailsViewModel::Input::Tap;
    navigationItem()->title = L10n::Optimize::Button::Title::videos();
    useBackButton(*this);
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    // The closure takes a copy of the input subject, which feeds the same stream, so the view does
    // not have to hold the model.
    previewView = VideoPreviewView::make("videoDetails.play", [tap = viewModel->input.tap] { tap.onNext(Tap::play); });
    // The subtitles are plain values filled while the model was bound, so they are read here once,
    // without a subscription.
    deleteRow = VideoOptionRow::make(L10n::VideoDetails::deleteVideo(), viewModel->output.deleteSubtitle, "icon40PxDelete",
                                     "videoDetails.delete");
    compressRow = VideoOptionRow::make(L10n::VideoDetails::compressVideo(), viewModel->output.compressSubtitle, "icon40PxCompress",
                                       "videoDetails.compress");
    fillWithStack(*view(), {previewView, deleteRow, compressRow});

    // Sent before the back button and the rows are bound, so the view event reaches the model
    // ahead of their taps.
    viewModel->onView().onNext({});
    auto tap = viewModel->input.tap;
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return Tap::back; }).bind(tap).disposed(disposeBag);
    deleteRow->onTap([tap] { tap.onNext(Tap::delete_); });
    compressRow->onTap([tap] { tap.onNext(Tap::compress); });
    // Taken after the view has been made: a weak pointer copied from a still empty previewView
    // would never find the view.
    std::weak_ptr<VideoPreviewView> preview = previewView;
    // The model leaves the image stream on whatever thread the request answers on, so it is moved
    // to the main one here before a view is touched. The duration below already arrives there.
    viewModel->output.image.observeOn(rx::MainScheduler::instance())
        .subscribe([preview](const std::shared_ptr<ui::Image>& image) { setImage(preview, image); })
        .disposed(disposeBag);
    viewModel->output.duration
        .subscribe([preview](const std::string& text) {
            if (auto p = preview.lock()) p->durationLabel->setText(text);
        })
        .disposed(disposeBag);
}

// ---- Compression settings

std::shared_ptr<NewCompressVideoController::CompressionInfoView> NewCompressVideoController::CompressionInfoView::make(
    const std::string& title, ui::Color sizeColor, std::string identifier) {
    auto view = std::make_shared<CompressionInfoView>();
    view->titleLabel = label(title, ui::Font::systemFont(16), "textTertiary");
    // The figure starts empty and is set later through sizeLabel; the caller's color then replaces
    // the theme color given here.
    view->sizeLabel = label("", ui::Font::boldSystemFont(20), "textPrimary");
    view->sizeLabel->setTextColor(sizeColor);
    view->sizeLabel->accessibilityIdentifier = std::move(identifier);
    view->sizeLabel->setNumberOfLines(1);
    view->sizeLabel->setAdjustsFontSizeToFitWidth(true);
    // The 20 point figure may shrink to 12 points (20 × 0.6) before it is cut.
    view->sizeLabel->minimumScaleFactor = 0.6;
    for (auto& l : {view->titleLabel, view->sizeLabel}) l->textAlignment = ui::TextAlignment::center;
    auto stack = ui::StackView::make({view->titleLabel, view->sizeLabel});
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setAlignment(ui::StackAlignment::center);
    view->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    return view;
}

NewCompressVideoController::NewCompressVideoController(std::shared_ptr<NewCompressVideoViewModel> model)
    : viewModel(std::move(model)),
      segmentedPickerViewModel(SegmentedPicker::ViewModel::make(1, {L10n::Reusable::minimum(), L10n::Reusable::medium(), L10n::Reusable::max()})) {}

// Built on the first call and kept, so the child controller and the view placed in the layout
// belong to the same object however often this is called.
const std::shared_ptr<declarative::HostingController>& NewCompressVideoController::pickerView() {
    if (pickerView_) return pickerView_;
    auto color = [](const char* name) { return declarative::Color(UIColor::themed(name)); };
    SegmentedPicker picker{.viewModel = segmentedPickerViewModel,
                           .selectedSegmentColor = color("buttonBackgroundPrimaryActive"),
                           .segmentTextColor = color("textOnboardingSubtitle"),
                           .selectedSegmentTextColor = color("textPrimary"),
                           .backgroundColor = color("backgroundTabbar"),
                           .font = declarative::Font::system(17, declarative::Font::Weight::medium),
                           .cornerRadius = 16,
                           .segmentXPadding = 16,
                           .segmentYPadding = 12,
                           .innerPadding = 4,
                           .animationDuration = 0.1};
    pickerView_ = std::make_shared<declarative::HostingController>(declarative::View(picker));
    // With a clear host view the screen's background shows around the picker's rounded corners.
    pickerView_->view()->setBackgroundColor(ui::Color::clear());
    return pickerView_;
}

void NewCompressVideoController::viewDidLoad() {
    ViewController::viewDidLoad();
    using Tap = NewCompressVideoViewModel::Input::Tap;
    navigationItem()->title = L10n::Compression::compressor();
    useBackButton(*this);
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    previewView = VideoPreviewView::make("compressSettings.play", [tap = viewModel->input.tap] { tap.onNext(Tap::play); });
    nowCompressionInfoView = CompressionInfoView::make(L10n::Reusable::now(), UIColor::themed("textPrimary"), "compressSettings.nowSize");
    willBeCompressionInfoView =
        CompressionInfoView::make(L10n::Reusable::willBe(), UIColor::themed("textTabbarActive"), "compressSettings.willBeSize");
    // The image is mirrored in right-to-left languages, where the row runs the other way and the
    // present size stands on the right. alwaysOriginal keeps its own colors instead of the tint.
    resultCompressionImageView = std::make_shared<ui::ImageView>(
        UIImage::named("icon20PxResultCompression")->imageFlippedForRightToLeftLayoutDirection()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    resultCompressionImageView->contentMode = ui::ContentMode::scaleAspectFit;
    auto infoRow = ui::StackView::make({nowCompressionInfoView, resultCompressionImageView, willBeCompressionInfoView});
    infoRow->setAxis(ui::LayoutAxis::horizontal);
    infoRow->setAlignment(ui::StackAlignment::center);
    // Equal widths; a longer figure shrinks rather than cuts.
    infoRow->setDistribution(ui::StackDistribution::fillEqually);
    infoRow->setLayoutMargins({16, 28, 16, 28});
    // Without this flag the stack view would ignore the margins set above.
    infoRow->setLayoutMarginsRelativeArrangement(true);
    infoRow->setBackgroundColor(UIColor::themed("backgroundTabbar"));
    infoRow->layer()->setCornerRadius(12);
    // The margins take 16 points at the top and the bottom, which leaves 43 of the 75 for the
    // title and the figure.
    ui::layout(infoRow).make([](ui::ConstraintMaker& make) { make.height.equalTo(75); });
    compressButton = videoButton(L10n::Button::Title::compress(), "compressSettings.compress",
                                 ui::Font::systemFont(20, ui::FontWeight::medium));
    // The picker is a view controller of its own, so it becomes a child before its view is placed
    // in this screen.
    addChild(pickerView());
    // The picker keeps its own height; the still takes what is left.
    pickerView()->view()->setContentHuggingPriority(1000, ui::LayoutAxis::vertical);
    // The screen fills what the ad banner under it leaves.
    layoutContainer();
    bindBanner();
    fillWithStack(*containerView, {previewView, infoRow, pickerView()->view(), compressButton});

    viewModel->onView().onNext({});
    auto tap = viewModel->input.tap;
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return Tap::back; }).bind(tap).disposed(disposeBag);
    ui::reactive::tap(compressButton).map([](const rx::Unit&) { return Tap::compress; }).bind(tap).disposed(disposeBag);
    std::weak_ptr<VideoPreviewView> preview = previewView;
    // A driver delivers on the main thread, so no observeOn is needed here.
    viewModel->output.preview.drive([preview](const std::shared_ptr<ui::Image>& image) { setImage(preview, image); }).disposed(disposeBag);
    std::weak_ptr<ui::Label> now = nowCompressionInfoView->sizeLabel, willBe = willBeCompressionInfoView->sizeLabel;
    // A plain subscribe() does not change threads, unlike drive() above, so the model has to emit
    // both size texts on the main thread.
    viewModel->output.nowSize.subscribe([now](const std::string& text) {
        if (auto l = now.lock()) l->setText(text);
    }).disposed(disposeBag);
    viewModel->output.willBeSize.subscribe([willBe](const std::string& text) {
        if (auto l = willBe.lock()) l->setText(text);
    }).disposed(disposeBag);
    // The subscription is kept in the controller's own disposeBag; a strong pointer in it would
    // make the controller hold itself and never be freed.
    std::weak_ptr<NewCompressVideoController> weakSelf = weakAs<NewCompressVideoController>();
    viewModel->output.video.drive([weakSelf](const std::shared_ptr<media::PlayerItem>& item) {
        auto self = weakSelf.lock();
        // A null item opens no player, and neither does an item that comes after the screen is
        // gone.
        if (!self || !item) return;
        auto player = std::make_shared<ui::PlayerViewController>();
        player->player = media::Player::make(item);
        player->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
        // Playback starts in the completion, once the player is on screen; the closure's copy of
        // the pointer keeps the player alive until then.
        self->present(player, true, [player] { if (player->player) player->player->play(); });
    }).disposed(disposeBag);
    // The published selection gives the current index first; other indices are not modes.
    auto modes = viewModel->input.selectedCompressionMode;
    segmentedPickerViewModel->selection.publisher()
        .sink([modes](const int64_t& index) {
            // The order must match the segment titles given in the constructor: 0 is Minimum, 1
            // Medium, 2 Max. Reordering one list without the other would compress in a mode other
            // than the one shown.
            static const CompressionMode byIndex[] = {CompressionMode::minimum, CompressionMode::medium, CompressionMode::max};
            if (index >= 0 && index < 3) modes.onNext(byIndex[index]);
        })
        .store(cancellables);
}

// Asks for the still on each appearance, not just the first, so the request follows a preview
// whose size has changed while another screen was in front.
void NewCompressVideoController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Forces the pending layout now; without it the preview's bounds could still be zero or out of
    // date when they are read below.
    view()->layoutIfNeeded();
    const double scale = ui::Screen::main().scale();
    foundation::CGSize size = previewView->bounds().size;
    // The request is in pixels, not points: a preview of 343 × 400 points on a screen of scale 3
    // asks for 1029 × 1200.
    viewModel->input.previewRequest.onNext({size.width * scale, size.height * scale});
}

// ---- Compressing

NewCompressingVideoController::NewCompressingVideoController(std::shared_ptr<NewCompressingVideoViewModel> model)
    : viewModel(std::move(model)) {}

// The texts, the particles and the bar make up the layout; the abort question and the download
// progress are shown over it through shared presenters, so they need no place in the stack.
void NewCompressingVideoController::viewDidLoad() {
    ViewController::viewDidLoad();
    using Tap = NewCompressingVideoViewModel::Input::Tap;
    navigationItem()->title = L10n::Video::Compressing::Progress::Screen::title();
    useBackButton(*this);
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    magicLabel = label(L10n::Video::Compressing::Progress::Description::Title::only(), ui::Font::systemFont(17), "textSecondary");
    dontCloseAppLabel = label(L10n::Video::Compressing::Progress::Description::Message::only(), ui::Font::boldSystemFont(20), "textPrimary");
    progressView = GradientProgressVeiw::make();
    progressView->progressTintColor = UIColor::named("lightishBlue");
    progressView->trackTintColor = UIColor::named("dusk");
    progressView->accessibilityIdentifier = "compressing.progress";
    // The looping particles take the room the texts and the bar leave.
    lottieContainer = ui::AnimationView::named("animation_cleaning_particles");
    lottieContainer->accessibilityIdentifier = "compressing.animation";
    lottieContainer->loopMode = ui::LoopMode::loop();
    lottieContainer->contentMode = ui::ContentMode::scaleAspectFit;
    // 749 here and 249 below are one under the usual 750 and 250, which makes the animation the
    // first to shrink when room is short and the first to stretch when there is some to spare.
    lottieContainer->setContentCompressionResistancePriority(749, ui::LayoutAxis::vertical);
    lottieContainer->setContentCompressionResistancePriority(749, ui::LayoutAxis::horizontal);
    // ...and the spare room too: the texts and the bar keep their own heights.
    lottieContainer->setContentHuggingPriority(249, ui::LayoutAxis::vertical);
    lottieContainer->play();
    // Spaced 48 apart, 48 from the top and the bottom, 16 from the sides.
    auto stack = ui::StackView::make({lottieContainer, magicLabel, dontCloseAppLabel, progressView});
    stack->setAxis(ui::LayoutAxis::vertical);
    stack->setSpacing(48);
    stack->setLayoutMargins({48, 16, 48, 16});
    stack->setLayoutMarginsRelativeArrangement(true);
    view()->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    bindAlert(viewModel);

    viewModel->onView().onNext({});
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return Tap::back; }).bind(viewModel->input.tap).disposed(disposeBag);
    std::weak_ptr<ui::ProgressView> bar = progressView;
    viewModel->output.progress.drive([bar](float value) {
        if (auto b = bar.lock()) b->setProgress(value);
    }).disposed(disposeBag);
    // The closures below hang on the model's own streams, so they take the model weakly and drop
    // the answer if it is gone.
    std::weak_ptr<NewCompressingVideoViewModel> model = viewModel;
    // The model asks and the model gets the answer, as an ordinary tap; the controller decides
    // nothing itself. A newer request stops the wait for the answer to an older one.
    viewModel->output.showAbortCompression
        .flatMapLatest([model](const rx::Unit&) {
            auto sheet = VideoQuestionView::make(
                "AbortCompressionView", L10n::Alert::Video::Cancel::Compressing::title(),
                L10n::Alert::Video::Cancel::Compressing::message(),
                {{L10n::Button::Title::cancel(), false, ui::Font::systemFont(17, ui::FontWeight::medium)},
                 {L10n::Button::Title::Stop::compressing(), true, ui::Font::boldSystemFont(17)}},
                ui::LayoutAxis::horizontal, 48);
            // The answers follow the button order above, Cancel and then Stop. A sheet swiped away
            // sends Tap::cancel too.
            auto answers = ask<Tap>(sheet, {Tap::cancel, Tap::abort}, Tap::cancel);
            // ask() puts the sheet up when it is called, not when its result is subscribed, so
            // this signal follows the request to show it.
            if (auto m = model.lock()) m->input.abortModalView.onNext({});
            return answers;
        })
        .subscribe([model](const SheetAnswer<Tap>& answer) { deliverAnswer(model, answer); })
        .disposed(disposeBag);
    viewModel->output.iCloudDownloadingProgress.observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([](double progress) {
            // The overlay stays from the first value under 1 until one of at least 1 comes: 0.4
            // shows or updates it, 1.0 takes it down.
            if (progress < 1) {
                ui::ProgressOverlay::showProgress(progress, L10n::Compressing::downloadingVideoFromiCloud());
            } else {
                ui::ProgressOverlay::dismiss();
            }
        })
        .disposed(disposeBag);
}

// The swipe is turned off on each appearance rather than once in viewDidLoad, because
// viewWillDisappear turns it on again, also when a pushed screen merely covers this one.
void NewCompressingVideoController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    allowBackSwipe(*this, false);
}

void NewCompressingVideoController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Done before the screen has gone, as afterwards it may have no navigation controller through
    // which to reach the recognizer.
    allowBackSwipe(*this, true);
}

// ---- Result

void NewCompressionResultController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The same pairing as on the compressing screen: the swipe would pop the result without the
    // model hearing of it, while the back button sends Tap::back.
    allowBackSwipe(*this, false);
}

void NewCompressionResultController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // Without this the swipe would stay off for the other screens of the same navigation
    // controller.
    allowBackSwipe(*this, true);
}

NewCompressionResultController::NewCompressionResultController(std::shared_ptr<NewCompressionResultViewModel> model)
    : viewModel(std::move(model)) {}

// The screen has two forms, picked once from output.notSmaller while the views are built: the
// saved size with two choices, or an explanation with a single button. Both are wired alike, since
// a hidden button sends no taps.
void NewCompressionResultController::viewDidLoad() {
    ViewController::viewDidLoad();
    using Tap = NewCompressionResultViewModel::Input::Tap;
    navigationItem()->title = L10n::Reusable::preview();
    useBackButton(*this);
    view()->setBackgroundColor(UIColor::themed("backgroundPageBackground"));
    previewView = VideoPreviewView::make("compressionResult.play", [tap = viewModel->input.tap] { tap.onNext(Tap::play); });
    afterCompressionYouSaveLabel = label(L10n::Compression::afterCompressionYouSaved(), ui::Font::systemFont(16), "textPrimary");
    youSaveSizeLabel = label("2 GB", ui::Font::boldSystemFont(20), "textTabbarActive");
    youSaveSizeLabel->accessibilityIdentifier = "compressionResult.saved";
    keepBothButton = videoButton(L10n::Compression::keepBothVideos(), "compressionResult.keepBoth");
    removeOriginalButton = videoButton(L10n::Compression::removeOriginalVideo(), "compressionResult.removeOriginal");
    if (viewModel->output.notSmaller) {
        // Nothing to keep or to replace with: the label says why, and the one button leaves.
        afterCompressionYouSaveLabel->setHidden(true);
        // A stack view gives a hidden arranged view no room, so no gap is left in its place.
        removeOriginalButton->setHidden(true);
        // Only the title changes: a tap on the button is still sent as Tap::keepBoth.
        keepBothButton->setTitle(L10n::Button::Title::ok());
    }
    for (const auto& l : {afterCompressionYouSaveLabel, youSaveSizeLabel}) {
        l->textAlignment = ui::TextAlignment::center;
        // 1000 is the required priority. Set for hugging and for compression, it holds both labels
        // at the height of their text, so a taller or shorter screen has to be taken up by other
        // views.
        l->setContentHuggingPriority(1000, ui::LayoutAxis::vertical);
        l->setContentCompressionResistancePriority(1000, ui::LayoutAxis::vertical);
    }
    for (const auto& b : {keepBothButton, removeOriginalButton})
        ui::layout(b).make([](ui::ConstraintMaker& make) { make.height.equalTo(52); });
    // What was saved, framed under the still.
    auto savedBox = ui::StackView::make({afterCompressionYouSaveLabel, youSaveSizeLabel});
    savedBox->setAxis(ui::LayoutAxis::vertical);
    savedBox->setLayoutMargins({16, 16, 16, 16});
    savedBox->setLayoutMarginsRelativeArrangement(true);
    savedBox->setBackgroundColor(ui::Color::clear());
    savedBox->layer()->borderWidth = 1;
    savedBox->layer()->borderColor = UIColor::themed("backgroundActionCircleView");
    savedBox->layer()->setCornerRadius(12);
    fillWithStack(*view(), {previewView, savedBox, keepBothButton, removeOriginalButton});
    bindAlert(viewModel);

    viewModel->onView().onNext({});
    auto tap = viewModel->input.tap;
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return Tap::back; }).bind(tap).disposed(disposeBag);
    ui::reactive::tap(keepBothButton).map([](const rx::Unit&) { return Tap::keepBoth; }).bind(tap).disposed(disposeBag);
    ui::reactive::tap(removeOriginalButton).map([](const rx::Unit&) { return Tap::removeOriginal; }).bind(tap).disposed(disposeBag);
    std::weak_ptr<VideoPreviewView> preview = previewView;
    viewModel->output.preview.drive([preview](const std::shared_ptr<ui::Image>& image) { setImage(preview, image); }).disposed(disposeBag);
    std::weak_ptr<ui::Label> saved = youSaveSizeLabel;
    // This stream fills the label in both forms of the screen, so when the file did not get
    // smaller the explanation comes through it as well.
    viewModel->output.savedSize.subscribe([saved](const std::string& text) {
        if (auto l = saved.lock()) l->setText(text);
    }).disposed(disposeBag);
    std::weak_ptr<NewCompressionResultViewModel> model = viewModel;
    std::weak_ptr<NewCompressionResultController> weakSelf = weakAs<NewCompressionResultController>();
    viewModel->output.video.subscribe([weakSelf](const std::shared_ptr<media::PlayerItem>& item) {
        auto self = weakSelf.lock();
        if (!self) return;
        auto player = std::make_shared<ui::PlayerViewController>();
        player->player = media::Player::make(item);
        player->modalPresentationStyle = ui::ModalPresentationStyle::overFullScreen;
        // As on the settings screen, playing waits for the end of the presentation, and the
        // closure keeps the player alive until then.
        self->present(player, true, [player] { if (player->player) player->player->play(); });
    }).disposed(disposeBag);
    // Works like the abort question: one sheet for each request, one answer, sent back to the
    // model as a tap.
    viewModel->output.showDiscardProcess
        .flatMapLatest([model](const rx::Unit&) {
            const auto font = ui::Font::systemFont(20, ui::FontWeight::medium);
            auto sheet = VideoQuestionView::make("DiscardProcessView", L10n::Compression::discardProgress(),
                                                 L10n::Compression::thisWallDrawTheVideo(),
                                                 {{L10n::Reusable::discard(), true, font}, {L10n::Button::Title::cancel(), false, font}},
                                                 ui::LayoutAxis::vertical, 52);
            // Discard comes first here, the reverse of the abort sheet, because the buttons above
            // are built in that order. Cancel and a swipe both send Tap::cancelDiscard, which
            // keeps them apart from the Tap::cancel of the delete sheet below.
            return ask<Tap>(sheet, {Tap::discard, Tap::cancelDiscard}, Tap::cancelDiscard);
        })
        .subscribe([model](const SheetAnswer<Tap>& answer) { deliverAnswer(model, answer); })
        .disposed(disposeBag);
    viewModel->output.showDeleteModal
        .flatMapLatest([model](const rx::Unit&) {
            // This sheet reports through two subjects of its own instead of a list of buttons, so
            // it is shown and merged here rather than through ask().
            auto sheet = DeleteAssetsConfirmationView::make();
            ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
            if (auto m = model.lock()) m->input.deleteModalView.onNext({});
            // The first of the two taps decides and ends this sheet's stream; the next
            // showDeleteModal event makes a new sheet with new subjects.
            return rx::merge(sheet->deleteConfirmedSubject.asObservable().map([](const rx::Unit&) { return Tap::delete_; }),
                             sheet->cancelTapSubject.asObservable().map([](const rx::Unit&) { return Tap::cancel; }))
                .take(1);
        })
        .subscribe([model](Tap tap) {
            // The same order as in deliverAnswer(), tap first and hiding second. Hiding needs no
            // condition here, since both answers come from a tap on the sheet.
            if (auto m = model.lock()) m->input.tap.onNext(tap);
            ui::MessagePresenter::shared().hideAll();
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
