/*
 * Runs the screen of month cards: sections from the view model fill a table, a tap on an
 * unfinished month goes back to the view model, and its update signal after a swipe refreshes the
 * tapped card. The wiring is made once, when the view has loaded, and a cell's style methods
 * publish its finished state, which moves the rewards count. The remembered index path links a tap
 * to the later refresh, and the tab container's inset is shared by the list and the sort sheet.
 * The card for a finished month, the two first-run tips and the sheet are built here too.
 * Subscriptions live in the dispose bag of the object they serve, and those that need the
 * controller hold it weakly.
 */
#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewController.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Flows/CleanAssets/CleanAssetsPreviewModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/MonthAssetsCalendarModel.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStorage.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeStyling.hpp"
#include "Vevizor_Nimbora/Flows/Swipe/SwipeTipView.hpp"
#include "Vevizor_Nimbora/Flows/SwipeCalendar/CalendarSortView.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
using swipeStyling::label;
// Registration in viewDidLoad and dequeuing in the data source must use the same identifier, so
// both read it from here.
constexpr const char* calendarCellIdentifier = "SwipeCalendarCell";

// Works byte by byte on its own copy: a letter is raised at the start of the text or right after a
// space, so "may june" gives "May June" while "mid-may" gives "Mid-may".
std::string capitalisedWords(std::string text) {
    bool start = true;
    for (auto& c : text) {
        if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Set anew after each byte, so a digit or sign at the start of a word also uses up the
        // chance: "1st" stays "1st".
        start = c == ' ';
    }
    return text;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lowercased(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// Builds the fixed parts of the card once; texts, pictures and the look of a finished or
// unfinished month come later from configure, since the cell is reused for other months.
SwipeCalendarCell::SwipeCalendarCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      mainIcon(ui::ImageView::make()),
      mainIconCheckImage(ui::ImageView::make(UIImage::icon48PxCheckDone()->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate))),
      title(label(CustomFont::FontType::systemMedium(), 17)),
      subTitle(label(CustomFont::FontType::systemMedium(), 17)),
      fullCellStack(HorizontalStack::make()),
      rewardIcon(ui::ImageView::make()),
      progressView(CalendarProgressView::make()) {
    setBackgroundColor(UIColor::darkBackgroundPageBackground());
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    mainIcon->layer()->setCornerRadius(8);
    mainIcon->contentMode = ui::ContentMode::scaleAspectFill;
    mainIcon->setClipsToBounds(true);
    rewardIcon->contentMode = ui::ContentMode::scaleAspectFit;
    // The reward cup and the finished tick repeat what the progress reads out.
    rewardIcon->accessibilityElementsHidden = true;
    mainIconCheckImage->accessibilityElementsHidden = true;
    // Both texts stay on one line and shrink to fit, because the card's height is fixed and leaves
    // no room for a second line.
    for (const auto& text : {title, subTitle}) {
        text->setNumberOfLines(1);
        text->setAdjustsFontSizeToFitWidth(true);
    }
    title->setTextColor(UIColor::darkBackgroundStrokeGalleryImage());
    subTitle->setTextColor(UIColor::darkTextTertiary());
    auto titleRow = HorizontalStack::make({title, rewardIcon});
    titleRow->setAlignment(ui::StackAlignment::top);
    // One step above the title's priority, so spare width in the row goes to the title and the
    // reward icon keeps its own width.
    rewardIcon->setContentHuggingPriority(title->contentHuggingPriority(ui::LayoutAxis::horizontal) + 1, ui::LayoutAxis::horizontal);
    auto counts = VerticalStack::make({subTitle, progressView});
    counts->setSpacing(8);
    fullCellStack->addArrangedSubview(mainIcon);
    fullCellStack->addArrangedSubview(VerticalStack::make({titleRow, counts}));
    fullCellStack->setBackgroundColor(UIColor::darkBackgroundBottomSheet());
    fullCellStack->layer()->setCornerRadius(12);
    fullCellStack->setDirectionalLayoutMargins({20, 16, 20, 16});
    fullCellStack->setLayoutMarginsRelativeArrangement(true);
    fullCellStack->setSpacing(16);
    contentView()->addSubview(fullCellStack);
    // The 6 points above and below put a gap of 12 between neighbouring cards, and a row comes to
    // 121 + 6 + 6 = 133 points.
    ui::layout(fullCellStack).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview();
        make.top.equalToSuperview().offset(6);
        make.bottom.equalToSuperview().offset(-6);
        make.height.equalTo(121);
    });
    // The side of 81 plus the stack's vertical margins of 20 and 20 gives exactly the card's
    // height of 121; change these numbers together.
    ui::layout(mainIcon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{81, 81}); });
}

