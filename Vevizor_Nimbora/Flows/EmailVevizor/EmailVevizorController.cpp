/*
 * Builds the e-mail tab's screen and joins it to its model. The constructor creates the views with
 * the helpers below, viewDidLoad binds the list, the taps and the flags, and setupNavigationBar
 * puts the views on screen once and starts following the bottom inset. Rows travel from the
 * model's section through dataSource into cells, and button presses travel back as Tap values into
 * a single input. The flags decide which of the views is visible. Subscriptions reach the
 * controller through weak pointers, because the bag holding them is its own.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorController.hpp"

#include "Platform/UI/BarButtonItem.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/CollectionView.hpp"
#include "Platform/UI/CompositionalLayout.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/Switch.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCell.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/SignInWithGoogleView.hpp"
#include "Vevizor_Nimbora/Parents/CellDequeue.hpp"
#include "Vevizor_Nimbora/Resources/AssetNames.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {
using Tap = EmailVevizorViewModel::Tap;

// A single full-width column: one item per group, one group per row. The height of 128 is only an
// estimate, so each cell ends up as tall as its content asks. With three rows of exactly 128 the
// content is 3 * 128 + 2 * 12 = 408 points high.
std::shared_ptr<ui::CollectionView> makeList() {
    using Dimension = ui::CollectionLayoutDimension;
    auto item = ui::CollectionLayoutItem::make({Dimension::fractionalWidth(1), Dimension::estimated(128)});
    auto group = ui::CollectionLayoutGroup::vertical({Dimension::fractionalWidth(1), Dimension::estimated(128)}, {item});
    auto section = ui::CollectionLayoutSection::make(group);
    section->interGroupSpacing = 12;
    auto list = ui::CollectionView::make(ui::CompositionalLayout::make(section));
    list->setBackgroundColor(ui::Color(0, 0, 0, 0));
    list->showsVerticalScrollIndicator = false;
    // Registration has to come before the first dequeue in configureCell, which asks for this cell
    // type.
    registerCell<EmailVevizorCell>(*list);
    return list;
}

std::shared_ptr<ui::StackView> scanningRow() {
    auto spinner = ui::ActivityIndicatorView::make(ui::ActivityIndicatorView::Style::medium);
    spinner->startAnimating();
    auto label = ui::Label::make();
    label->setTextColor(UIColor::themed("textPrimary"));
    label->setText(L10n::scanningYourInbox());
    auto row = HorizontalStack::make({spinner, label});
    row->setSpacing(8);
    return row;
}

// The radius of 20 is half the fixed 40-point side, which makes the button a circle; change both
// together. It shows only an icon, so the accessibility label gives screen readers its name.
std::shared_ptr<ui::Button> makeSettingsButton() {
    auto button = ui::Button::make();
    button->setBackgroundColor(UIColor::themed("backgroundListSmartAnalyzing"));
    button->setImage(UIImage::icon24PxTabSettingsDefault(), ui::stateNormal);
    button->layer()->setCornerRadius(20);
    button->accessibilityIdentifier = "settingsButton";
    button->accessibilityLabel = L10n::Button::Title::settings();
    ui::layout(button).make([](ui::ConstraintMaker& make) { make.size.equalTo(foundation::CGSize{40, 40}); });
    return button;
}

std::shared_ptr<ui::StackView> emptyState() {
    auto label = SystemLabel::make(CustomFont::FontSize::custom(17));
    // Zero means no line limit: the text wraps within the 24-point side margins set in
    // setupNavigationBar.
    label->setNumberOfLines(0);
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(UIColor::themed("textTertiary"));
    label->setText(L10n::noEmailSubscriptionsFound());
    // Drawn in its own colours instead of being filled with the tint colour.
    auto image = ui::ImageView::make(UIImage::illustrationEmailEmpty()->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal));
    auto stack = VerticalStack::make({image, label});
    stack->setAlignment(ui::StackAlignment::center);
    stack->setSpacing(28);
    return stack;
}
// Shared by the card's title and detail so that both wrap and centre alike. The result is held as
// the common label type, since the bold and regular variants come from different factories.
std::shared_ptr<ui::Label> failureLabel(float points, const char* colour, bool bold) {
    std::shared_ptr<ui::Label> label;
    if (bold) label = BoldLabel::make(CustomFont::FontSize::custom(points));
    else label = SystemLabel::make(CustomFont::FontSize::custom(points));
    label->setNumberOfLines(0);
    label->textAlignment = ui::TextAlignment::center;
    label->setTextColor(UIColor::themed(colour));
    return label;
}

// Stacks title, detail and button, and starts hidden until bindFlags receives a failure. The
// caller keeps detail and retry, because the detail's text changes with each failure and the
// button is bound in bindTaps. Both must exist before this call, which the order of the member
// declarations ensures.
std::shared_ptr<ui::StackView> scanFailureCard(const std::shared_ptr<ui::Label>& detail, const std::shared_ptr<ui::Button>& retry) {
    auto title = failureLabel(17, "textPrimary", true);
    title->setText(L10n::failed());
    auto card = VerticalStack::make({title, detail, retry});
    card->setAlignment(ui::StackAlignment::center);
    card->setSpacing(12);
    // The gap after the detail is 20 instead of 12, setting the button apart. With the detail
    // hidden, the title and the button are 12 apart.
    card->setCustomSpacing(20, detail);
    retry->accessibilityIdentifier = "emailScan.tryAgain";
    card->layer()->setCornerRadius(12);
    card->setBackgroundColor(UIColor::themed("backgroundListSmartAnalyzing"));
    card->setLayoutMarginsRelativeArrangement(true);
    card->setLayoutMargins({20, 16, 20, 16});
    // The texts take the card's width (less its margins) and wrap there; the button keeps its own.
    for (const std::shared_ptr<ui::Label>& text : {title, detail})
        ui::layout(text).make([](ui::ConstraintMaker& make) { make.width.equalToSuperview().offset(-32); });
    card->accessibilityIdentifier = "emailScanFailure";
    card->setHidden(true);
    return card;
}

}  // namespace

EmailVevizorController::EmailVevizorController(std::shared_ptr<EmailVevizorViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      collectionView(makeList()),
      dataSource(std::make_shared<DataSource>()),
      scanningYourInboxStackView(scanningRow()),
      settingsButton(makeSettingsButton()),
      emptyStateView(emptyState()),
      scanFailureDetailLabel(failureLabel(15, "textTertiary", false)),
      scanRetryButton(makeEmailTryAgainButton()),
      scanFailureView(scanFailureCard(scanFailureDetailLabel, scanRetryButton)),
      mainStackView(VerticalStack::make()),
      signInWithGoogleView(SignInWithGoogleView::make()) {}

// The bindings are made here and not in the constructor because they call shared_from_this, which
// works only once a shared_ptr owns the controller.
void EmailVevizorController::viewDidLoad() {
    ViewController::viewDidLoad();
    bindList();
    bindTaps();
    bindFlags();
    // A cell coming into view shows its row's state at once, also after reuse.
    std::weak_ptr<EmailVevizorViewModel> model = viewModel;
    ui::reactive::willDisplayCell(collectionView)
        .subscribe([model](const std::pair<std::shared_ptr<ui::CollectionViewCell>, ui::IndexPath>& shown) {
            auto self = model.lock();
            auto cell = std::dynamic_pointer_cast<EmailVevizorCell>(shown.first);
            if (!self || !cell) return;
            // The section is read afresh at display time, and the index is checked against it
            // because the list may have changed since the cell was laid out. An index outside the
            // section, such as 5 with five rows, shows the identity state instead of reading past
            // the end.
            const auto items = self->currentSection().items;
            const auto index = shown.second.item;
            cell->updateState(index >= 0 && index < static_cast<int64_t>(items.size())
                                  ? items[static_cast<size_t>(index)]->unsubscribeState()
                                  : EmailVevizorCell::UnsubscribeState::identity);
        })
        .disposed(disposeBag);
}

// Sent on every appearance, not just the first, so the model also hears of each return to this
// screen.
void EmailVevizorController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    viewModel->onView().onNext({});
}

void EmailVevizorController::setupNavigationBar() {
    ViewController::setupNavigationBar();
    // The base part runs on every call, but the rest only once: a second pass would add the
    // constraints and the inset subscription again.
    if (laidOut_) return;
    laidOut_ = true;
    auto title = BoldLabel::make(CustomFont::FontSize::custom(26));
    title->setTextColor(UIColor::themed("textPrimary"));
    title->setText(L10n::emailVevizorTitle());
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(title));
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(settingsButton));

    // The scanning row and the failure card sit above the list. Being arranged subviews, they give
    // up their space when hidden and the list moves up.
    mainStackView->addArrangedSubview(scanningYourInboxStackView);
    mainStackView->addArrangedSubview(scanFailureView);
    mainStackView->addArrangedSubview(collectionView);
    mainStackView->setSpacing(16);
    mainStackView->setLayoutMargins({16, 16, 16, 16});
    mainStackView->setLayoutMarginsRelativeArrangement(true);
    view()->addSubview(mainStackView);
    ui::layout(mainStackView).make([this](ui::ConstraintMaker& make) { make.edges.equalTo(view()->safeAreaLayoutGuide()); });
    view()->addSubview(signInWithGoogleView);
    ui::layout(signInWithGoogleView).make([](ui::ConstraintMaker& make) { (make.top + make.left + make.right).equalToSuperview(); });
    // The bottom edge is pinned apart from the other three so that its constraint can be kept and
    // moved by applyBottomInset.
    signInBottom_ = ui::layout(signInWithGoogleView).make([](ui::ConstraintMaker& make) { make.bottom.equalToSuperview(); }).front();
    view()->addSubview(emptyStateView);
    ui::layout(emptyStateView).make([](ui::ConstraintMaker& make) {
        make.centerX.equalToSuperview();
        make.left.equalToSuperview().offset(24);
        make.right.equalToSuperview().offset(-24);
    });
    emptyStateCentre_ = ui::layout(emptyStateView).make([](ui::ConstraintMaker& make) { make.centerY.equalToSuperview(); }).front();
    std::weak_ptr<EmailVevizorController> weak = std::static_pointer_cast<EmailVevizorController>(shared_from_this());
    // Subscribe only after both constraints are stored: the subject replays its latest value, so
    // an inset received before the layout is applied during this very call, and applyBottomInset
    // uses both pointers unchecked.
    bottomInsetsSubject
        .subscribe([weak](double inset) {
            if (auto self = weak.lock()) self->applyBottomInset(inset);
        })
        .disposed(disposeBag);
}

// Keeps the content clear of what covers the bottom of the screen. With an inset of 90 and a safe
// area of 34, the sign-in view ends 90 points higher, the empty state moves up 45 to stay centred
// in the space left, and the list gets 90 - 34 = 56.
void EmailVevizorController::applyBottomInset(double inset) {
    signInBottom_->setConstant(-inset);
    emptyStateCentre_->setConstant(-inset / 2);
    auto insets = collectionView->contentInset();
    // The stack around the list already stops at the safe area, so only the part of the inset
    // beyond it is added; the full value would count the safe area twice.
    insets.bottom = inset - view()->safeAreaInsets().bottom;
    collectionView->setContentInset(insets);
    view()->setNeedsLayout();
}

// configureCell is set before the items are bound, since binding may ask for cells straight away.
// The model gives one section, wrapped in a vector because the data source takes a list of
// sections.
void EmailVevizorController::bindList() {
    std::weak_ptr<EmailVevizorViewModel> model = viewModel;
    dataSource->configureCell = [model](auto&, ui::CollectionView& view, const ui::IndexPath& path,
                                        const EmailVevizorViewModel::Row& row) -> std::shared_ptr<ui::CollectionViewCell> {
        auto cell = dequeueReusableCell<EmailVevizorCell>(view, path);
        cell->configure(row);
        // The tap carries the row captured here, not an index, so it still names the right sender
        // after the list is reordered. It goes into the cell's bag, not the controller's, to end
        // with the cell's use of that bag.
        if (auto self = model.lock())
            ui::reactive::tap(cell->unsubscribeButton)
                .map([row](const rx::Unit&) { return Tap::cellUnsubscribe(row); })
                .bind(self->input().tap)
                .disposed(cell->disposeBag);
        return cell;
    };
    ui::reactive::items(collectionView, dataSource)(viewModel->output().dataSource.asObservable().map(
                                                       [](const EmailVevizorViewModel::Section& section) {
                                                           return std::vector<EmailVevizorViewModel::Section>{section};
                                                       }))
        .disposed(disposeBag);
}

// Turns each button's press into one Tap value, all sent into the same model input.
void EmailVevizorController::bindTaps() {
    const auto tap = viewModel->input().tap;
    ui::reactive::tap(settingsButton).map([](const rx::Unit&) { return Tap::settings(); }).bind(tap).disposed(disposeBag);
    std::weak_ptr<foundation::Object> self = shared_from_this();
    // Google sign-in needs an object to present from, so the controller travels inside the tap. It
    // is locked only at the press; if it is already gone, compactMap drops the empty result and
    // nothing is sent.
    ui::reactive::tap(signInWithGoogleView->signInButton)
        .compactMap([self](const rx::Unit&) -> std::optional<Tap> {
            auto presenting = self.lock();
            if (!presenting) return std::nullopt;
            return Tap::googleSignIn(presenting);
        })
        .bind(tap)
        .disposed(disposeBag);
    signInWithGoogleView->sendersAnimationViewTapSubject.map([](const rx::Unit&) { return Tap::fakeSenders(); })
        .bind(tap)
        .disposed(disposeBag);
    ui::reactive::tap(signInWithGoogleView->privacyPolicyButton).map([](const rx::Unit&) { return Tap::policy(); }).bind(tap).disposed(disposeBag);
    ui::reactive::tap(scanRetryButton).map([](const rx::Unit&) { return Tap::retryScan(); }).bind(tap).disposed(disposeBag);
}

void EmailVevizorController::bindFlags() {
    const auto& output = viewModel->output();
    std::weak_ptr<EmailVevizorController> weak = std::static_pointer_cast<EmailVevizorController>(shared_from_this());
    output.isScanning
        .drive([weak](bool scanning) {
            auto self = weak.lock();
            if (!self) return;
            auto row = self->scanningYourInboxStackView;
            // The fade takes half as long as the collapse, so a finished scan's row is invisible
            // before its space has closed. The blocks capture the row itself and do not need the
            // controller.
            ui::View::animate(0.1, [row, scanning] { row->setAlpha(scanning ? 1 : 0); });
            ui::View::animate(0.2, [row, scanning] { row->setHidden(!scanning); });
        })
        .disposed(disposeBag);
    // Signed in and signed out are exclusive: the invitation shows exactly when the list's stack
    // and the settings button do not.
    output.isUserAuthorized
        .drive([weak](bool signedIn) {
            auto self = weak.lock();
            if (!self) return;
            self->signInWithGoogleView->setHidden(signedIn);
            self->mainStackView->setHidden(!signedIn);
            self->settingsButton->setHidden(!signedIn);
        })
        .disposed(disposeBag);
    output.isEmptyStateShown
        .drive([weak](bool shown) {
            if (auto self = weak.lock()) self->emptyStateView->setHidden(!shown);
        })
        .disposed(disposeBag);
    // No value hides the card, offline shows it with the connection advice, and another failure
    // shows only the title and the button. An empty optional compares unequal to offline, so the
    // detail is cleared in that case too.
    output.scanFailure
        .drive([weak](const std::optional<EmailVevizorViewModel::ScanFailure>& failure) {
            auto self = weak.lock();
            if (!self) return;
            // Only a missing connection has more to say.
            const bool offline = failure == EmailVevizorViewModel::ScanFailure::offline;
            self->scanFailureDetailLabel->setText(offline ? std::optional(L10n::Nointernet::checkConnection()) : std::nullopt);
            self->scanFailureDetailLabel->setHidden(!offline);
            self->scanFailureView->setHidden(!failure);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
