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
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/SwipeCalendarMainEvent.hpp"
#include "Vevizor_Nimbora/Views/Sheets/DeleteAssetsConfirmationView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using Unit = rx::Unit;
using swipeStyling::label;
constexpr const char* calendarCellIdentifier = "SwipeCalendarCell";

std::string capitalisedWords(std::string text) {
    bool start = true;
    for (auto& c : text) {
        if (start && std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return text;
}

std::string lowercased(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

SwipeCalendarCell::SwipeCalendarCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      mainIcon(ui::ImageView::make()),
      mainIconCheckImage(ui::ImageView::make(UIImage::icon48PxCheckDone())),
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
    for (const auto& text : {title, subTitle}) {
        text->setNumberOfLines(1);
        text->setAdjustsFontSizeToFitWidth(true);
    }
    title->setTextColor(UIColor::darkBackgroundStrokeGalleryImage());
    subTitle->setTextColor(UIColor::darkTextTertiary());
    auto titleRow = HorizontalStack::make({title, rewardIcon});
    titleRow->setAlignment(ui::StackAlignment::top);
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
    ui::layout(fullCellStack).make([](ui::ConstraintMaker& make) {
        (make.leading + make.trailing).equalToSuperview();
        make.top.equalToSuperview().offset(6);
        make.bottom.equalToSuperview().offset(-6);
        make.height.equalTo(121);
    });
    ui::layout(mainIcon).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{81, 81}); });
}

std::string SwipeCalendarCell::titleText(MonthAssetsCalendarModel& month) {
    auto name = capitalisedWords(month.monthName);
    if (month.assetModels.empty()) return name;
    const auto date = month.assetModels.front()->creationDate().value_or(foundation::Date::now());
    auto formatter = std::make_shared<foundation::DateFormatter>();
    formatter->setDateFormat("yyyy");
    return name + ", " + formatter->string(date);
}

std::string SwipeCalendarCell::subtitleText(MonthAssetsCalendarModel& month) {
    return std::to_string(month.processedAssetsCount()) + "/" + std::to_string(month.allAssetsCount()) + " " +
           lowercased(L10n::Optimize::Button::Title::photos());
}

void SwipeCalendarCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    disposeBag = rx::DisposeBag();
    mainIcon->setImage(nullptr);
    progressView->progressLayer->setStrokeEnd(0);
}

void SwipeCalendarCell::configure(const std::shared_ptr<MonthAssetsCalendarModel>& month, const ui::CGSize& size) {
    // A cell configured again in place drops the requests and subscriptions of its last month.
    disposeBag = rx::DisposeBag();
    model = month;
    accessibilityIdentifier = "calendar.month." + month->id;
    std::weak_ptr<ui::ImageView> weakIcon = mainIcon;
    month->firstAssetImage(size)
        .catchAndReturn(UIImage::illustrationLogoSwipeDone())
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakIcon](const std::shared_ptr<ui::Image>& image) {
            if (auto icon = weakIcon.lock()) icon->setImage(image ? image : UIImage::illustrationLogoSwipeDone());
        })
        .disposed(disposeBag);
    if (month->progress() == 1.0f) applyFinishedStyle();
    else applyInProgressStyle();
    progressView->setProgress(month->progress());
}