// The year comes from the month's first asset: "march" with a first photo from 2021 gives "March,
// 2021". A month without assets has no year to show and returns the name alone.
std::string SwipeCalendarCell::titleText(MonthAssetsCalendarModel& month) {
    auto name = capitalisedWords(month.monthName);
    if (month.assetModels.empty()) return name;
    // An asset without a creation date counts as taken now, so the title then shows the current
    // year.
    const auto date = month.assetModels.front()->creationDate().value_or(foundation::Date::now());
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setDateFormat("yyyy");
    return name + ", " + formatter->string(date);
}

// Processed over all, then the localised word in lower case, for example "3/12 photos".
std::string SwipeCalendarCell::subtitleText(MonthAssetsCalendarModel& month) {
    return std::to_string(month.processedAssetsCount()) + "/" + std::to_string(month.allAssetsCount()) + " " +
           lowercased(L10n::Optimize::Button::Title::photos());
}

void SwipeCalendarCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    // Replacing the bag ends the last month's image request and rewards subscription, so a late
    // picture cannot land on the row that takes this cell next.
    disposeBag = rx::DisposeBag();
    mainIcon->setImage(nullptr);
    // Empties the bar itself, so the old month's fill does not show before configure starts the
    // new animation.
    progressView->progressLayer->setStrokeEnd(0);
}

// Binds the cell to a month. The bag is emptied first for a second reason: the completion relay
// outlives reuse, and switching from a finished to an unfinished month would otherwise reach the
// old subscription and lower the rewards count.
void SwipeCalendarCell::configure(const std::shared_ptr<MonthAssetsCalendarModel>& month, const ui::CGSize& size) {
    // A cell configured again in place drops the requests and subscriptions of its last month.
    disposeBag = rx::DisposeBag();
    // Must be set before the style methods below, which return without doing anything when there
    // is no model.
    model = month;
    accessibilityIdentifier = "calendar.month." + month->id;
    std::weak_ptr<ui::ImageView> weakIcon = mainIcon;
    // A failed request is turned into the placeholder picture, and a null image gets the same one
    // below, so the icon does not stay blank in either case. Delivery is moved to the main
    // scheduler because the result touches a view.
    month->firstAssetImage(size)
        .catchAndReturn(UIImage::illustrationLogoSwipeDone())
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakIcon](const std::shared_ptr<ui::Image>& image) {
            if (auto icon = weakIcon.lock()) icon->setImage(image ? image : UIImage::illustrationLogoSwipeDone());
        })
        .disposed(disposeBag);
    // The style is applied before the data source subscribes to the relay, so the state set here
    // is the value which that subscription skips.
    if (month->progress() == 1.0f) applyFinishedStyle();
    else applyInProgressStyle();
    progressView->setProgress(month->progress());
}

