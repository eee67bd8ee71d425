/*
 * Shows the review form as a table and connects its controls to the view model. The row list comes
 * from the view model's output, and the data source closure builds a cell for each item and
 * subscribes to its stars or text. Taps and text flow into the view model's input, and the enabled
 * state of Send flows back. Subscriptions made for a cell sit in the cell's bag and the
 * screen-wide ones in the controller's, so they end with their owner.
 */
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewViewController.hpp"

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreReviewCells.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/FakeAppStoreViewModel.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/FakeAppStoreReview/StarEstimation/StarEstimationView.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackEvent.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/RxPresentationControllerDelegateProxy.hpp"

namespace vevizor {

namespace {

using ReviewRowSection = rx::SectionModel<std::string, FakeAppStoreReviewItem>;
using Event = PositiveFeedbackEvent;

// The text a field reports, without its placeholder (which is real text in the field).
void bindText(FakeAppStoreReviewTextCell& cell, Event::Case beginEvent, const rx::AnyObserver<std::string>& target) {
    // Logs the given event when editing of the field begins, and forwards the field's text to the
    // given observer. Both subscriptions belong to the cell.
    ui::reactive::didBeginEditing(cell.textView)
        .subscribe([beginEvent](const rx::Unit&) { logAnalyticsEvent(Event(beginEvent)); })
        .disposed(cell.disposeBag);
    // An untouched field therefore sends nothing, and the view model keeps its initial empty
    // string. Without the filter the placeholder would count as a written title or review when
    // Send is enabled. The placeholder is captured by value, so the closure needs no reference to
    // the cell.
    ui::reactive::text(cell.textView)
        .filter([placeholder = cell.placeholder](const std::string& text) { return text != placeholder; })
        .bind(target)
        .disposed(cell.disposeBag);
}

}  // namespace

FakeAppStoreReviewViewController::FakeAppStoreReviewViewController(std::shared_ptr<FakeAppStoreViewModel> viewModel)
    : viewModel(std::move(viewModel)),
      sendButton(ui::Button::make()),
      cancelButton(ui::Button::make()),
      tableView(ui::TableView::make()) {
    sendButton->setTitle(L10n::Reusable::send());
    sendButton->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    sendButton->setTitleColor(UIColor::themed("textAccent"), ui::stateNormal);
    // The disabled colour is what the user sees at first, since Send stays off until a rating is
    // chosen.
    sendButton->setTitleColor(UIColor::themed("textDisableButton"), ui::stateDisabled);
    sendButton->accessibilityIdentifier = "review.send";
    cancelButton->setTitle(L10n::Button::Title::cancel());
    cancelButton->titleLabel()->setFont(ui::Font::systemFont(17));
    cancelButton->setTitleColor(UIColor::themed("buttonTextButton"));
    cancelButton->accessibilityIdentifier = "review.cancel";
    tableView->separatorStyle = ui::TableViewCellSeparatorStyle::none;
    tableView->setBackgroundColor(UIColor::themed("backgroundModal"));
    tableView->showsVerticalScrollIndicator = false;
    // An empty footer keeps a UIKit table from drawing filler rows below the last one.
    tableView->setTableFooterView(ui::View::make());
    // Turns off row selection only; the stars and text fields inside the rows still react to
    // touches.
    tableView->setAllowsSelection(false);
    // The cell types must be registered before the table asks for a row, which can happen once
    // bind() attaches the data source.
    registerCell<FakeAppStoreReviewRateCell>(*tableView);
    registerCell<FakeAppStoreReviewTitleCell>(*tableView);
    registerCell<FakeAppStoreReviewFeedbackCell>(*tableView);
}

void FakeAppStoreReviewViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    ui::BarAppearance appearance;
    appearance.backgroundColor = UIColor::themed("backgroundModal");
    appearance.titleTextAttributes.foregroundColor = UIColor::themed("textPrimary");
    appearance.largeTitleTextAttributes.foregroundColor = UIColor::themed("textPrimary");
    appearance.shadowColor = ui::Color::clear();
    // The same appearance is set for the standard, scroll-edge and compact states, so the bar does
    // not change its look when the table scrolls. Without a navigation controller the styling is
    // skipped.
    if (auto* navigation = navigationController()) {
        auto& settings = navigation->navigationBar()->settings;
        settings.standardAppearance = appearance;
        settings.scrollEdgeAppearance = appearance;
        settings.compactAppearance = appearance;
    }
    navigationItem()->title = L10n::Feedback::writeReview();
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(cancelButton));
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(sendButton));
    // Runs here rather than in the constructor because bind() takes a weak reference to the
    // controller, which needs a shared owner to exist.
    bind();
    view()->setBackgroundColor(UIColor::themed("backgroundModal"));
    view()->addSubview(tableView);
    ui::layout(tableView).make([&](ui::ConstraintMaker& make) { make.edges.equalTo(view()->safeAreaLayoutGuide()); });
}

void FakeAppStoreReviewViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    logAnalyticsEvent(Event(Event::Case::customWriteReviewView));
}

// Makes the table's data source, then ties the buttons and the swipe to the view model. Called
// once, from viewDidLoad(); a second call would subscribe everything twice.
void FakeAppStoreReviewViewController::bind() {
    std::weak_ptr<FakeAppStoreReviewViewController> weak = weakAs<FakeAppStoreReviewViewController>();
    // The controller keeps this data source in a member, so a strong capture of the controller
    // would form a cycle; hence the weak reference and the blank cell when the controller is gone.
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<ReviewRowSection>>(
        [weak](auto&, ui::TableView& table, const ui::IndexPath& path, const FakeAppStoreReviewItem& item)
            -> std::shared_ptr<ui::TableViewCell> {
            auto self = weak.lock();
            if (!self) return std::make_shared<ui::TableViewCell>();
            const auto input = self->viewModel->input;
            switch (item) {
            case FakeAppStoreReviewItem::star: {
                auto cell = dequeueReusableCell<FakeAppStoreReviewRateCell>(table, path);
                // The driver turns an error into -1 instead of letting it end the stream with a
                // failure. A tap on the fourth star logs a rating of 4 and then passes 4 on as the
                // rating.
                cell->starEstimationView->selectedStarIndexSubject.asObservable()
                    .asDriver(-1)
                    .asObservable()
                    .subscribe([input](int rating) {
                        logAnalyticsEvent(Event::writeReviewStarTap(rating));
                        input.onStarTap.onNext(rating);
                    })
                    .disposed(cell->disposeBag);
                return cell;
            }
            case FakeAppStoreReviewItem::title: {
                auto cell = dequeueReusableCell<FakeAppStoreReviewTitleCell>(table, path);
                bindText(*cell, Event::Case::writeReviewTitleTap, input.onTitleText);
                return cell;
            }
            case FakeAppStoreReviewItem::review: {
                auto cell = dequeueReusableCell<FakeAppStoreReviewFeedbackCell>(table, path);
                bindText(*cell, Event::Case::writeReviewReviewTap, input.onFeedbackText);
                return cell;
            }
            }
            // Reached only by a value outside the enum, as each case above returns its own cell.
            return std::make_shared<ui::TableViewCell>();
        });
    dataSource_ = dataSource;
    ui::reactive::items(tableView, dataSource)(viewModel->output.dataSource).disposed(disposeBag);
    // The view model's flag starts as false, so Send is disabled as soon as this binding is made.
    viewModel->output.canSendFeedback.bind(ui::reactive::isEnabled(sendButton)).disposed(disposeBag);
    ui::reactive::tap(sendButton).bind(viewModel->input.onSendFeedback).disposed(disposeBag);
    auto input = viewModel->input;
    // The event is logged before the tap is passed on, because passing it on can dismiss the form.
    // Send needs no logging here: the view model logs it together with the entered values.
    ui::reactive::tap(cancelButton)
        .subscribe([input](const rx::Unit&) {
            logAnalyticsEvent(Event(Event::Case::writeReviewCancelTap));
            input.onCancelTap.onNext({});
        })
        .disposed(disposeBag);
    // The navigation controller is what was presented, so its presentation controller is the one
    // that reports a swipe. In UIKit this callback covers dismissal by the user, not by a dismiss
    // call, so Send and Cancel do not come back through it as a swipe. The controller must already
    // be inside the navigation controller when bind() runs, or swipes go unreported.
    if (auto* navigation = navigationController()) {
        presentationControllerDidDismiss(navigation->presentationController())
            .map([](const std::shared_ptr<ui::PresentationController>&) { return rx::Unit{}; })
            .bind(viewModel->input.onSwipeToClose)
            .disposed(disposeBag);
    }
}

}  // namespace vevizor
