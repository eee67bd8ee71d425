/*
 * Declares the model behind a backup's contents: the rows, the streams the screen sends in and
 * those it reads back. Input carries the user's actions, Output what the screen must show, and the
 * private subjects lie between them. The analytics overrides expose the same streams under the
 * analytics interface, so a tap or an answer is observed there without a second report. The list
 * is fixed at construction, so the sections are computed once.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Rx/SectionModel.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/ContactsBackupAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManager.hpp"

namespace vevizor {

// One row of a backup's contents: the contact's full name and its first number.
struct BackupedContactRow {
    // The title and subtitle are derived from the contact at construction and do not follow later
    // changes to it.
    contacts::Contact contact;
    std::string title;
    std::optional<std::string> subtitle;
    explicit BackupedContactRow(contacts::Contact contact);
    // Comparing the contact is enough, as the two texts are computed from it.
    bool operator==(const BackupedContactRow& other) const { return contact == other.contact; }
};
using BackupedContactsSection = rx::SectionModel<std::string, BackupedContactRow>;

// One backup's contacts by the first letter of the given name, and their restoration after a
// confirmation.
class AllBackupedContactsViewModel final : public BaseViewModel, public AllBackupedContactsAnalyticsPresentable {
public:
    struct Input {
        // Handed straight through to the output of the same name; bind() does not touch it.
        ViewModelInput<bool> backWithPerformedRestoration;
        ViewModelInput<rx::Unit> restoreBackup;
        ViewModelInput<rx::Unit> restoreBackupConfirmationOnSystemModal;
        // This input and the next feed only the analytics accessors; the restore chain does not
        // listen to them.
        ViewModelInput<rx::Unit> restoreBackupDenialOnSystemModal;
        ViewModelInput<rx::Unit> backupRestorationCompletionModalWasShown;
    };
    struct Output {
        rx::Observable<bool> backWithPerformedRestoration;
        rx::Observable<std::vector<BackupedContactsSection>> dataSource;
        rx::Observable<rx::Unit> showSystemRestoreBackConfirmingModal;
        rx::Observable<bool> showBackupRestorationLoader;
        rx::Observable<rx::Unit> showBackupRestorationCompletionModal;
        rx::Observable<rx::Unit> backupRestorationFailed;
    };

    static std::shared_ptr<AllBackupedContactsViewModel> make(std::shared_ptr<ContactsManager> contactsManager,
                                                              ContactList contacts);
    // Publishes the sections but does not subscribe to the restore input; make() does both.
    AllBackupedContactsViewModel(std::shared_ptr<ContactsManager> contactsManager, ContactList contacts);

    // Sections by the upper-cased first character of the given name (empty first), rows by given name.
    static std::vector<BackupedContactsSection> sections(const ContactList& contacts);

    Input input;
    // Assigned in the constructor's body rather than in its initialiser list: the subjects it
    // reads are declared further down and are not yet constructed when this member is.
    Output output;

    // AllBackupedContactsAnalyticsPresentable
    rx::Observable<bool> backWithPerformedRestoration() const override { return input.backWithPerformedRestoration; }
    rx::Observable<rx::Unit> backupRestoreTapped() const override { return backupRestoreTappedSubject; }
    rx::Observable<rx::Unit> showSystemRestoreBackupConfirmingModal() const override {
        return showSystemRestoreBackupConfirmingModalSubject;
    }
    rx::Observable<rx::Unit> restoreBackupConfirmationOnSystemModal() const override {
        return input.restoreBackupConfirmationOnSystemModal;
    }
    rx::Observable<rx::Unit> restoreBackupDenialOnSystemModal() const override { return input.restoreBackupDenialOnSystemModal; }
    rx::Observable<rx::Unit> backupRestorationCompletionModalWasShown() const override {
        return input.backupRestorationCompletionModalWasShown;
    }
    rx::Observable<std::string> backupRestorationFailed() const override { return backupRestorationFailedSubject; }

private:
    void bind();

    // Replays its last value because the constructor emits the sections before a screen can have
    // subscribed.
    const rx::ReplaySubject<std::vector<BackupedContactsSection>> dataSourceSubject{1};
    const rx::PublishSubject<rx::Unit> showSystemRestoreBackupConfirmingModalSubject;
    const rx::ReplaySubject<bool> showBackupRestorationLoaderSubject{1};
    const rx::PublishSubject<rx::Unit> showBackupRestorationCompletionModalSubject;
    const rx::PublishSubject<std::string> backupRestorationFailedSubject;
    // Emitted by bind() for each request it handles, just before the confirmation question goes
    // out.
    const rx::PublishSubject<rx::Unit> backupRestoreTappedSubject;
    const std::shared_ptr<ContactsManager> contactsManager;
    // What is shown is also what is restored: bind() copies this same list into the restore
    // handler.
    const ContactList contacts;
};

}  // namespace vevizor