// Also called by updateAfterSwipe on a visible cell, so it can run repeatedly on the same month
// and must give the same look each time.
void SwipeCalendarCell::applyFinishedStyle() {
    if (!model) return;
    const auto text = titleText(*model);
    subTitle->setText(subtitleText(*model));
    ui::AttributedString struck(text);
    struck.addAttributes(ui::TextAttributes{.strikethroughStyle = 1}, foundation::NSRange{0, static_cast<int64_t>(text.size())});
    title->setAttributedText(struck);
    rewardIcon->setImage(UIImage::icon48PxRewardOn()->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    mainIcon->setAlpha(0.3);
    // The tick is added and constrained only while it has no superview; a repeated call would
    // otherwise stack up duplicate constraints.
    if (!mainIconCheckImage->superview()) {
        contentView()->addSubview(mainIconCheckImage);
        ui::layout(mainIconCheckImage).make([&](ui::ConstraintMaker& make) { make.center.equalTo(mainIcon); });
    }
    // Publishes only a real change. Applying the finished look twice therefore raises the rewards
    // count once at most.
    if (completionRelay.value() != true) completionRelay.accept(true);
}

void SwipeCalendarCell::applyInProgressStyle() {
    if (!model) return;
    subTitle->setText(subtitleText(*model));
    // Clears the struck-through text before the plain title is set, so a cell that last showed a
    // finished month does not keep its line.
    title->setAttributedText(std::nullopt);
    title->setText(titleText(*model));
    rewardIcon->setImage(UIImage::icon48PxRewardOff()->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    mainIcon->setAlpha(1);
    // Leaves the tick without a superview, which is the condition applyFinishedStyle checks before
    // adding and centring it again.
    mainIconCheckImage->removeFromSuperview();
    // The relay starts from an optional, so an empty value also differs from false and the first
    // call publishes.
    if (completionRelay.value() != false) completionRelay.accept(false);
}

FinishedCalendarSwipeMonthView::FinishedCalendarSwipeMonthView()
    : closeButton(ui::Button::make()),
      titleLabel(label(CustomFont::FontType::systemBold(), 34, L10n::Swipe::awesome())),
      subtitleLabel(label(CustomFont::FontType::systemMedium(), 16, L10n::Swipe::doYouWantToReview())),
      organizeButton(swipeStyling::filledButton("finishedMonth.organize", L10n::Swipe::organizeOtherMonth(),
                                                "buttonBackgroundPrimaryActive", CustomFont::FontType::systemMedium(), 16)) {}

// Assembles the card from the controls made in the constructor and wires their taps; a second call
// would add a second container and bind the taps twice.
void FinishedCalendarSwipeMonthView::setupView() {
    closeButton->accessibilityIdentifier = "finishedMonth.close";
    closeButton->accessibilityLabel = "Close";
    closeButton->setImage(UIImage::icon24PxClose()->withTintColor(UIColor::themed("iconIconDefault")));
    subtitleLabel->accessibilityIdentifier = "finishedMonth.subtitle";
    for (const auto& text : {titleLabel, subtitleLabel}) text->textAlignment = ui::TextAlignment::center;
    organizeButton->contentEdgeInsets.left = organizeButton->contentEdgeInsets.right = 16;
    organizeButton->imageEdgeInsets.right = 12;
    auto closeRow = VerticalStack::make({closeButton});
    closeRow->setAlignment(ui::StackAlignment::trailing);
    auto image = ui::ImageView::make(UIImage::illustrationReward());
    image->contentMode = ui::ContentMode::scaleAspectFit;
    image->accessibilityElementsHidden = true;  // decoration over the title
    auto organizeRow = VerticalStack::make({organizeButton});
    organizeRow->setSpacing(12);
    organizeRow->setDistribution(ui::StackDistribution::fillEqually);
    auto container = VerticalStack::make({closeRow, image, titleLabel, subtitleLabel, organizeRow});
    container->setBackgroundColor(UIColor::themed("backgroundModal"));
    container->setLayoutMarginsRelativeArrangement(true);
    container->setLayoutMargins({20, 24, 32, 24});
    container->setSpacing(8);
    // Overrides the general spacing of 8: nothing after the close row, and 16 after both the title
    // and the subtitle.
    container->setCustomSpacing(0, closeRow);
    container->setCustomSpacing(16, titleLabel);
    container->setCustomSpacing(16, subtitleLabel);
    container->layer()->setCornerRadius(24);
    addSubview(container);
    ui::layout(container).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
    ui::layout(closeButton).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{24, 24}); });
    ui::layout(organizeButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    // Closing and choosing to organise another month send the same event, so a subscriber cannot
    // tell the two buttons apart.
    rx::merge(ui::reactive::tap(closeButton), ui::reactive::tap(organizeButton)).bind(closeTapSubject).disposed(disposeBag);
}

