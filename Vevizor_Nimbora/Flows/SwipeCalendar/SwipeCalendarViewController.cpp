#include "Vevizor_Nimbora/Flows/SwipeCalendar/SwipeCalendarViewController.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "Platform/Foundation/DateFormatter.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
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
// The list ends this far above the safe area; the tab container covers more than that, so the rest
// becomes the list's bottom inset and its last month can be scrolled clear of the container.
constexpr double tableBottomSpace = 48;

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

std::string cleanedGigabytesText(float gigabytes) {
    const double hundredths = std::round(static_cast<double>(gigabytes) * 100) / 100;
    char text[64];
    if (hundredths != std::floor(hundredths)) {
        std::snprintf(text, sizeof text, "%.2f", hundredths);
        std::string trimmed = text;
        while (!trimmed.empty() && trimmed.back() == '0') trimmed.pop_back();
        if (!trimmed.empty() && trimmed.back() == '.') trimmed.pop_back();
        return trimmed + " GB";
    }
    std::snprintf(text, sizeof text, "%.0f", hundredths);
    return std::string(text) + " GB";
}

SwipeCalendarCell::SwipeCalendarCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      mainIcon(ui::ImageView::make()),
      title(label(CustomFont::FontType::systemBold(), 17)),
      subTitle(label(CustomFont::FontType::systemMedium(), 14)),
      progressView(ui::ProgressView::make()) {
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    mainIcon->contentMode = ui::ContentMode::scaleAspectFill;
    mainIcon->setClipsToBounds(true);
    auto texts = VerticalStack::make({title, subTitle, progressView});
    texts->setSpacing(8);
    auto row = HorizontalStack::make({mainIcon, texts});
    row->setSpacing(12);
    row->setAlignment(ui::StackAlignment::center);
    contentView()->addSubview(row);
    ui::layout(row).make([](ui::ConstraintMaker& make) {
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

void SwipeCalendarCell::configure(const std::shared_ptr<MonthAssetsCalendarModel>& model) {
    disposeBag = rx::DisposeBag();
    accessibilityIdentifier = "calendar.month." + model->id;
    std::weak_ptr<ui::ImageView> weakIcon = mainIcon;
    model->firstAssetImage(foundation::CGSize{81, 81})
        .catchAndReturn(UIImage::illustrationLogoSwipeDone())
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakIcon](const std::shared_ptr<ui::Image>& image) {
            if (auto icon = weakIcon.lock()) icon->setImage(image ? image : UIImage::illustrationLogoSwipeDone());
        })
        .disposed(disposeBag);
    const auto text = titleText(*model);
    isFinished = model->progress() == 1.0f;
    if (isFinished) {
        ui::AttributedString struck(text);
        struck.addAttributes(ui::TextAttributes{.strikethroughStyle = 1}, foundation::NSRange{0, static_cast<int64_t>(text.size())});
        title->setAttributedText(struck);
        mainIcon->setAlpha(0.3);
    } else {
        title->setAttributedText(std::nullopt);
        title->setText(text);
        mainIcon->setAlpha(1);
    }
    subTitle->setText(subtitleText(*model));
    progressView->setProgress(std::clamp(model->progress(), 0.0f, 1.0f));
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
    : viewModel(std::move(model)),
      sortButton(swipeStyling::button("calendar.sort", L10n::Sort::sortBy())),
      rewardsLabel(label(CustomFont::FontType::systemMedium(), 14)),
      cleanedLabel(label(CustomFont::FontType::systemMedium(), 14)),
      emptyLabel(label(CustomFont::FontType::systemMedium(), 16)),
      settingsButton(swipeStyling::button("calendar.settings", L10n::CleanPhotos::openSettings())),
      tableView(ui::TableView::make()) {
    rewardsLabel->accessibilityIdentifier = "calendar.rewards";
    cleanedLabel->accessibilityIdentifier = "calendar.cleaned";
    emptyLabel->accessibilityIdentifier = "calendar.empty";
    tableView->accessibilityIdentifier = "calendar.months";
    tableView->registerCell<SwipeCalendarCell>(calendarCellIdentifier);
    tableView->setRowHeight(133);
}

void SwipeCalendarViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(UIColor::darkBackgroundPageBackground());
    auto plates = HorizontalStack::make({rewardsLabel, cleanedLabel});
    plates->setDistribution(ui::StackDistribution::fillEqually);
    auto header = VerticalStack::make({sortButton});
    header->setAlignment(ui::StackAlignment::trailing);
    auto empty = VerticalStack::make({emptyLabel, settingsButton});
    empty->setHidden(true);
    for (const auto& subview : std::initializer_list<std::shared_ptr<ui::View>>{header, plates, tableView, empty})
        root->addSubview(subview);
    ui::layout(header).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->topAnchor()).offset(8);
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
    });
    ui::layout(plates).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(header->bottomAnchor()).offset(16);
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        make.height.equalTo(64);
    });
    ui::layout(tableView).make([&](ui::ConstraintMaker& make) {
        make.top.equalTo(plates->bottomAnchor()).offset(16);
        make.left.equalToSuperview().offset(16);
        make.right.equalToSuperview().offset(-16);
        make.bottom.equalTo(root->safeAreaLayoutGuide()->bottomAnchor()).offset(-tableBottomSpace);
    });
    ui::layout(empty).make([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });

    const auto& input = viewModel->input();
    const auto& output = viewModel->output();
    auto weak = weakAs<SwipeCalendarViewController>();
    using DataSource = ui::reactive::TableViewSectionedAnimatedDataSource<SwipeCalendarViewModel::Section>;
    dataSource_ = std::make_shared<DataSource>([](auto&, ui::TableView& table, const ui::IndexPath& path,
                                                  const SwipeCalendarViewModel::Month& month) {
        auto cell = table.dequeueReusableCell(calendarCellIdentifier, path);
        if (auto typed = std::dynamic_pointer_cast<SwipeCalendarCell>(cell)) {
            month->reloadFromStorage();
            typed->configure(month);
        }
        return cell;
    });
    ui::reactive::items(tableView, dataSource_)(output.dataSource.asObservable()).disposed(disposeBag);
    ui::reactive::itemSelected(tableView)
        .subscribe([weak, tap = input.onCellTap](const ui::IndexPath& path) {
            auto self = weak.lock();
            if (!self) return;
            const auto months = self->viewModel->shownMonths();
            if (path.item < 0 || static_cast<size_t>(path.item) >= months.size()) return;
            const auto& month = months[static_cast<size_t>(path.item)];
            // Every tapped row is remembered; finished months do not open.
            self->lastSelectedRow_ = static_cast<size_t>(path.item);
            if (month->progress() != 1.0f) tap.onNext(month);
        })
        .disposed(disposeBag);
    output.rewardCompletion.observeOn(rx::MainScheduler::instance())
        .subscribe([weak](const SwipeCalendarViewModel::RewardCompletion& value) {
            if (auto self = weak.lock()) {
                self->rewards_ = value;
                self->updateRewards();
            }
        })
        .disposed(disposeBag);
    std::weak_ptr<ui::View> weakEmpty = empty;
    std::weak_ptr<ui::Label> weakEmptyLabel = emptyLabel;
    output.showEmptyState.drive([weakEmpty, weakEmptyLabel](SwipeCalendarEmptyState state) {
        auto box = weakEmpty.lock();
        auto text = weakEmptyLabel.lock();
        if (!box || !text) return;
        box->setHidden(state == SwipeCalendarEmptyState::hidden);
        text->setText(state == SwipeCalendarEmptyState::noAccess ? L10n::Main::provideAccess() : L10n::CleanPhotos::looksLikeNoPhotos());
    }).disposed(disposeBag);
    ui::reactive::tap(settingsButton).bind(input.onSettingsButtonTap).disposed(disposeBag);
    // The plates only report their taps.
    using Event = SwipeCalendarMainEvent;
    for (const auto& [plate, event] : {std::pair{rewardsLabel, Event::Case::rewardsPlate}, std::pair{cleanedLabel, Event::Case::cleanedPlate}}) {
        plate->setUserInteractionEnabled(true);
        auto tap = ui::TapGestureRecognizer::make();
        plate->addGestureRecognizer(tap);
        ui::reactive::event(tap).subscribe([event = event](const auto&) { logAnalyticsEvent(Event(event)); }).disposed(disposeBag);
    }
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
    ui::reactive::tap(sortButton).subscribe([weak](const Unit&) {
        if (auto self = weak.lock()) self->showSortSheet();
    }).disposed(disposeBag);
    bottomInsetsSubject
        .subscribe([weak](const double& inset) {
            auto self = weak.lock();
            if (!self) return;
            self->tabContainerInset_ = inset;
            self->applyTabContainerInset();
        })
        .disposed(disposeBag);
    output.updateViewAfterSwipe.subscribe([weak](const Unit&) {
        auto self = weak.lock();
        if (!self) return;
        self->updateAfterSwipe();
        self->viewModel->input().cellAfterSwipeHasBeenUpdated.onNext({});
    }).disposed(disposeBag);
}

