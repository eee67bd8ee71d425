#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupViewModel.hpp"

#include "Vevizor_Nimbora/Extensions/SingleFlight.hpp"

namespace vevizor {

std::shared_ptr<ContactsBackupViewModel> ContactsBackupViewModel::make(std::shared_ptr<ContactsManager> contactsManager) {
    auto model = std::make_shared<ContactsBackupViewModel>(std::move(contactsManager));
    model->bind();
    return model;
}

ContactsBackupViewModel::ContactsBackupViewModel(std::shared_ptr<ContactsManager> manager)
    : contactsManager(std::move(manager)) {
}

rx::Observable<int64_t> ContactsBackupViewModel::backupCount() const {
    return backupsSubject.map([](const std::vector<ContactsBackupContentModel>& list) { return static_cast<int64_t>(list.size()); });
}

rx::Observable<rx::Unit> ContactsBackupViewModel::selectedBackup() const {
    return input.selectedBackup.map([](const std::string&) { return rx::Unit{}; });
}

void ContactsBackupViewModel::bind() {
    std::weak_ptr<ContactsBackupViewModel> weak = weakAs<ContactsBackupViewModel>();
    std::weak_ptr<ContactsManager> manager = contactsManager;
    auto backups = backupsSubject;
    auto listings = listingRequestsSubject;
    auto refresh = [listings] { listings.onNext(false); };

    output = Output{
        input.back,
        backupsSubject,
        input.selectedBackup.flatMap([weak, manager, reads = backupReads](const std::string& name) {
            auto self = weak.lock();
            auto strong = manager.lock();
            if (!self || !strong) return rx::Observable<ContactList>::empty();
            // A backup may be near a gigabyte: it is read off the main thread, one pick after the
            // other, under the spinner.
            self->holdLoader();
            return rx::Observable<ContactList>::deferred([strong, name] {
                       return rx::Observable<ContactList>::just(strong->readBackup(name));
                   })
                .subscribeOn(reads)
                .observeOn(rx::MainScheduler::instance())
                .doOn({.onNext = [weak](const ContactList&) { if (auto self = weak.lock()) self->releaseLoader(); },
                       .onError = [weak](std::exception_ptr) { if (auto self = weak.lock()) self->releaseLoader(); }})
                .catchError([weak](std::exception_ptr error) {
                    // The pick fails alone, whatever it ran into: the alert tells the user, the
                    // stream goes on for the next one.
                    if (auto self = weak.lock()) self->configurateAlert(error, "");
                    return rx::Observable<ContactList>::empty();
                })
                // A screen left while its pick was read opens nothing.
                .filter([weak](const ContactList&) { return !weak.expired(); });
        }),
        readingBackupsErrorOccurredSubject,
        showBackupLoaderSubject.observeOn(rx::MainScheduler::instance()).catchAndReturn(false).share(1),
        showBackupCompletionModalSubject,
        backupProcessIsActiveSubject,
        showSystemBackupDeletionConfirmingModalSubject,
    };

    // The first listing (true), then one after each creation and deletion; the rows come once their
    // files are counted, and a newer listing replaces one still under way.
    listings.startWith(true)
        .flatMapLatest([weak, manager](const bool& first) {
            using List = std::vector<ContactsBackupContentModel>;
            auto strong = manager.lock();
            if (!strong) return rx::Observable<List>::empty();
            return strong->fetchBackups().catchError([weak, first](std::exception_ptr error) {
                // A failed refresh keeps the rows the screen shows; later creations and deletions still work.
                if (!first) {
                    foundation::debugPrint("Refreshing the contacts backups failed");
                    return rx::Observable<List>::empty();
                }
                // The first one shows the empty state, and the alert once the view is there.
                if (auto self = weak.lock())
                    self->viewSubject.take(1)
                        .subscribe([weak, error](const rx::Unit&) {
                            auto self = weak.lock();
                            if (!self) return;
                            self->configurateAlert(error, "");
                            self->readingBackupsErrorOccurredSubject.onNext(rx::Unit{});
                        })
                        .disposed(self->disposeBag);
                return rx::Observable<List>::just(List{});
            });
        })
        .subscribe([backups](const std::vector<ContactsBackupContentModel>& list) { backups.onNext(list); })
        .disposed(disposeBag);

    // Create: one backup at a time, until its completion card is gone (the button is off meanwhile); a
    // tap before that is dropped.
    auto active = backupProcessIsActiveSubject;
    auto completion = showBackupCompletionModalSubject;
    auto completionShown = input.backupCompletionModalWasShown;
    input.createBackup
        .flatMap(SingleFlight().guard([weak, manager, active, completion, completionShown, refresh](const rx::Unit&) {
            if (auto self = weak.lock()) self->holdLoader();
            active.onNext(true);
            auto strong = manager.lock();
            if (!strong) return rx::Observable<rx::Unit>::empty();
            return strong->backupContacts()
                .doOn({.onNext =
                           [weak, completion, refresh](const rx::Unit&) {
                               if (auto self = weak.lock()) self->releaseLoader();
                               completion.onNext(rx::Unit{});
                               refresh();
                           }})
                .flatMap([completionShown](const rx::Unit&) { return completionShown.take(1); })
                .catchError([weak, active](std::exception_ptr error) {
                    if (auto self = weak.lock()) {
                        self->configurateAlert(error, "");
                        self->releaseLoader();
                    }
                    active.onNext(false);
                    return rx::Observable<rx::Unit>::empty();
                });
        }))
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);

    input.backupCompletionModalWasShown.subscribe([active](const rx::Unit&) { active.onNext(false); }).disposed(disposeBag);

    // Delete: the newest row's question replaces an earlier one still open.
    auto appeared = backDeletionModalAppearedSubject;
    auto question = showSystemBackupDeletionConfirmingModalSubject;
    auto confirmations = input.backupDeletionConfirmationOnSystemModal;
    input.backupDeletionAction
        .flatMapLatest([appeared, question, confirmations](const ContactsBackupContentModel& model) {
            appeared.onNext(rx::Unit{});
            question.onNext(rx::Unit{});
            return confirmations.take(1).map([model](const rx::Unit&) { return model; });
        })
        .subscribe([manager, refresh](const ContactsBackupContentModel& model) {
            if (auto strong = manager.lock()) strong->removeBackup(model.backupFileName);
            refresh();
        })
        .disposed(disposeBag);
}

void ContactsBackupViewModel::holdLoader() {
    if (loaderHolds_++ == 0) showBackupLoaderSubject.onNext(true);
}

void ContactsBackupViewModel::releaseLoader() {
    if (loaderHolds_ > 0 && --loaderHolds_ == 0) showBackupLoaderSubject.onNext(false);
}

}  // namespace vevizor