// The localised sentence decides where the month stands, so its place is searched for. In "You
// finished March 2021" the match starts at 13 and 10 characters turn bold; if the sentence does
// not contain the month, it is shown without bold.
void FinishedCalendarSwipeMonthView::configure(const std::string& monthText) {
    const auto text = L10n::Swipe::youFinished(monthText, "");
    ui::AttributedString attributed(text);
    if (auto at = text.find(monthText); at != std::string::npos)
        attributed.addAttributes(ui::TextAttributes{.font = swipeStyling::font(CustomFont::FontType::systemBold(), 16)},
                                foundation::NSRange{static_cast<int64_t>(at), static_cast<int64_t>(monthText.size())});
    subtitleLabel->setAttributedText(attributed);
}

SwipeCalendarViewController::SwipeCalendarViewController(std::shared_ptr<SwipeCalendarViewModel> model)
    : viewModel(std::move(model)) {}

void SwipeCalendarViewController::loadView() { setView(SwipeCalendarView::make(viewModel)); }

// The cast is unchecked and relies on loadView having set a SwipeCalendarView as the root; another
// root type would make this undefined behaviour.
SwipeCalendarView& SwipeCalendarViewController::calendarView() { return static_cast<SwipeCalendarView&>(*view()); }

void SwipeCalendarViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The cell class has to be registered before bindViewModel connects the data source, which
    // dequeues by this identifier.
    calendarView().calendarTableView->registerCell<SwipeCalendarCell>(calendarCellIdentifier);
    bindViewModel();
}