void SwipeCalendarViewController::viewSafeAreaInsetsDidChange() {
    ViewController::viewSafeAreaInsetsDidChange();
    applyTabContainerInset();
}

void SwipeCalendarViewController::applyTabContainerInset() {
    auto insets = tableView->contentInset();
    insets.bottom = std::max(0.0, tabContainerInset_ - view()->safeAreaInsets().bottom - tableBottomSpace);
    tableView->setContentInset(insets);
}

void SwipeCalendarViewController::updateRewards() {
    rewardsLabel->setText(L10n::Swipe::rewards() + " " + std::to_string(rewards_.completedNumber) + "/" +
                          std::to_string(rewards_.fullNumber));
    cleanedLabel->setText(L10n::Swipe::cleaned() + " " +
                          cleanedGigabytesText(UserDefaultsSwipeStorage::standard()->deletedAssetsSizeCount()));
}

void SwipeCalendarViewController::showOnboarding() {
    auto root = view();
    auto weak = weakAs<SwipeCalendarViewController>();
    sortButton->setUserInteractionEnabled(false);
    const double sortBottom = sortButton->convertTo(sortButton->bounds(), root.get()).maxY();
    showSwipeTip(root, {SwipeTipHolderView::State::under, sortBottom, L10n::Swipe::sortYourGalleryHereToSeeWhereYouWouldLikeToBegin()},
                 "calendar_sort", sortButton)
        .delay(0.3, rx::MainScheduler::asyncInstance())
        .flatMap([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return rx::Observable<Unit>::empty();
            auto first = self->tableView->visibleCells();
            double inset = 0;
            if (!first.empty()) inset = first.front()->convertTo(first.front()->bounds(), self->view().get()).maxY() + 8;
            return showSwipeTip(self->view(), {SwipeTipHolderView::State::under, inset,
                                               L10n::Swipe::selectTheMonthAndYearToOrganizeYourPhotos()},
                                "calendar_month", nullptr);
        })
        .take(1)
        .subscribe([weak](const Unit&) {
            auto self = weak.lock();
            if (!self) return;
            self->sortButton->setUserInteractionEnabled(true);
            self->viewModel->input().onboardingWasShown.onNext({});
        })
        .disposed(disposeBag);
}

void SwipeCalendarViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    viewModel->input().onViewWillAppear.onNext({});
}

void SwipeCalendarViewController::showSortSheet() {
    if (!viewModel->hasMonths()) return;
    using Event = SwipeCalendarMainEvent;
    logAnalyticsEvent(Event(Event::Case::sortTap));
    auto sheet = makeView<CalendarSortView>(viewModel->selectedSortOption.value());
    ui::MessagePresenter::shared().show(bottomSheetConfig(), sheet);
    logAnalyticsEvent(Event(Event::Case::sortScreen));
    std::weak_ptr<CalendarSortView> weakSheet = sheet;
    auto model = viewModel;
    ui::reactive::tap(sheet->applyButton).take(1).subscribe([weakSheet, model](const Unit&) {
        auto shown = weakSheet.lock();
        if (!shown) return;
        model->selectedSortOption.accept(shown->sortOption);
        model->input().applySortTap.onNext(shown->sortOption);
        ui::MessagePresenter::shared().hideAll();
    }).disposed(sheet->disposeBag);
}

void SwipeCalendarViewController::updateAfterSwipe() {
    const auto months = viewModel->shownMonths();
    if (!lastSelectedRow_ || *lastSelectedRow_ >= months.size()) return;
    const auto& month = months[*lastSelectedRow_];
    month->reloadFromStorage();
    tableView->reloadData();
    const bool finished = month->progress() == 1.0f;
    // The months may have been rebuilt meanwhile (a deletion changes the library): count them as shown.
    rewards_.completedNumber = std::count_if(months.begin(), months.end(), [](const auto& m) { return m->progress() == 1.0f; });
    rewards_.fullNumber = static_cast<int64_t>(months.size());
    updateRewards();
    if (finished) {
        auto text = SwipeCalendarCell::titleText(*month);
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        viewModel->input().finishedCalendarMonth.onNext(text);
    }
}

}  // namespace vevizor