void SwipeCalendarCell::applyFinishedStyle() {
    if (!model) return;
    const auto text = titleText(*model);
    subTitle->setText(subtitleText(*model));
    ui::AttributedString struck(text);
    struck.addAttributes(ui::TextAttributes{.strikethroughStyle = 1}, foundation::NSRange{0, static_cast<int64_t>(text.size())});
    title->setAttributedText(struck);
    rewardIcon->setImage(UIImage::icon48PxRewardOn()->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    mainIcon->setAlpha(0.3);
    if (!mainIconCheckImage->superview()) {
        contentView()->addSubview(mainIconCheckImage);
        ui::layout(mainIconCheckImage).make([&](ui::ConstraintMaker& make) { make.center.equalTo(mainIcon); });
    }
    if (completionRelay.value() != true) completionRelay.accept(true);
}

void SwipeCalendarCell::applyInProgressStyle() {
    if (!model) return;
    subTitle->setText(subtitleText(*model));
    title->setAttributedText(std::nullopt);
    title->setText(titleText(*model));
    rewardIcon->setImage(UIImage::icon48PxRewardOff()->withRenderingMode(ui::ImageRenderingMode::alwaysTemplate));
    mainIcon->setAlpha(1);
    mainIconCheckImage->removeFromSuperview();
    if (completionRelay.value() != false) completionRelay.accept(false);
}

FinishedCalendarSwipeMonthView::FinishedCalendarSwipeMonthView()
    : closeButton(ui::Button::make()),
      titleLabel(label(CustomFont::FontType::systemBold(), 34, L10n::Swipe::awesome())),
      subtitleLabel(label(CustomFont::FontType::systemMedium(), 16, L10n::Swipe::doYouWantToReview())),
      organizeButton(swipeStyling::filledButton("finishedMonth.organize", L10n::Swipe::organizeOtherMonth(),
                                                "buttonBackgroundPrimaryActive", CustomFont::FontType::systemMedium(), 16)) {}

void FinishedCalendarSwipeMonthView::setupView() {
    closeButton->accessibilityIdentifier = "finishedMonth.close";
    closeButton->setImage(UIImage::icon24PxClose());
    subtitleLabel->accessibilityIdentifier = "finishedMonth.subtitle";
    for (const auto& text : {titleLabel, subtitleLabel}) text->textAlignment = ui::TextAlignment::center;
    auto closeRow = VerticalStack::make({closeButton});
    closeRow->setAlignment(ui::StackAlignment::trailing);
    auto image = ui::ImageView::make(UIImage::illustrationReward());
    image->contentMode = ui::ContentMode::scaleAspectFit;
    auto container = VerticalStack::make({closeRow, image, titleLabel, subtitleLabel, organizeButton});
    container->setBackgroundColor(UIColor::themed("backgroundModal"));
    container->setLayoutMarginsRelativeArrangement(true);
    container->setLayoutMargins({20, 24, 32, 24});
    container->setSpacing(8);
    container->layer()->setCornerRadius(24);
    addSubview(container);
    ui::layout(container).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(16); });
    ui::layout(organizeButton).make([](ui::ConstraintMaker& make) { make.height.equalTo(48); });
    rx::merge(ui::reactive::tap(closeButton), ui::reactive::tap(organizeButton)).bind(closeTapSubject).disposed(disposeBag);
}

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

SwipeCalendarView& SwipeCalendarViewController::calendarView() { return static_cast<SwipeCalendarView&>(*view()); }

void SwipeCalendarViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    calendarView().calendarTableView->registerCell<SwipeCalendarCell>(calendarCellIdentifier);
    bindViewModel();
}

void SwipeCalendarViewController::bindViewModel() {
    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    auto table = calendarView().calendarTableView;
    auto weak = weakAs<SwipeCalendarViewController>();
    viewModel->onView().onNext({});
    using DataSource = ui::reactive::TableViewSectionedAnimatedDataSource<SwipeCalendarViewModel::Section>;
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
                if (auto self = weak.lock()) self->calendarView().updateRewardCounter(finished);
            })
            .disposed(typed->disposeBag);
        return cell;
    });
    ui::reactive::items(table, dataSource_)(output.dataSource.asObservable()).disposed(disposeBag);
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
            const auto months = self->viewModel->shownMonths();
            if (path.section != 0 || path.item < 0 || static_cast<size_t>(path.item) >= months.size()) return;
            const auto& month = months[static_cast<size_t>(path.item)];
            if (month->progress() != 1.0f) tap.onNext(month);
        })
        .disposed(disposeBag);
    ui::reactive::tap(calendarView().sortButton).subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->showSortSheet();
    }).disposed(disposeBag);
    // Shown once the months are there, never over an empty state.
    output.showSwipeOnboarding.take(1)
        .flatMap([states = output.showEmptyState.asObservable()](const Unit&) {
            return states.filter([](SwipeCalendarEmptyState state) { return state != SwipeCalendarEmptyState::noPhotos; }).take(1);
        })
        .filter([](SwipeCalendarEmptyState state) { return state == SwipeCalendarEmptyState::hidden; })
        .delay(0.3, rx::MainScheduler::asyncInstance())
        .subscribe([weak](SwipeCalendarEmptyState) {
            if (auto self = weak.lock()) self->showOnboarding();
        })
        .disposed(disposeBag);
    bottomInsetsSubject
        .subscribe([weak](const double& inset) {
            auto self = weak.lock();
            if (!self) return;
            self->tabContainerInset_ = inset;
            self->applyTabContainerInset();
        })
        .disposed(disposeBag);
}