// Connects table, sort button, tips and insets to the view model. It is meant to run once per
// loaded view, as a second run would double the subscriptions in the controller's bag.
void SwipeCalendarViewController::bindViewModel() {
    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    auto table = calendarView().calendarTableView;
    auto weak = weakAs<SwipeCalendarViewController>();
    viewModel->onView().onNext({});
    using DataSource = ui::reactive::TableViewSectionedAnimatedDataSource<SwipeCalendarViewModel::Section>;
    // Builds a cell for a month. The closure is kept by the controller's own data source, so it
    // takes the controller weakly to avoid a reference cycle.
    dataSource_ = std::make_shared<DataSource>([weak](auto&, ui::TableView& tableView, const ui::IndexPath& path,
                                                      const SwipeCalendarViewModel::Month& month) {
        auto cell = tableView.dequeueReusableCell(calendarCellIdentifier, path);
        auto typed = std::dynamic_pointer_cast<SwipeCalendarCell>(cell);
        if (!typed) foundation::fatalError(std::string("Could not dequeue cell with identifier: ") + calendarCellIdentifier);
        typed->configure(month, typed->bounds().size);
        // Only a change of the finished look after this configuration moves the rewards count.
        typed->completionRelay.asObservable()
            .skip(1)
            .compactMap([](const std::optional<bool>& finished) { return finished; })
            .subscribe([weak](const bool& finished) {
                // Reached when updateAfterSwipe switches the look: true adds a finished month to
                // the count, false takes one away.
                if (auto self = weak.lock()) self->calendarView().updateRewardCounter(finished);
            })
            .disposed(typed->disposeBag);
        return cell;
    });
    ui::reactive::items(table, dataSource_)(output.dataSource.asObservable()).disposed(disposeBag);
    // The card is refreshed first and the view model told afterwards, so whatever follows that
    // signal finds the cell already up to date.
    output.updateViewAfterSwipe.subscribe([weak](const Unit&) {
        auto self = weak.lock();
        if (!self) return;
        self->updateAfterSwipe();
        self->viewModel->input().cellAfterSwipeHasBeenUpdated.onNext({});
    }).disposed(disposeBag);
    ui::reactive::itemSelected(table)
        .subscribe([weak, tap = input.onCellTap](const ui::IndexPath& path) {
            auto self = weak.lock();
            if (!self) return;
            // Every tapped row is remembered; finished months do not open.
            self->lastSelectedIndexPath_ = path;
            // Read at the moment of the tap, since sorting may have changed which month stands at
            // a given row.
            const auto months = self->viewModel->shownMonths();
            // The negative check comes before the cast, because -1 as size_t would become a huge
            // number; the size check then covers rows beyond the list.
            if (path.section != 0 || path.item < 0 || static_cast<size_t>(path.item) >= months.size()) return;
            const auto& month = months[static_cast<size_t>(path.item)];
            if (month->progress() != 1.0f) tap.onNext(month);
        })
        .disposed(disposeBag);
    ui::reactive::tap(calendarView().sortButton).subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->showSortSheet();
    }).disposed(disposeBag);
    showOnboarding();
    bottomInsetsSubject
        .subscribe([weak](const double& inset) {
            auto self = weak.lock();
            if (!self) return;
            self->tabContainerInset_ = inset;
            self->applyTabContainerInset();
        })
        .disposed(disposeBag);
}

// The list's inset depends on the safe area as well as on the tab container, so it is worked out
// again when either changes.
void SwipeCalendarViewController::viewSafeAreaInsetsDidChange() {
    ViewController::viewSafeAreaInsetsDidChange();
    applyTabContainerInset();
}

void SwipeCalendarViewController::applyTabContainerInset() {
    auto table = calendarView().calendarTableView;
    auto insets = table->contentInset();
    // Only the part not already covered counts: a container inset of 120 with a safe area of 34
    // gives 120 - 34 - 48 = 38. A smaller container would give a negative number, which is held at
    // 0. The other three insets are kept.
    insets.bottom = std::max(0.0, tabContainerInset_ - view()->safeAreaInsets().bottom - SwipeCalendarView::tableBottomSpace);
    table->setContentInset(insets);
}

// The first-run tips, once per screen: the sort button, then the first month, each kept bright above
// the dim; never over the no-access or empty-gallery state, which leaves them due for the next time.
void SwipeCalendarViewController::showOnboarding() {
    const auto& output = viewModel->output();
    auto weak = weakAs<SwipeCalendarViewController>();
    auto main = rx::MainScheduler::asyncInstance();
    using State = SwipeCalendarEmptyState;
    // One signal starts the sequence, and one empty state is then read to decide if the tips may
    // run. Each later step starts when the one before it emits: the sort tip, the wait for a first
    // row, the month tip, then the final report.
    output.showSwipeOnboarding.take(1)
        .flatMap([states = output.showEmptyState.asObservable()](const Unit&) { return states.take(1); })
        .filter([](State state) { return state != State::noAccess && state != State::noItems; })
        .doOn({.onNext = [weak](State) {
            // Locks the controls before the 0.3 s delay, so the list cannot be scrolled away while
            // the first tip is still to come.
            if (auto self = weak.lock()) self->setOnboardingRunning(true);
        }})
        .delay(0.3, main)
        .flatMap([weak](State) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Unit>::empty();
            auto sortButton = self->calendarView().sortButton;
            return showSwipeTip(self->view(), {SwipeTipView::State::under, sortButton->frame().maxY(),
                                               L10n::Swipe::sortYourGalleryHereToSeeWhereYouWouldLikeToBegin()},
                                "calendar_sort", sortButton);
        })
        .flatMap([weak](const Unit&) {
            auto self = weak.lock();
            return self ? self->firstRowShown() : rx::Observable<Unit>::empty();
        })
        .delay(0.3, main)
        .flatMap([weak](const Unit&) {
            auto self = weak.lock();
            return self ? self->showMonthTip() : rx::Observable<Unit>::empty();
        })
        .take(1)
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // Unlocks the controls before the view model learns that the tips are done.
            self->setOnboardingRunning(false);
            self->viewModel->input().onboardingWasShown.onNext({});
        })
        .disposed(disposeBag);
}

