/*
 * Shows the contacts a merge would produce, one card a row, above a button that starts the merge.
 * A card passes taps on its cross and its name to two subjects of its own; the controller's data
 * source adds the row's index or contact and forwards them to the view model's inputs. The model's
 * outputs come back as rows, counts and a lock. The cell type has to be registered, in
 * setupNavigationBar, before the table asks for a row. Row bindings live in the cell's bag, those
 * of the screen in the controller's.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewController.hpp"

#include "Platform/UI/Button.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/NavigationBar.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Platform/UI/Layer.hpp"
#include "Platform/UI/Rx/ListBindings.hpp"
#include "Platform/UI/Rx/Reactive.hpp"
#include "Platform/UI/TableView.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeScreenLayout.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/Buttons.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

const std::string mergePreviewCellIdentifier = "MergePreviewContactCell";

}  // namespace

// titleStack is built from title and subTitle, so the class must declare those two before it: C++
// initialises members in the order of their declaration, whatever the order in this list.
MergePreviewContactCell::MergePreviewContactCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      contactsCountTitle(SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      closeButton(ui::Button::make()),
      title(SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      subTitle(SystemLabel::make(CustomFont::FontSize::standard(CustomFont::StandardSize::h3))),
      titleStack(VerticalStack::make({title, subTitle})),
      chevronIcon(ui::ImageView::make(UIImage::named("icon16PxChevronRight")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal))),
      contactSelectionGestureRecognizer_(std::make_shared<ui::TapGestureRecognizer>()) {
    setBackgroundColor(UIColor::themed("backgroundNavigation"));
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    auto container = std::make_shared<ui::View>();
    container->setBackgroundColor(UIColor::named("darkBackgroundBottomSheetList"));
    container->layer()->setCornerRadius(16);
    auto contactContainer = std::make_shared<ui::View>();
    contactContainer->setBackgroundColor(UIColor::named("darkBackgroundListMergedContact"));
    contactContainer->layer()->setCornerRadius(16);
    contactContainer->layer()->borderWidth = 1;
    contactContainer->layer()->borderColor = UIColor::named("darkButtonBackgroundPrimaryActive");
    contactsCountTitle->setTextColor(UIColor::named("darkTextPrimary"));
    contactsCountTitle->setAdjustsFontSizeToFitWidth(true);
    {
        // A tinted configuration's own colours give way to these two: the cross in its colours on its own background.
        auto configuration = ui::ButtonConfiguration::plain();
        configuration.cornerStyle = ui::ButtonCornerStyle::capsule;
        configuration.image = UIImage::named("icon12PxCloseDataRange")->withRenderingMode(ui::ImageRenderingMode::alwaysOriginal);
        configuration.baseBackgroundColor = UIColor::named("darkBackgroundOpacity16");
        closeButton->setConfiguration(configuration);
    }
    closeButton->accessibilityIdentifier = "removePreviewContact";
    // What a phone reads out for the bare cross: the group leaves the merge.
    closeButton->accessibilityLabel = L10n::Reusable::remove();
    // Takes trailing spaces off the localised text, so "Remove " is read as "Remove". The test for
    // empty comes first because back() must not be called on an empty string.
    while (!closeButton->accessibilityLabel->empty() && closeButton->accessibilityLabel->back() == ' ')
        closeButton->accessibilityLabel->pop_back();
    title->setTextColor(UIColor::named("darkTextPrimary"));
    subTitle->setTextColor(UIColor::named("darkTextPrimary"));
    subTitle->lineBreakMode = contactDetailLineBreakMode();
    titleStack->setSpacing(8);
    // The name keeps its line when the numbers under it run long.
    title->setContentCompressionResistancePriority(subTitle->contentHuggingPriority(ui::LayoutAxis::vertical) + 1,
                                                   ui::LayoutAxis::vertical);
    titleStack->accessibilityIdentifier = "mergedContact";
    // The arrow is decoration, so a screen reader skips it; the texts beside it carry the
    // identifier and the tap.
    chevronIcon->accessibilityElementsHidden = true;

    // All views join the tree before the first constraint: Auto Layout can only relate two views
    // that share an ancestor.
    contentView()->addSubview(container);
    container->addSubview(contactsCountTitle);
    container->addSubview(closeButton);
    container->addSubview(contactContainer);
    contactContainer->addSubview(titleStack);
    contactContainer->addSubview(chevronIcon);
    ui::layout(container).make([](ui::ConstraintMaker& make) {
        // The fixed height leaves the inner card what the other constraints do not take: 148 - 16
        // - 28 - 12 - 20 = 72, and the two lines of text 72 - 24 = 48. With the 16 above the card
        // the row comes to 164, so a taller text needs a larger number here.
        make.height.equalTo(148);
        make.top.equalToSuperview().inset(16);
        (make.leading + make.trailing + make.bottom).equalToSuperview();
    });
    ui::layout(closeButton).make([](ui::ConstraintMaker& make) {
        (make.trailing + make.top).equalToSuperview().inset(16);
        make.size.equalTo(foundation::CGSize{28, 28});
    });
    ui::layout(contactsCountTitle).make([this](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().inset(16);
        make.centerY.equalTo(closeButton->centerYAnchor());
        // Ends the count 16 points before the cross; a longer text shrinks to fit, as set above.
        make.trailing.equalTo(closeButton->leadingAnchor()).offset(-16);
    });
    ui::layout(contactContainer).make([this](ui::ConstraintMaker& make) {
        make.top.equalTo(closeButton->bottomAnchor()).offset(12);
        make.bottom.equalToSuperview().inset(20);
        (make.leading + make.trailing).equalToSuperview().inset(16);
    });
    ui::layout(titleStack).make([](ui::ConstraintMaker& make) {
        (make.top + make.bottom).equalToSuperview().inset(12);
        make.leading.equalToSuperview().inset(16);
    });
    ui::layout(chevronIcon).make([this](ui::ConstraintMaker& make) {
        make.trailing.equalToSuperview().inset(16);
        make.centerY.equalToSuperview();
        make.size.equalTo(foundation::CGSize{16, 16});
        // This also sets the right edge of the texts, which their own constraints leave open;
        // without it a long name could run under the arrow.
        make.leading.equalTo(titleStack->trailingAnchor()).offset(8);
    });
    // The recogniser sits on the texts and not on the whole card, which keeps it apart from the
    // cross.
    titleStack->addGestureRecognizer(contactSelectionGestureRecognizer_);
    bindActions();
}

// Carries the two controls' events into the cell's subjects. The data source listens to the
// subjects, so it needs to know neither the button nor the recogniser. The bindings end with
// disposeBag and have to be made again for each use of the cell.
void MergePreviewContactCell::bindActions() {
    ui::reactive::tap(closeButton).bind(removePreviewContactSubject).disposed(disposeBag);
    ui::reactive::event(contactSelectionGestureRecognizer_)
        .map([](const auto&) { return rx::Unit{}; })
        .bind(contactSelectionSubject)
        .disposed(disposeBag);
}

void MergePreviewContactCell::prepareForReuse() {
    BaseTableCell::prepareForReuse();
    // Runs after the base call so that the bindings land in the bag the next row will use. The
    // data source adds that row's own bindings to the same bag afterwards.
    bindActions();
}

// Fills the card for one merged contact; `duplicatedNumber` is the count shown above it. For
// phoneEmail the second line is the first e-mail address, so of two addresses only one appears,
// and with none the line is set to an empty text, which clears what a reused cell showed before.
// Other types list the phone numbers.
void MergePreviewContactCell::configure(const MergeContactPreviewModel& model, int64_t duplicatedNumber, MergeContactType type) {
    contactsCountTitle->setText(L10n::Contacts::Backup::countOfContactsMerged(duplicatedNumber));
    title->setText(ContactsHelper::fullName(model.contact));
    if (type == MergeContactType::phoneEmail) {
        const auto& emails = model.contact.emailAddresses();
        subTitle->setText(emails.empty() ? std::string() : emails.front().value);
    } else {
        subTitle->setText(model.phoneNumbersText());
    }
}

MergeContactsPreviewViewController::MergeContactsPreviewViewController(std::shared_ptr<MergeContactsPreviewViewModel> viewModel)
    : BaseViewController(std::move(viewModel), nullptr),
      tableView(ui::TableView::make()),
      mergeButtonContainerView(std::make_shared<ui::View>()),
      mergeButton(ui::Button::make()) {}

void MergeContactsPreviewViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Needs a shared pointer to own the controller, as bind() takes a weak one from it; the
    // constructor would be too early.
    bind();
}

// Only the large titles go off: the base versions (the tab screens' badge) stay out.
void MergeContactsPreviewViewController::viewWillAppear(bool) {
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

// Large titles stay off on leaving as well, so the next screen receives the bar without them. A
// controller outside a navigation stack has no bar, hence the test.
void MergeContactsPreviewViewController::viewWillDisappear(bool) {
    if (auto* navigation = navigationController()) navigation->navigationBar()->settings.prefersLargeTitles = false;
}

void MergeContactsPreviewViewController::viewWillLayoutSubviews() {
    BaseViewController::viewWillLayoutSubviews();
    // Repeated on each layout pass, because the button's final frame is known only from layout and
    // can change with the screen's size.
    keepLastRowAbovePanel(*this, *tableView, *mergeButton);
}

void MergeContactsPreviewViewController::scrollViewDidScroll(ui::ScrollView&) { followScroll(*view()); }

// Prepares the table and the button as well as the bar, then hands them over for placing. The
// delegate set here is what makes scrollViewDidScroll run.
void MergeContactsPreviewViewController::setupNavigationBar() {
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(sharedAs<MergeContactsPreviewViewController>()));
    tableView->registerCell<MergePreviewContactCell>(mergePreviewCellIdentifier);
    // The height comes from the cell's constraints, which must therefore form an unbroken chain
    // from the top of its content view to the bottom.
    tableView->setRowHeight(ui::TableView::automaticDimension);
    // A row is taken out by its cross and opened by its name; the row itself is no choice.
    tableView->setAllowsSelection(false);
    tableView->accessibilityIdentifier = "mergePreviewRows";
    navigationDescriptionHeaderLabel->accessibilityIdentifier = "previewCount";
    mergeButton->setTitleColor(UIColor::themed("textPrimary"));
    mergeButton->setBackgroundColor(UIColor::named("darkButtonBackgroundPrimaryActive"));
    mergeButton->accessibilityIdentifier = "mergeContacts";
    layoutMergeScreen(*this, *this, L10n::Contacts::Backup::mergePreview(), *tableView, *mergeButtonContainerView, *mergeButton, 16);
}

void MergeContactsPreviewViewController::bind() {
    // Goes out before the outputs below are subscribed, so anything the model answers at once
    // arrives here only through an output that replays its last value.
    viewModel->onView().onNext(rx::Unit{});
    bindAlert(viewModel);
    std::weak_ptr<MergeContactsPreviewViewController> weak = weakAs<MergeContactsPreviewViewController>();
    // Copies that lead to the same streams; the row closures capture `input` and so hold neither
    // the controller nor the view model itself.
    auto input = viewModel->input;
    auto output = viewModel->output;
    // Leaving by the back button reports false, that is, no merge was done.
    ui::reactive::tap(backButton).map([](const rx::Unit&) { return false; }).bind(input.backWithPerformedMerge).disposed(disposeBag);
    ui::reactive::tap(mergeButton).bind(input.merge).disposed(disposeBag);

    const auto type = output.mergeContactType;
    auto dataSource = std::make_shared<ui::reactive::TableViewSectionedReloadDataSource<MergePreviewSection>>(
        [input, type](auto&, ui::TableView& table, const ui::IndexPath& path,
                      const MergeContactPreviewModel& row) {
            auto cell = table.dequeueReusableCell(mergePreviewCellIdentifier, path);
            auto typed = std::dynamic_pointer_cast<MergePreviewContactCell>(cell);
            if (!typed) return cell;
            typed->configure(row, row.duplicatedNumber, type);
            // The index is the row's place at the time it is configured. If the second of three
            // rows goes and the model sends the other two, the reload configures the former index
            // 2 as 1, and its cross then sends 1.
            const int64_t index = path.row();
            typed->removePreviewContactSubject.map([index](const rx::Unit&) { return index; })
                .bind(input.removePreviewContact)
                .disposed(typed->disposeBag);
            // `row` is a reference for the length of this call, while the tap comes later, so the
            // closure takes its own contact.
            auto contact = row.contact;
            typed->contactSelectionSubject.map([contact](const rx::Unit&) { return contact; })
                .bind(input.showSystemContactPreview)
                .disposed(typed->disposeBag);
            return cell;
        });
    ui::reactive::items(tableView, dataSource)(output.dataSource).disposed(disposeBag);
    output.contactsCountAfterMerge
        .subscribe([weak](const int64_t& count) {
            // Weak, because the subscription lies in the controller's own bag and a strong pointer
            // would keep the two alive together. A count of 4 puts " (4)" after the localised
            // verb.
            if (auto self = weak.lock())
                self->mergeButton->setTitle(L10n::Button::Title::merge() + " (" + std::to_string(count) + ")");
        })
        .disposed(disposeBag);
    output.contactsCount
        .subscribe([weak](const int64_t& count) {
            if (auto self = weak.lock()) self->setDescription(L10n::Contacts::Backup::countOfContacts(count));
        })
        .disposed(disposeBag);
    output.lockScreenForInteractionDuringProcessingMergeOrBackup
        .subscribe([weak](const bool& locked) {
            auto self = weak.lock();
            if (!self) return;
            // Both buttons follow the lock, so while work is under way the user can neither leave
            // by the back button nor start a second merge; false enables them again.
            self->backButton->setEnabled(!locked);
            self->mergeButton->setEnabled(!locked);
        })
        .disposed(disposeBag);
}

}  // namespace vevizor