void SwipeCalendarViewController::viewSafeAreaInsetsDidChange() {
    ViewController::viewSafeAreaInsetsDidChange();
    applyTabContainerInset();
}

void SwipeCalendarViewController::applyTabContainerInset() {
    auto table = calendarView().calendarTableView;
    auto insets = table->contentInset();
    insets.bottom = std::max(0.0, tabContainerInset_ - view()->safeAreaInsets().bottom - SwipeCalendarView::tableBottomSpace);
    table->setContentInset(insets);
}

void SwipeCalendarViewController::showOnboarding() {
    auto root = view();
    auto weak = weakAs<SwipeCalendarViewController>();
    auto sortButton = calendarView().sortButton;
    auto table = calendarView().calendarTableView;
    sortButton->setUserInteractionEnabled(false);
    table->setScrollEnabled(false);
    const double sortBottom = sortButton->convertTo(sortButton->bounds(), root.get()).maxY();
    showSwipeTip(root, {SwipeTipHolderView::State::under, sortBottom, L10n::Swipe::sortYourGalleryHereToSeeWhereYouWouldLikeToBegin()},
                 "calendar_sort", sortButton)
        .delay(0.3, rx::MainScheduler::asyncInstance())
        .flatMap([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Unit>::empty();
            auto first = self->calendarView().calendarTableView->cellForRow(ui::IndexPath{0, 0});
            double inset = 0;
            if (first) inset = first->convertTo(first->bounds(), self->view().get()).maxY() + 8;
            return showSwipeTip(self->view(), {SwipeTipHolderView::State::under, inset,
                                               L10n::Swipe::selectTheMonthAndYearToOrganizeYourPhotos()},
                                "calendar_month", nullptr);
        })
        .take(1)
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            self->calendarView().sortButton->setUserInteractionEnabled(true);
            self->calendarView().calendarTableView->setScrollEnabled(true);
            self->viewModel->input().onboardingWasShown.onNext({});
        })
        .disposed(disposeBag);
}

void SwipeCalendarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    viewModel->input().onViewWillAppear.onNext({});
}

void SwipeCalendarViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void SwipeCalendarViewController::showSortSheet() {
    if (!viewModel->hasMonths()) return;
    using Event = SwipeCalendarMainEvent;
    logAnalyticsEvent(Event(Event::Case::sortTap));
    auto sheet = makeView<CalendarSortView>(viewModel->selectedSortOption.value());
    ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
    logAnalyticsEvent(Event(Event::Case::sortScreen));
    std::weak_ptr<CalendarSortView> weakSheet = sheet;
    auto weak = weakAs<SwipeCalendarViewController>();
    ui::reactive::tap(sheet->applyButton).take(1).subscribe([weakSheet, weak](const Unit&) {
        auto shown = weakSheet.lock();
        auto self = weak.lock();
        if (!shown || !self) return;
        const auto option = shown->sortOption;
        self->viewModel->selectedSortOption.accept(option);
        ui::MessagePresenter::shared().hideAll();
        if (self->viewModel->hasMonths())
            self->calendarView().calendarTableView->scrollToRow(ui::IndexPath{0, 0}, ui::TableView::top, true);
        self->viewModel->input().applySortTap.onNext(option);
    }).disposed(sheet->disposeBag);
}

void SwipeCalendarViewController::updateAfterSwipe() {
    if (!lastSelectedIndexPath_) return;
    auto cell = std::dynamic_pointer_cast<SwipeCalendarCell>(calendarView().calendarTableView->cellForRow(*lastSelectedIndexPath_));
    if (!cell) return;
    if (cell->model) {
        cell->model->reloadFromStorage();
        const float progress = cell->model->progress();
        cell->progressView->animateProgress(progress);
        if (progress == 1.0f) cell->applyFinishedStyle();
        else cell->applyInProgressStyle();
    }
    const auto months = viewModel->shownMonths();
    const auto row = static_cast<size_t>(lastSelectedIndexPath_->item);
    if (lastSelectedIndexPath_->item < 0 || row >= months.size()) return;
    if (months[row]->progress() != 1.0f) return;
    auto text = cell->title->attributedText() ? cell->title->attributedText()->string() : cell->title->text().value_or("");
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    viewModel->input().finishedCalendarMonth.onNext(text);
}

}  // namespace vevizor
