#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/ContactsUI/ContactViewController.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Coordinators/NewBaseCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/IncompletedContact.hpp"
#include "Vevizor_Nimbora/Services/Analytic/NewOrganizeContactsEvent.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsHelper.hpp"

namespace vevizor {

class NewOrganizeContactsViewModel;

// The contacts flow: the contacts menu, and from it the duplicates, incomplete contacts, all
// contacts and backups screens. It ends when the user leaves the menu.
class NewOrganizeContactsCoordinator final : public NewBaseCoordinator<rx::Unit>,
                                             public contactsui::ContactViewControllerDelegate {
public:
    explicit NewOrganizeContactsCoordinator(std::shared_ptr<Router> router) : NewBaseCoordinator(std::move(router)) {}

    rx::Observable<rx::Unit> start() override;
    // Each pushes its screen and emits when the user leaves it with the back button (it is popped then).
    rx::Observable<rx::Unit> showIncompleteContacts(rx::Observable<std::vector<IncompletedContact>> contacts);
    rx::Observable<rx::Unit> showAllContacts(rx::Observable<ContactList> contacts);
    rx::Observable<rx::Unit> showContactsBackup();
    // Pushes a backup's contents; emits once it has been popped: true after a restoration.
    rx::Observable<bool> showBackupContents(const ContactList& contacts);
    // Shows a new backup proposal in the centre over a dimmed background that ignores taps, until
    // hidden; its answers (true: back up first) come on the returned stream.
    static rx::Observable<bool> presentBackupProposalModal();
    // Shows "Backing up is complete" (or `title`) in the centre for two seconds; emits once it is gone.
    static rx::Observable<rx::Unit> presentBackupCompletionView(const std::string& title);
    // The done overlay, two seconds in the centre; emits once it is gone.
    static rx::Observable<rx::Unit> presentDoneView();
    // The store's review prompt, at most once per installation.
    static void requestReviewIfNeverRated();
    // The same after the merge preview has returned; nothing when no merge was performed.
    static void requestReviewIfNeverRated(bool afterMerge);
    // The phone's contact card of `contact`, over everything, with a Cancel button.
    void presentSystemContactPreview(const contacts::Contact& contact);
    // The same card of the stored contact with `contact`'s identifier, read afresh; nothing when the
    // store does not give it.
    void presentStoredContactPreview(const contacts::Contact& contact);
    void didCompleteWith(contactsui::ContactViewController& controller, const std::optional<contacts::Contact>& contact) override;
    // The contact card's Cancel: closes whatever is shown over the router's root.
    void cancelButtonTapped();

private:
    rx::Observable<rx::Unit> showScreen(const NewOrganizeContactsViewModel& model, NewOrganizeContactsOption::Kind option);
    // The duplicates road: the duplicates menu over the three kinds of groups.
    rx::Observable<rx::Unit> showDuplicateContacts(rx::Observable<DuplicateGroups> names, rx::Observable<DuplicateGroups> phones,
                                                   rx::Observable<DuplicateGroups> phonesEmails);
    // Runs the done overlay, then the review prompt, for each completed deletion.
    void bindDeleteCompleted(const rx::Observable<rx::Unit>& deleteCompleted);
    rx::Observable<rx::Unit> popping(const rx::Observable<rx::Unit>& back);
    // The duplicate groups of one kind; emits when the user leaves them with the back button.
    rx::Observable<rx::Unit> showMergeContacts(MergeContactSource source);
    // The merge preview of the chosen groups; emits once it has been popped: true after a merge.
    rx::Observable<bool> showMergePreview(std::vector<ContactList> groups, MergeContactType type);
    // The system question before a merge; its buttons feed the two observers.
    void presentSystemConfirmation(const std::string& title, const std::string& message, rx::AnyObserver<rx::Unit> denied,
                                   rx::AnyObserver<rx::Unit> confirmed);
    void popScreen();
    // Pops only when `condition` holds.
    void popScreen(bool condition);
};

}  // namespace vevizor
