#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseTableController.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsBackupContentModel.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseLabel.hpp"

namespace ui {
class GestureRecognizerDelegate;
class ImageView;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace vevizor {

class HorizontalStack;

// One backup: date, number of contacts, time; a swipe to the left reveals the delete action and one
// to the right hides it (the other way round in right-to-left languages).
class ContactsBackupCell final : public BaseTableCell {
public:
    enum class DeletionActionState { opened, closed };

    explicit ContactsBackupCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::defaultStyle,
                                std::string reuseIdentifier = {});
    std::string className() const override { return "ContactsBackupCell"; }

    // Shows the backup, closed, with fresh bindings.
    void configure(const ContactsBackupContentModel& model);
    DeletionActionState deletionActionState() const { return state_; }

    rx::PublishSubject<rx::Unit> backDeletionActionSubject;
    rx::PublishSubject<rx::Unit> backDeletionActionWasRevealedSubject;
    const std::shared_ptr<SystemLabel> dateLabel;
    const std::shared_ptr<SystemLabel> contactsCountLabel;
    const std::shared_ptr<SystemLabel> timeLabel;
    const std::shared_ptr<ui::ImageView> chevronImageView;
    const std::shared_ptr<ui::ImageView> deletionActionView;

private:
    void setupLayout();
    void installGestures();
    void setDeletionWidth(double width);
    void revealDeletionAction();
    void hideDeletionAction();
    std::shared_ptr<HorizontalStack> stackView_;
    std::shared_ptr<ui::View> contentContainer_;
    std::shared_ptr<ui::SwipeGestureRecognizer> trailingDeletionActionGesture_;
    std::shared_ptr<ui::SwipeGestureRecognizer> leadingRightDeletionActionGesture_;
    std::shared_ptr<ui::TapGestureRecognizer> tapDeletionActionGesture_;
    std::shared_ptr<ui::GestureRecognizerDelegate> swipesBesideScrolling_;
    DeletionActionState state_ = DeletionActionState::closed;
};

}  // namespace vevizor
