/*
 * Builds the calendar's main view: a title with a sort button, two plates, and the table of months
 * with its loading and empty states. make constructs the view, then runs setup for the layout and
 * bind for the subscriptions, in that order. The rewards plate is fed by the model, while the
 * cleaned plate observes the stored total in UserDefaults directly, so a deletion recorded
 * elsewhere shows up without passing through the model. The progress bar defined here is a stroked
 * line whose end is animated.
 */
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"
#include "Vevizor_Nimbora/Views/BlurredScrollView.hpp"
#include "Vevizor_Nimbora/Views/NoPhotoAccessEmptyStateView.hpp"

namespace vevizor {

namespace {
using CalendarUnit = rx::Unit;
using CalendarEmptyState = SwipeCalendarEmptyState;

// Shrinks to fit one line, in the calendar's dark text colour.
std::shared_ptr<ui::Label> calendarLabel(CustomFont::FontType type, float points, const std::string& text = {}) {
    auto made = swipeStyling::label(type, points, text);
    made->setTextColor(UIColor::darkTextPrimary());
    made->setNumberOfLines(1);
    made->setAdjustsFontSizeToFitWidth(true);
    return made;
}

std::shared_ptr<ui::Button> calendarSortButton() {
    auto button = swipeStyling::button("calendar.sort", L10n::Reusable::sort(), CustomFont::FontType::systemMedium(), 14);
    button->setImage(UIImage::icon24PxSort());
    button->setBackgroundColor(UIColor::darkButtonNavigationControl());
    button->setTitleColor(UIColor::darkTextPrimary());
    // With a 24-point icon, 8 points above and below give a height of 40, which the corner radius
    // of 20 in setup turns into a pill.
    button->contentEdgeInsets = {8, 8, 8, 12};
    button->imageEdgeInsets = {0, 0, 0, 8};
    button->setClipsToBounds(true);
    return button;
}

std::shared_ptr<SwipeCalendarInfoView> plate(const std::string& identifier, const std::string& title,
                                             const std::string& subtitle, std::shared_ptr<ui::Image> image) {
    auto made = SwipeCalendarInfoView::make(title, subtitle, std::move(image));
    made->accessibilityIdentifier = identifier;
    // The value gets an identifier of its own, such as "calendar.rewards.value", so it can be read
    // apart from the plate.
    made->subTitle->accessibilityIdentifier = identifier + ".value";
    return made;
}
}  // namespace

// Rounds to hundredths and drops trailing zeros: 1.234 gives "1.23 GB", 1.5 gives "1.5 GB", and
// both 2 and 2.004 give "2 GB". An amount below 0.005 reads "0 GB".
std::string cleanedGigabytesText(float gigabytes) {
    const double hundredths = std::round(static_cast<double>(gigabytes) * 100) / 100;
    char text[64];
    // Decided on the rounded value, so 2.004 counts as whole and takes the branch without
    // decimals.
    if (hundredths != std::floor(hundredths)) {
        std::snprintf(text, sizeof text, "%.2f", hundredths);
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back();
        if (!trimmed.empty() && trimmed.back() == '.') trimmed.pop_back();
        return trimmed + " GB";
    }
    // Even the largest finite float has 39 digits before the point, so the text fits the buffer.
    std::snprintf(text, sizeof text, "%.0f", hundredths);
    return std::string(text) + " GB";
}

// --- Progress bar --------------------------------------------------------------------------------

CalendarProgressView::CalendarProgressView() : progressLayer(ui::ShapeLayer::make()) {
    // The view's own background is the unfilled track; the layer draws the filled part over it.
    setBackgroundColor(UIColor::darkTextDisableButton());
    // The round cap at the start stays inside the rounded track.
    setClipsToBounds(true);
    progressLayer->strokeColor = UIColor::darkTextTabbarActive();
    // The path is an open line, so just its stroke is drawn.
    progressLayer->fillColor.reset();
    progressLayer->lineCap = ui::LineCap::round;
    progressLayer->setStrokeStart(0);
    progressLayer->setStrokeEnd(0);
}

// The stroke layer is attached here and not in the constructor, so a view made any other way would
// show an empty track.
std::shared_ptr<CalendarProgressView> CalendarProgressView::make() {
    auto view = std::make_shared<CalendarProgressView>();
    view->layer()->addSublayer(view->progressLayer);
    return view;
}

// Draws the bar as a line along the middle, as thick as the view is high, so the stroke's end
// equals the filled share of the width. In a view of 200 by 8, the line runs from (0, 4) to (200,
// 4), and a fill of 0.5 ends at x = 100 plus a round cap of 4 points.
void CalendarProgressView::layoutSubviews() {
    ui::View::layoutSubviews();
    const auto size = bounds().size;
    ui::BezierPath line;
    line.move({0, size.height / 2});
    line.addLine({size.width, size.height / 2});
    progressLayer->setFrame(bounds());
    progressLayer->path = line;
    progressLayer->lineWidth = size.height;
    layer()->setCornerRadius(size.height / 2);
    // The fill stays: a table lays its cells out again on every scroll.
}

// Rounds to the nearest whole percent: a fill of 0.456 gives "46%".
std::string CalendarProgressView::outlineText() const {
    return std::to_string(static_cast<int>(std::lround(fill() * 100))) + "%";
}

// Reads the layer's set value, not the one on display, so during an animation it already returns
// the target.
double CalendarProgressView::fill() const { return progressLayer->strokeEnd(); }

// Takes effect 0.1 seconds later on the main queue; until then fill returns the old value. The
// weak pointer lets the bar go away in the meantime. Of two calls in quick succession both run,
// and the later one decides the result.
void CalendarProgressView::setProgress(float fraction) {
    std::weak_ptr<CalendarProgressView> weak = weakAs<CalendarProgressView>();
    foundation::DispatchQueue::main()->asyncAfter(0.1, [weak, fraction] {
        auto self = weak.lock();
        if (!self) return;
        // Keeps the fraction within the line: 1.3 becomes 1 and -0.2 becomes 0.
        self->progress_ = std::clamp(fraction, 0.0f, 1.0f);
        // Starts from 0 whatever the bar showed before, so a reused bar fills up anew.
        self->animateStroke(0, self->progress_);
    });
}

// Moves on from the present fill, unlike setProgress, which runs from 0.
void CalendarProgressView::animateProgress(float fraction) { animateStroke(fill(), fraction); }

void CalendarProgressView::animateStroke(double from, double to) {
    auto animation = ui::BasicAnimation::make("strokeEnd");
    animation->fromValue = from;
    animation->toValue = to;
    animation->duration = 0.75;
    animation->timingFunction = ui::TimingFunction::easeOut;
    // The animation changes only what is displayed and is removed when it ends. Without setting
    // the value itself, the bar would then jump back to its old length.
    progressLayer->setStrokeEnd(to);
    // The fixed key makes a new animation replace one that is still running instead of adding to
    // it.
    progressLayer->add(animation, "strokeEnd");
}

// --- Plates --------------------------------------------------------------------------------------

SwipeCalendarInfoView::SwipeCalendarInfoView(const std::string& titleText, const std::string& subtitleText,
                                             std::shared_ptr<ui::Image> image)
    : title(calendarLabel(CustomFont::FontType::systemMedium(), 14, titleText)),
      subTitle(calendarLabel(CustomFont::FontType::systemBold(), 17, subtitleText)),
      icon(ui::ImageView::make(std::move(image))) {}

// Runs setupPlate on the finished object; a plate built by the constructor alone has its labels
// and icon but neither arranges them nor reports taps.
std::shared_ptr<SwipeCalendarInfoView> SwipeCalendarInfoView::make(const std::string& title, const std::string& subtitle,
                                                                   std::shared_ptr<ui::Image> image) {
    auto view = std::make_shared<SwipeCalendarInfoView>(title, subtitle, std::move(image));
    view->setupPlate();
    return view;
}

void SwipeCalendarInfoView::setupPlate() {
    setBackgroundColor(UIColor::darkTextRestorePurchasePrivacy());
    layer()->setCornerRadius(12);
    addArrangedSubview(icon);
    addArrangedSubview(VerticalStack::make({title, subTitle}));
    setAlignment(ui::StackAlignment::center);
    setSpacing(4);
    setDirectionalLayoutMargins({0, 8, 0, 8});
    // A stack view ignores its margins unless told to arrange within them, so the 8 points at
    // either side depend on this call.
    setLayoutMarginsRelativeArrangement(true);
    ui::layout(icon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{40, 40}); });
    icon->accessibilityElementsHidden = true;  // decoration: the title says what the plate counts
    setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::make();
    addGestureRecognizer(tap);
    // Passes taps on as plain events, so the owner can subscribe without knowing about the
    // recogniser.
    ui::reactive::event(tap).map([](const auto&) { return CalendarUnit{}; }).bind(tapSubject).disposed(disposeBag);
}