// While the tips run, the sort button and the list do not react to the user.
void SwipeCalendarViewController::setOnboardingRunning(bool running) {
    calendarView().sortButton->setUserInteractionEnabled(!running);
    calendarView().calendarTableView->setScrollEnabled(!running);
}

// Emits at once when the first card exists; otherwise it waits for sections whose first one has
// items and for which the table can supply a cell. It emits a single time, so later data does not
// start the month tip again.
rx::Observable<Unit> SwipeCalendarViewController::firstRowShown() {
    if (firstMonthCell()) return rx::Observable<Unit>::just({});
    auto weak = weakAs<SwipeCalendarViewController>();
    return viewModel->output().dataSource.asObservable()
        .filter([weak](const std::vector<SwipeCalendarViewModel::Section>& sections) {
            auto self = weak.lock();
            return self && !sections.empty() && !sections.front().items.empty() && self->firstMonthCell();
        })
        .take(1)
        .map([](const auto&) { return Unit{}; });
}

std::shared_ptr<SwipeCalendarCell> SwipeCalendarViewController::firstMonthCell() {
    auto table = calendarView().calendarTableView;
    // Forces pending layout first, since the table may not have created its row cells yet and the
    // lookup would then come back empty.
    table->layoutIfNeeded();
    return std::dynamic_pointer_cast<SwipeCalendarCell>(table->cellForRow(ui::IndexPath{0, 0}));
}

// The month tip points at a picture of the first month's card laid over the dim, so that the card
// stays bright; without a first month there is nothing to point at and the tips end.
rx::Observable<Unit> SwipeCalendarViewController::showMonthTip() {
    auto cell = firstMonthCell();
    // Emits a value instead of an empty stream, so the final step still runs, unlocks the controls
    // and reports the tips as shown.
    if (!cell) return rx::Observable<Unit>::just({});
    auto root = view();
    auto card = cell->fullCellStack;
    auto snapshot = card->snapshotView(false);
    snapshot->accessibilityIdentifier = "calendar.tip.month";
    // The card's bounds are converted into the root view's coordinates because the picture becomes
    // a child of the root, and so lies exactly over the real card.
    snapshot->setFrame(card->convertTo(card->bounds(), root.get()));
    root->addSubview(snapshot);
    calendarView().cellSnapshotViewForTip = snapshot;
    auto weak = weakAs<SwipeCalendarViewController>();
    return showSwipeTip(root, {SwipeTipView::State::under, snapshot->frame().maxY() + 8,
                               L10n::Swipe::selectTheMonthAndYearToOrganizeYourPhotos()},
                        "calendar_month", snapshot, [weak] {
                            auto self = weak.lock();
                            if (!self) return;
                            // Taken by reference, so the reset clears the view's own field; with
                            // the null check, a repeated call does nothing.
                            auto& shown = self->calendarView().cellSnapshotViewForTip;
                            if (shown) shown->removeFromSuperview();
                            shown.reset();
                        });
}

void SwipeCalendarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Hidden while this screen is up; viewWillDisappear shows the bar again for the next screen in
    // the same navigation stack.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    viewModel->input().onViewWillAppear.onNext({});
}

void SwipeCalendarViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

