/*
 * Shows one backup as a rounded card that a swipe opens to uncover a delete button at its trailing
 * edge. The button's view stays in the layout and only its width changes, 0 when closed and 60
 * when open. state_ is updated as each animation ends and decides whether the next may start.
 * Reveals and taps on the button leave through two subjects without naming the backup, so whoever
 * binds them has to add it.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupCell.hpp"

#include "Platform/Foundation/Locale.hpp"
#include "Platform/UI/Animation.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/GestureRecognizer.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Layer.hpp"
#include "Vevizor_Nimbora/Extensions/Theme.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/UIKit/StackView.hpp"

namespace vevizor {

namespace {

// The layout priority at which a rule must hold and may not be traded against others.
constexpr float required = 1000;

// The list's own drag takes a sideways move too: the row's swipes are recognised beside it.
class SwipesBesideScrolling final : public ui::GestureRecognizerDelegate {
public:
    bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return true; }
};

// Goes by the language code alone: "ar" and "he" count as right to left, and any other code, or
// none, as left to right.
bool mirrored() {
    auto language = foundation::Locale::current().languageCode().value_or("");
    return language == "ar" || language == "he";
}

}  // namespace

ContactsBackupCell::ContactsBackupCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableCell(style, std::move(reuseIdentifier)),
      dateLabel(SystemLabel::make(CustomFont::FontSize::custom(17))),
      contactsCountLabel(SystemLabel::make(CustomFont::FontSize::custom(12))),
      timeLabel(SystemLabel::make(CustomFont::FontSize::custom(12))),
      chevronImageView(ui::ImageView::make()),
      deletionActionView(ui::ImageView::make()) {
    setupLayout();
}

void ContactsBackupCell::setupLayout() {
    setBackgroundColor(UIColor::named("darkBackgroundPageBackground"));
    selectionStyle = ui::TableViewCellSelectionStyle::none;
    dateLabel->setTextColor(UIColor::themed("textPrimary"));
    dateLabel->setAdjustsFontSizeToFitWidth(true);
    dateLabel->accessibilityIdentifier = "backupDate";
    contactsCountLabel->setTextColor(UIColor::themed("textTabbarDefault"));
    contactsCountLabel->accessibilityIdentifier = "backupCount";
    timeLabel->setTextColor(UIColor::themed("textTabbarDefault"));
    timeLabel->accessibilityIdentifier = "backupTime";
    // The time keeps its full width. When room runs short the date gives way, as its font may
    // shrink.
    timeLabel->setContentHuggingPriority(required, ui::LayoutAxis::horizontal);
    timeLabel->setContentCompressionResistancePriority(required, ui::LayoutAxis::horizontal);
    chevronImageView->setImage(UIImage::named("icon16PxChevronRight"));
    chevronImageView->contentMode = (ui::ContentMode::center);
    chevronImageView->setContentHuggingPriority(required, ui::LayoutAxis::horizontal);
    chevronImageView->accessibilityElementsHidden = true;
    deletionActionView->setImage(UIImage::named("icon24PxDeleteButtonIcon"));
    deletionActionView->contentMode = (ui::ContentMode::center);
    // The icon is centred without scaling, so at width 0 it would stick out of its view if it were
    // not clipped.
    deletionActionView->setClipsToBounds(true);
    deletionActionView->setBackgroundColor(UIColor::named("darkTextDestructive"));
    // UIKit image views ignore touches by default, and the tap recogniser added in installGestures
    // would never fire.
    deletionActionView->setUserInteractionEnabled(true);
    deletionActionView->accessibilityIdentifier = "deleteBackup";
    deletionActionView->accessibilityLabel = L10n::Button::Title::delete_();

    auto texts = VerticalStack::make({dateLabel, contactsCountLabel});
    texts->setSpacing(6);
    texts->setAlignment(ui::StackAlignment::leading);
    auto trailing = VerticalStack::make({chevronImageView, timeLabel});
    trailing->setSpacing(8);
    stackView_ = HorizontalStack::make({texts, trailing});
    stackView_->setAlignment(ui::StackAlignment::center);
    stackView_->setSpacing(20);
    stackView_->setLayoutMarginsRelativeArrangement(true);
    stackView_->setLayoutMargins({15, 16, 15, 16});
    stackView_->setBackgroundColor(UIColor::themed("backgroundBottomSheetList"));

    contentContainer_ = std::make_shared<ui::View>();
    contentContainer_->layer()->setCornerRadius(16);
    // Clipping here rounds the texts and the delete view as one card, so neither needs corners of
    // its own.
    contentContainer_->setClipsToBounds(true);
    contentView()->addSubview(contentContainer_);
    contentContainer_->addSubview(stackView_);
    contentContainer_->addSubview(deletionActionView);
    ui::layout(contentContainer_).make([](ui::ConstraintMaker& make) {
        (make.leading + make.top + make.trailing).equalToSuperview().inset(16);
        make.bottom.equalToSuperview();
    });
    ui::layout(trailing).make([](ui::ConstraintMaker& make) { make.height.equalTo(44); });
    // The stack ends where the delete view begins, so opening narrows it. In a cell 375 wide the
    // card is 375 - 32 = 343, and the stack takes 343 when closed and 283 when open.
    ui::layout(stackView_).make([this](ui::ConstraintMaker& make) {
        (make.leading + make.top + make.bottom).equalToSuperview();
        make.trailing.equalTo(deletionActionView->leadingAnchor());
    });
    // Matches the initial closed value of state_.
    setDeletionWidth(0);

}

// Made on first use: the recognisers hold the cell weakly, which it cannot give while being made.
void ContactsBackupCell::installGestures() {
    std::weak_ptr<ContactsBackupCell> weak = weakAs<ContactsBackupCell>();
    // Leading and trailing edges swap sides with the layout direction, but swipe directions are
    // physical and have to be swapped by hand. The delete view sits on the right in left-to-right
    // layouts, so a swipe to the left pulls it out.
    const bool rightToLeft = mirrored();
    trailingDeletionActionGesture_ = ui::SwipeGestureRecognizer::make([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->hideDeletionAction();
    });
    trailingDeletionActionGesture_->direction = rightToLeft ? ui::swipeLeft : ui::swipeRight;
    leadingRightDeletionActionGesture_ = ui::SwipeGestureRecognizer::make([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->revealDeletionAction();
    });
    leadingRightDeletionActionGesture_->direction = rightToLeft ? ui::swipeRight : ui::swipeLeft;
    // Kept in a member because UIKit recognisers hold their delegate weakly; a local object would
    // be gone when this method returns.
    swipesBesideScrolling_ = std::make_shared<SwipesBesideScrolling>();
    trailingDeletionActionGesture_->delegate = swipesBesideScrolling_;
    leadingRightDeletionActionGesture_->delegate = swipesBesideScrolling_;
    contentView()->addGestureRecognizer(trailingDeletionActionGesture_);
    contentView()->addGestureRecognizer(leadingRightDeletionActionGesture_);
    tapDeletionActionGesture_ = ui::TapGestureRecognizer::make([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->backDeletionActionSubject.onNext(rx::Unit{});
    });
    deletionActionView->addGestureRecognizer(tapDeletionActionGesture_);
}

void ContactsBackupCell::setDeletionWidth(double width) {
    // Remaking drops the constraints of the previous call. Simply adding new ones would leave two
    // widths, such as 0 and 60, in conflict.
    ui::layout(deletionActionView).remake([width](ui::ConstraintMaker& make) {
        (make.trailing + make.top + make.bottom).equalToSuperview();
        make.width.equalTo(width);
    });
}

void ContactsBackupCell::revealDeletionAction() {
    // Sent before the state is checked, so listeners hear of every revealing swipe, even on a row
    // that is already open.
    backDeletionActionWasRevealedSubject.onNext(rx::Unit{});
    if (state_ != DeletionActionState::closed) return;
    std::weak_ptr<ContactsBackupCell> weak = weakAs<ContactsBackupCell>();
    ui::View::animateSpring(
        0.4, 0, 0.8, 50, 0,
        [weak] {
            if (auto self = weak.lock()) {
                self->setDeletionWidth(60);
                // The new width is only animated if the layout pass runs inside this block; left
                // to the next pass, it would jump.
                self->layoutIfNeeded();
            }
        },
        [weak](bool) {
            // Set at the end of the animation, so a row that is still opening counts as closed and
            // hideDeletionAction ignores a swipe back.
            if (auto self = weak.lock()) self->state_ = DeletionActionState::opened;
        });
}

void ContactsBackupCell::hideDeletionAction() {
    if (state_ != DeletionActionState::opened) return;
    std::weak_ptr<ContactsBackupCell> weak = weakAs<ContactsBackupCell>();
    ui::View::animateSpring(
        0.3, 0, 0.8, 35, 0,
        [weak] {
            if (auto self = weak.lock()) {
                self->setDeletionWidth(0);
                self->layoutIfNeeded();
            }
        },
        [weak](bool) {
            // Until this runs the row still counts as opened, and a revealing swipe is reported
            // but not animated.
            if (auto self = weak.lock()) self->state_ = DeletionActionState::closed;
        });
}

void ContactsBackupCell::configure(const ContactsBackupContentModel& model) {
    // The first recogniser doubles as the flag for all three. A reused cell passes here many
    // times, and a second set would send each tap on the button twice.
    if (!trailingDeletionActionGesture_) installGestures();
    dateLabel->setText(model.backupDate);
    contactsCountLabel->setText(L10n::Contacts::Backup::countOfContacts(model.contactsCount));
    timeLabel->setText(model.backupTime);
    // Read out as it is shown: date, time, number of contacts (the file name is the model's key only).
    std::string spoken;
    // Empty parts are skipped and the comma is only put after something: "12 May", "" and "3
    // contacts" give "12 May, 3 contacts".
    for (const auto& part : {model.backupDate, model.backupTime, contactsCountLabel->text().value_or("")})
        if (!part.empty()) spoken += (spoken.empty() ? "" : ", ") + part;
    accessibilityLabel = spoken;
    // A reused cell may still be open from the backup it showed before, so it is closed at once,
    // without animation.
    if (state_ == DeletionActionState::opened) {
        setDeletionWidth(0);
        state_ = DeletionActionState::closed;
    }
}

}  // namespace vevizor