// --- Root view -----------------------------------------------------------------------------------

SwipeCalendarView::SwipeCalendarView(std::shared_ptr<SwipeCalendarViewModel> model)
    : emptyStateView(NoPhotoAccessEmptyStateView::make()),
      navigationTitle(calendarLabel(CustomFont::FontType::systemBold(), 26, L10n::swipePhotos())),
      sortButton(calendarSortButton()),
      rewordCounterView(plate("calendar.rewards", L10n::Swipe::rewards(), "0/0", UIImage::icon40PxReward())),
      cleanStatisticView(plate("calendar.cleaned", L10n::Swipe::cleaned(),
                               cleanedGigabytesText(UserDefaultsSwipeStorage::standard()->deletedAssetsSizeCount()),
                               UIImage::icon40PxSwipeIcon())),
      separatorView(ui::View::make()),
      calendarTableView(BlurredTableView::make()),
      progressIndicator(ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::large)),
      viewModel(std::move(model)) {}

// setup has to come before bind, because some outputs can deliver a value on subscription. In the
// reverse order, setup would hide an empty state that had just been shown and start the spinner
// again.
std::shared_ptr<SwipeCalendarView> SwipeCalendarView::make(std::shared_ptr<SwipeCalendarViewModel> viewModel) {
    auto view = std::make_shared<SwipeCalendarView>(std::move(viewModel));
    view->setup();
    view->bind();
    return view;
}