// Without months there is nothing to sort, so the tap ends here, before the analytics event is
// logged.
void SwipeCalendarViewController::showSortSheet() {
    if (!viewModel->hasMonths()) return;
    using Event = SwipeCalendarMainEvent;
    logAnalyticsEvent(Event(Event::Case::sortTap));
    auto sheet = makeView<CalendarSortView>(viewModel->selectedSortOption.value());
    // Shown over this screen; swiped down or the dim tapped, it goes without choosing anything. The
    // tab container stays over this screen's bottom: the sheet counts what it covers as unsafe, so
    // its rows and Apply stand above it.
    sheet->additionalSafeAreaInsets.bottom = std::max(0.0, tabContainerInset_ - view()->safeAreaInsets().bottom);
    auto config = MessageViewFactory::config(AlertType::bottom);
    config.presentationContext = ui::MessageConfig::PresentationContext::viewController(weakAs<SwipeCalendarViewController>().lock());
    config.interactiveHide = true;
    config.dimMode.interactive = true;
    ui::MessagePresenter::shared().show(config, sheet);
    logAnalyticsEvent(Event(Event::Case::sortScreen));
    // The subscription sits in the sheet's own bag, so a strong capture would make the sheet keep
    // itself alive.
    std::weak_ptr<CalendarSortView> weakSheet = sheet;
    auto weak = weakAs<SwipeCalendarViewController>();
    // Only the first tap counts, so a second one while the sheet is leaving does not apply the
    // sort again.
    ui::reactive::tap(sheet->applyButton).take(1).subscribe([weakSheet, weak](const Unit&) {
        auto shown = weakSheet.lock();
        auto self = weak.lock();
        if (!shown || !self) return;
        const auto option = shown->sortOption;
        self->viewModel->selectedSortOption.accept(option);
        ui::MessagePresenter::shared().hideAll();
        // Checked again because the months may have gone while the sheet was open, and scrolling
        // to row 0 needs a row there.
        if (self->viewModel->hasMonths())
            self->calendarView().calendarTableView->scrollToRow(ui::IndexPath{0, 0}, ui::TableView::top, true);
        self->viewModel->input().applySortTap.onNext(option);
    }).disposed(sheet->disposeBag);
}

// Refreshes the card tapped last and reports its month if it is now finished. Without a remembered
// row, or a cell for it on hand, it does nothing.
void SwipeCalendarViewController::updateAfterSwipe() {
    if (!lastSelectedIndexPath_) return;
    auto cell = std::dynamic_pointer_cast<SwipeCalendarCell>(calendarView().calendarTableView->cellForRow(*lastSelectedIndexPath_));
    if (!cell) return;
    if (cell->model) {
        // Has to come before progress is read, so that the bar, the counts and the choice of style
        // follow the stored state after the swipe.
        cell->model->reloadFromStorage();
        const float progress = cell->model->progress();
        // Moves the bar on from its present fill, where setProgress would empty it first.
        cell->progressView->animateProgress(progress);
        if (progress == 1.0f) cell->applyFinishedStyle();
        else cell->applyInProgressStyle();
    }
    const auto months = viewModel->shownMonths();
    const auto row = static_cast<size_t>(lastSelectedIndexPath_->item);
    // The row was remembered before the swipe, so it is checked against the months shown now
    // before it is used as an index.
    if (lastSelectedIndexPath_->item < 0 || row >= months.size()) return;
    if (months[row]->progress() != 1.0f) return;
    // A finished card carries its title as attributed text and an unfinished one as plain text, so
    // both are tried in that order.
    auto text = cell->title->attributedText() ? cell->title->attributedText()->string() : cell->title->text().value_or("");
    // Drops the comma that titleText put before the year: "March, 2021" is sent on as "March
    // 2021".
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    viewModel->input().finishedCalendarMonth.onNext(text);
}

}  // namespace vevizor
