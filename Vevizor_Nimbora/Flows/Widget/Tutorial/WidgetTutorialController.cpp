/*
 * Runs a tutorial screen around one bundled movie, with the play button's flag as the record of
 * its state: true means the video stands still. A tap goes through togglePlayback, which drives
 * the player, tells the model and starts or stops the timer before the flag flips. When the movie
 * ends, the flag flips back and the movie rewinds; when the app returns to the foreground, the
 * flag decides whether to resume. The movie is loaded in viewDidLoad, so player() gives null
 * before then.
 */
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialController.hpp"

#include "Platform/Foundation/Bundle.hpp"
#include "Platform/Foundation/NotificationNames.hpp"
#include "Platform/Foundation/Timer.hpp"
#include "Platform/Media/PlayerItem.hpp"
#include "Platform/Media/QueuePlayer.hpp"
#include "Platform/Media/URLAsset.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Vevizor_Nimbora/Extensions/UIKitHelpers.hpp"
#include "Vevizor_Nimbora/Extensions/ColorAsset.hpp"
#include "Vevizor_Nimbora/Extensions/CustomFont.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Widget/Tutorial/WidgetTutorialViewModel.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/MakeView.hpp"

namespace vevizor {

namespace {

// Steps count from 0, so step 0 gets the first icon; any value other than 0 and 1 falls to the
// third. tutorialStepText must keep the same mapping, or icon and text part ways.
std::shared_ptr<ui::Image> tutorialStepIcon(int step) {
    switch (step) {
    case 0: return UIImage::icon34Px1();
    case 1: return UIImage::icon34Px2();
    default: return UIImage::icon34Px3();
    }
}

const std::string& tutorialStepText(int step) {
    switch (step) {
    case 0: return L10n::Widgets::Tutorial::Instruction::one();
    case 1: return L10n::Widgets::Tutorial::Instruction::two();
    default: return L10n::Widgets::Tutorial::Instruction::three();
    }
}

std::shared_ptr<SystemLabel> makeTutorialStepLabel() {
    auto label = SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h4));
    label->setFont(CustomFont{CustomFont::FontType::system(), CustomFont::FontSize::custom(14)}.font());
    label->setTextColor(ColorAssets::white().color());
    // Zero means no line limit. With the vertical resistance of 1000 below, a long text makes its
    // card taller instead of being cut.
    label->setNumberOfLines(0);
    label->setContentCompressionResistancePriority(1000, ui::LayoutAxis::vertical);
    return label;
}

std::shared_ptr<VerticalStack> makeInstructionStack() {
    std::vector<std::shared_ptr<ui::View>> rows;
    for (int step = 0; step < 3; ++step) rows.push_back(makeView<WidgetTutorialInstructionView>(step));
    auto stack = VerticalStack::make(std::move(rows));
    stack->setSpacing(16);
    // Equal shares make the three cards as high as one another, so the longest text sets the
    // height of them all.
    stack->setDistribution(ui::StackDistribution::fillEqually);
    return stack;
}

}  // namespace

PlayButton::PlayButton() : ImageButton(UIImage::icon40PxPlay()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal)) {}

void PlayButton::setupView() {
    ImageButton::setupView();
    accessibilityIdentifier = "playButton";
    updateImage();
}

void PlayButton::setIsPlay(bool value) {
    isPlay_ = value;
    updateImage();
}

void PlayButton::updateImage() {
    // The flag names the next action, so true shows the play image and false the pause image. The
    // accessibility label follows the same flag and must change along with the image.
    auto shown = isPlay_ ? UIImage::icon40PxPlay() : UIImage::icon40PxPause();
    image = shown->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
    setImage(image, ui::stateNormal);
    accessibilityLabel = isPlay_ ? "Play" : "Pause";
}

WidgetTutorialInstructionView::WidgetTutorialInstructionView(int step)
    : title(makeTutorialStepLabel()), image(std::make_shared<ui::ImageView>()), step_(step) {}

void WidgetTutorialInstructionView::setupView() {
    RoundedView::setupView();
    image->contentMode = ui::ContentMode::scaleAspectFit;
    // The step's number in a circle says nothing the text after it does not.
    image->accessibilityElementsHidden = true;
    // At 1000 on both axes the icon keeps its own size, and the text beside it takes the width
    // that is left.
    for (auto axis : {ui::LayoutAxis::horizontal, ui::LayoutAxis::vertical}) {
        image->setContentHuggingPriority(1000, axis);
        image->setContentCompressionResistancePriority(1000, axis);
    }
    setBackgroundColor(ColorAssets::darkTwo().color());
    radius = 16;
    auto row = HorizontalStack::make({image, title});
    row->setSpacing(16);
    addSubview(row);
    ui::layout(row).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
    image->setImage(tutorialStepIcon(step_)->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    title->setText(tutorialStepText(step_));
}

WidgetTutorialController::WidgetTutorialController()
    : playerView(ui::PlayerView::make()),
      playButton(makeView<PlayButton>()),
      instructionStack(makeInstructionStack()),
      scrollView(std::make_shared<ui::ScrollView>()) {
    scrollView->setContentInset(ui::EdgeInsets::zero());
    scrollView->showsVerticalScrollIndicator = false;
    // The insets stay at zero whatever bars are on screen; room for those comes from the safe area
    // constraint in setupNavigationBar.
    scrollView->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    playerView->accessibilityIdentifier = "tutorialVideo";
}

WidgetTutorialController::~WidgetTutorialController() {
    if (timer_) timer_->invalidate();
    foundation::NotificationCenter::defaultCenter()->removeObserver(this);
}

// Null when the view has no player or one of another type, so each caller checks the result before
// using it.
std::shared_ptr<media::QueuePlayer> WidgetTutorialController::player() const {
    return std::dynamic_pointer_cast<media::QueuePlayer>(playerView->player());
}

void WidgetTutorialController::viewDidLoad() {
    ViewController::viewDidLoad();
    setupPlayer();
    bindViewModel();
    // No particular item is asked for here, so playerFinishedPlayItem has to compare the sender
    // itself.
    foundation::NotificationCenter::defaultCenter()->addObserver(sharedAs<WidgetTutorialController>(),
                                                                &WidgetTutorialController::playerFinishedPlayItem,
                                                                foundation::AVPlayerItemDidPlayToEndTimeNotification);
}

void WidgetTutorialController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    auto root = view();
    root->addSubview(scrollView);
    ui::layout(scrollView).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(root->safeAreaLayoutGuide()); });
    auto content = std::make_shared<ui::View>();
    scrollView->addSubview(content);
    ui::layout(content).make([&](ui::ConstraintMaker& make) {
        make.edges.equalTo(scrollView->contentLayoutGuide());
        // The width is tied to the scroll view, which leaves only vertical scrolling. The height
        // is a wish at 750, below the labels' 1000: short content fills the screen, and tall
        // content grows past it and scrolls.
        make.width.equalTo(scrollView);
        make.height.equalTo(scrollView).priority(750);
    });
    auto stack = VerticalStack::make({playerView, playButton, instructionStack});
    stack->setSpacing(16);
    content->addSubview(stack);
    ui::layout(stack).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
    // On a root view 800 points high the video gets 520, so the cards below may need scrolling.
    ui::layout(playerView).make([&](ui::ConstraintMaker& make) { make.height.equalTo(root).multipliedBy(0.65); });
}