// The observation is registered with the shared UserDefaults, which outlives the view, so it is
// ended here. The pointer is empty if bind never ran.
SwipeCalendarView::~SwipeCalendarView() {
    if (cleanedObservation_) cleanedObservation_->invalidate();
}

void SwipeCalendarView::setup() {
    setBackgroundColor(UIColor::darkBackgroundPageBackground());
    setDirectionalLayoutMargins({0, 16, 0, 16});
    navigationTitle->accessibilityIdentifier = "calendar.title";
    sortButton->layer()->setCornerRadius(20);
    separatorView->setBackgroundColor(UIColor::darkButtonNavigationControl());
    emptyStateView->accessibilityIdentifier = "calendar.empty";
    emptyStateView->settingsButton->accessibilityIdentifier = "calendar.settings";
    emptyStateView->setHidden(true);
    progressIndicator->color = UIColor::darkTextOnboardingNoPayment();
    // Lets stopLoading hide the spinner simply by stopping it.
    progressIndicator->setHidesWhenStopped(true);
    progressIndicator->startAnimating();
    progressIndicator->accessibilityIdentifier = "calendar.loading";
    // A table takes a footer's height from its frame and sets the width itself, so the width may
    // stay 0.
    progressIndicator->setFrame({0, 0, 0, 64});
    calendarTableView->accessibilityIdentifier = "calendar.months";
    calendarTableView->setBackgroundColor(UIColor::darkBackgroundPageBackground());
    // As the table's background, the empty state fills the table's area and lies behind the rows.
    calendarTableView->setBackgroundView(emptyStateView);
    calendarTableView->setClipsToBounds(true);
    calendarTableView->setTableFooterView(progressIndicator);
    calendarTableView->setRowHeight(133);

    auto plates = HorizontalStack::make({rewordCounterView, cleanStatisticView});
    plates->setDistribution(ui::StackDistribution::fillEqually);
    plates->setSpacing(12);
    // All views are added before the constraints, which link them to one another.
    for (const auto& subview :
         std::initializer_list<std::shared_ptr<ui::View>>{sortButton, navigationTitle, plates, separatorView, calendarTableView})
        addSubview(subview);
    auto margins = layoutMarginsGuide();
    ui::layout(sortButton).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeAreaLayoutGuide()->topAnchor()).offset(2);
        make.trailing.equalTo(margins->trailingAnchor());
    });
    ui::layout(navigationTitle).make([&](ui::ConstraintMaker& make) {
        make.centerY.equalTo(sortButton->centerYAnchor());
        make.leading.equalTo(margins->leadingAnchor());
        // Reaches 10 points into the button's box; the button keeps its size.
        make.trailing.equalTo(sortButton->leadingAnchor()).offset(10);
    });
    // Lower than the button's default priority of 250, so spare width goes to the title and the
    // button keeps its natural size.
    navigationTitle->setContentHuggingPriority(249, ui::LayoutAxis::horizontal);
    ui::layout(plates).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(sortButton->bottomAnchor()).offset(14);
        make.leading.equalTo(margins->leadingAnchor());
        make.trailing.equalTo(margins->trailingAnchor());
    });
    ui::layout(separatorView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(plates->bottomAnchor()).offset(16);
        make.leading.equalTo(margins->leadingAnchor());
        make.trailing.equalTo(margins->trailingAnchor());
        make.height.equalTo(1);
    });
    ui::layout(calendarTableView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(separatorView->bottomAnchor()).offset(10);
        make.leading.equalTo(margins->leadingAnchor());
        make.trailing.equalTo(margins->trailingAnchor());
        // The table is tied to the separator above and the safe area below, so it takes whatever
        // height the fixed parts leave.
        make.bottom.equalTo(safeAreaLayoutGuide()->bottomAnchor()).offset(-tableBottomSpace);
    });
}

