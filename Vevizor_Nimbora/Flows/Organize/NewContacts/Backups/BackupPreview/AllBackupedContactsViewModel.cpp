/*
 * Drives the preview of one backup: the constructor turns the contacts into rows grouped by given
 * name, and bind() wires the restore. A restore request raises the question, one confirmation lets
 * the restore through, and the contacts manager then does the work off the main thread. Loader,
 * completion and failure are reported through subjects that the outputs and the analytics
 * accessors both read. Create the model with make(), because the constructor alone leaves the
 * restore unwired.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsViewModel.hpp"

#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Lists/ContactSections.hpp"

namespace vevizor {

BackupedContactRow::BackupedContactRow(contacts::Contact c) : contact(std::move(c)) {
    title = ContactsHelper::fullName(contact);
    // The key check comes first: phone numbers that were not fetched must not be read. Without a
    // number the subtitle stays nullopt rather than becoming an empty text.
    if (contact.isKeyAvailable(contacts::ContactKey::phoneNumbers) && !contact.phoneNumbers().empty())
        subtitle = contact.phoneNumbers().front().value.stringValue;
}

std::shared_ptr<AllBackupedContactsViewModel> AllBackupedContactsViewModel::make(std::shared_ptr<ContactsManager> manager,
                                                                                 ContactList contacts) {
    // Two steps, since bind() takes a weak pointer to the model, which needs a shared_ptr that
    // already owns it.
    auto model = std::make_shared<AllBackupedContactsViewModel>(std::move(manager), std::move(contacts));
    model->bind();
    return model;
}

AllBackupedContactsViewModel::AllBackupedContactsViewModel(std::shared_ptr<ContactsManager> manager, ContactList list)
    : contactsManager(std::move(manager)), contacts(std::move(list)) {
    // The failure text is dropped here, so the screen learns only that the restore failed;
    // backupRestorationFailed() still passes the text on.
    output = Output{
        input.backWithPerformedRestoration,
        dataSourceSubject,
        showSystemRestoreBackupConfirmingModalSubject,
        showBackupRestorationLoaderSubject.observeOn(rx::MainScheduler::instance()).catchAndReturn(false).share(1),
        showBackupRestorationCompletionModalSubject,
        backupRestorationFailedSubject.map([](const std::string&) { return rx::Unit{}; }),
    };
    dataSourceSubject.onNext(sections(contacts));
}

std::vector<BackupedContactsSection> AllBackupedContactsViewModel::sections(const ContactList& list) {
    std::vector<BackupedContactRow> rows(list.begin(), list.end());
    return sectionsByGivenName(rows, [](const BackupedContactRow& row) -> const contacts::Contact& { return row.contact; });
}

void AllBackupedContactsViewModel::bind() {
    // The handlers below hold the model weakly and copy the subjects instead: the subscription
    // sits in the model's own disposeBag, so a strong capture would keep the model alive through
    // itself.
    std::weak_ptr<AllBackupedContactsViewModel> weak = weakAs<AllBackupedContactsViewModel>();
    auto tapped = backupRestoreTappedSubject;
    auto question = showSystemRestoreBackupConfirmingModalSubject;
    auto confirmations = input.restoreBackupConfirmationOnSystemModal;
    auto loader = showBackupRestorationLoaderSubject;
    auto completion = showBackupRestorationCompletionModalSubject;
    auto failed = backupRestorationFailedSubject;
    std::weak_ptr<ContactsManager> manager = contactsManager;
    auto backup = contacts;
    input.restoreBackup
        .flatMapLatest([tapped, question, confirmations](const rx::Unit&) {
            tapped.onNext(rx::Unit{});
            question.onNext(rx::Unit{});
            // One answer per request. A new request replaces a wait still open, so two taps
            // followed by one confirmation start one restore.
            return confirmations.take(1);
        })
        // One restore at a time: a confirmation while one runs restores nothing more.
        .flatMap(SingleFlight().guard([weak, manager, backup, loader, completion, failed](const rx::Unit&) {
            loader.onNext(true);
            auto strong = manager.lock();
            if (!strong) return rx::Observable<rx::Unit>::empty();
            return strong->restoreBackup(backup)
                .subscribeOn(rx::ConcurrentDispatchQueueScheduler::make(foundation::QualityOfService::userInteractive))
                .observeOn(rx::MainScheduler::instance())
                .doOn({.onNext =
                           [loader, completion](const rx::Unit&) {
                               // observeOn stands above this step, so the loader goes down and the
                               // completion is announced on the main thread, in that order.
                               loader.onNext(false);
                               completion.onNext(rx::Unit{});
                           }})
                .catchError([weak, loader, failed](std::exception_ptr error) {
                    // The sequence lives on: the user may try again.
                    loader.onNext(false);
                    if (auto self = weak.lock()) self->configurateAlert(error, "backup_contacts_screen");
                    failed.onNext(errorDescription(error));
                    return rx::Observable<rx::Unit>::empty();
                });
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
}

}  // namespace vevizor