void WidgetTutorialController::setupPlayer() {
    auto path = foundation::Bundle::main()->url("widget_tutorial", "mp4");
    if (!path) return;
    item_ = media::PlayerItem::make(media::URLAsset::make(foundation::URL::fileURL(*path)));
    auto queue = media::QueuePlayer::make({item_});
    // A queue player by default moves on at the end and drops the finished item. Pausing keeps the
    // item current, so playerFinishedPlayItem can rewind it for another play.
    queue->setActionAtItemEnd(media::ActionAtItemEnd::pause);
    playerView->setPlayer(queue);
    foundation::NotificationCenter::defaultCenter()->addObserver(sharedAs<WidgetTutorialController>(),
                                                                &WidgetTutorialController::handleActiveState,
                                                                foundation::UIApplicationWillEnterForegroundNotification);
}

void WidgetTutorialController::bindViewModel() {
    viewModel->onView().onNext(rx::Unit{});
    setTitle(*viewModel);
    // The controller owns the dispose bag, which owns this subscription; a strong capture would
    // close a cycle and keep the controller alive.
    std::weak_ptr<WidgetTutorialController> weak = weakAs<WidgetTutorialController>();
    ui::reactive::tap(playButton)
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->togglePlayback();
        })
        .disposed(disposeBag);
}

void WidgetTutorialController::togglePlayback() {
    // The flag is read before it flips: true on the first tap means play, and the flip to false
    // then shows the pause image.
    if (playButton->isPlay()) playVideo();
    else pauseVideo();
    playButton->setIsPlay(!playButton->isPlay());
}

void WidgetTutorialController::playVideo() {
    if (auto current = player()) current->play();
    viewModel->input().onPlayTap.onNext(PlayerState::play);
    // Any earlier timer goes first, so two can never count the same second.
    stopTimer();
    std::weak_ptr<WidgetTutorialController> weak = weakAs<WidgetTutorialController>();
    // The count starts from none and rises by one per full second. Each play starts a fresh timer,
    // so a part second is lost at a pause: 2.6 seconds and then 1.5 give 2 + 1 = 3.
    timer_ = foundation::Timer::scheduledTimer(1.0, true, [weak](const std::shared_ptr<foundation::Timer>&) {
        if (auto self = weak.lock()) self->videoTime_ = self->videoTime_.value_or(0) + 1;
    });
}

void WidgetTutorialController::pauseVideo() {
    if (auto current = player()) current->pause();
    viewModel->input().onPlayTap.onNext(PlayerState::pause);
    stopTimer();
}

// May be called with no timer running. Invalidating comes before the reset because a scheduled
// timer can outlive the pointer held here.
void WidgetTutorialController::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

// Only this screen's movie counts: other players end their items through the same notification.
void WidgetTutorialController::playerFinishedPlayItem(const foundation::Notification& notification) {
    // Without a movie `item_` is null, and a notification with no object would then compare equal,
    // so null is ruled out first.
    if (!item_ || notification.object != item_) return;
    playButton->setIsPlay(!playButton->isPlay());
    if (auto current = player()) current->seek(media::Time::zero());
    // Only the timer stops; `videoTime_` is kept, so a replay adds to the same count.
    stopTimer();
}

// The video goes on after the app comes back only if it was playing when it left.
void WidgetTutorialController::handleActiveState() {
    if (playButton->isPlay()) return;
    // Playback resumes directly on the player, so the button, the timer and the model's play input
    // stay as they were.
    if (auto current = player()) current->play();
}

void WidgetTutorialController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Repeated at each appearance, since the bar belongs to the navigation controller and other
    // screens in its stack can change it.
    if (auto* navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        allowSwipeBack(*navigation);
    }
}

void WidgetTutorialController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    // Nothing is sent if no full second was counted. The count is not cleared, so a later
    // disappearance sends the running total.
    if (videoTime_) viewModel->input().onCompleted.onNext(*videoTime_);
}

}  // namespace vevizor