void SwipeCalendarView::bind() {
    // Subscriptions kept in the view's own disposeBag would keep it alive if they held it
    // strongly.
    std::weak_ptr<SwipeCalendarView> weak = weakAs<SwipeCalendarView>();
    const auto& output = viewModel->output();
    output.showEmptyState.asObservable()
        .distinctUntilChanged()
        .subscribe([weak](CalendarEmptyState state) {
            if (auto self = weak.lock()) self->showEmptyState(state);
        })
        .disposed(disposeBag);
    ui::reactive::tap(emptyStateView->settingsButton).bind(viewModel->input().onSettingsButtonTap).disposed(disposeBag);
    // A false value leaves the spinner running; only the end of fetching removes it.
    output.assetFetchingFinished.filter([](bool finished) { return finished; })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak](bool) {
            if (auto self = weak.lock()) self->stopLoading();
        })
        .disposed(disposeBag);
    output.rewardCompletion.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const SwipeCalendarViewModel::RewardCompletion& value) {
            auto self = weak.lock();
            if (!self) return;
            // Keeps the pair as well as showing it, since updateRewardCounter counts on from these
            // numbers.
            self->rewordCompletionNumbers = value;
            self->showRewards();
        })
        .disposed(disposeBag);
    // The plates only report their taps.
    using Event = SwipeCalendarMainEvent;
    rewordCounterView->tapSubject.subscribe([](const CalendarUnit&) { logAnalyticsEvent(Event(Event::Case::rewardsPlate)); })
        .disposed(disposeBag);
    cleanStatisticView->tapSubject.subscribe([](const CalendarUnit&) { logAnalyticsEvent(Event(Event::Case::cleanedPlate)); })
        .disposed(disposeBag);
    // The freed gigabytes, whichever thread writes them, shown on main.
    std::weak_ptr<ui::Label> weakCleaned = cleanStatisticView->subTitle;
    // The initial option delivers the present total at once and the other one delivers each later
    // write.
    cleanedObservation_ = foundation::UserDefaults::standard()->observe<float>(
        deletedAssetsSizeCountKey, foundation::KeyValueObservingOptions::initial | foundation::KeyValueObservingOptions::new_,
        [weakCleaned](const std::optional<float>& value) {
            // With no stored total, the text set in the constructor stays.
            if (!value) return;
            const auto text = cleanedGigabytesText(*value);
            // The callback can run on the writer's thread, so the text is prepared there and the
            // label is changed on main. The weak pointer covers a label that is gone by then.
            foundation::DispatchQueue::main()->async([weakCleaned, text] {
                if (auto label = weakCleaned.lock()) label->setText(text);
            });
        });
}

// Removing the footer also frees the 64 points it took below the rows. Both the end of fetching
// and an empty state may call this, and a repeat changes nothing.
void SwipeCalendarView::stopLoading() {
    progressIndicator->stopAnimating();
    calendarTableView->setTableFooterView(nullptr);
}

// Switches between the month table and the message behind it. The states with a message also stop
// the spinner and the scrolling, since there are no rows to wait for or move.
void SwipeCalendarView::showEmptyState(SwipeCalendarEmptyState state) {
    switch (state) {
        case CalendarEmptyState::noAccess:
            stopLoading();
            calendarTableView->setScrollEnabled(false);
            emptyStateView->previewImageView->setImage(UIImage::themed("illustrationNoAccess"));
            emptyStateView->setHidden(false);
            return;
        // Leaves the screen as it is, a running spinner included.
        case CalendarEmptyState::noPhotos: return;
        case CalendarEmptyState::noItems:
            stopLoading();
            calendarTableView->setScrollEnabled(false);
            emptyStateView->titleLabel->setText(L10n::Reusable::noMedia());
            emptyStateView->descriptionLabel->setText(L10n::CleanPhotos::seemsLikeNoMedia());
            emptyStateView->previewImageView->setImage(UIImage::themed("illustrationEmptyGallery"));
            // Without this the button would offer the settings, which cannot help when access is
            // given but there is nothing to show.
            emptyStateView->settingsButton->setHidden(true);
            emptyStateView->setHidden(false);
            return;
        case CalendarEmptyState::hidden:
            // Does not stop the spinner: months may already be listed while fetching goes on, and
            // assetFetchingFinished ends it.
            calendarTableView->setScrollEnabled(true);
            emptyStateView->setHidden(true);
            return;
    }
}

// Moves the count by one step without asking the model: from "3/12", true gives "4/12" and false
// gives "2/12". Call it once for each month that changes state, as repeated calls add up. The next
// rewardCompletion replaces the result.
void SwipeCalendarView::updateRewardCounter(bool isCompleted) {
    rewordCompletionNumbers.completedNumber += isCompleted ? 1 : -1;
    showRewards();
}

void SwipeCalendarView::showRewards() {
    rewordCounterView->subTitle->setText(std::to_string(rewordCompletionNumbers.completedNumber) + "/" +
                                         std::to_string(rewordCompletionNumbers.fullNumber));
}

}  // namespace vevizor
