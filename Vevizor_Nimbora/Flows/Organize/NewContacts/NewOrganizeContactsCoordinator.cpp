/*
 * Runs the contacts part of the app: it opens the menu, then a screen for each option chosen
 * there, and shows the messages and questions those screens ask for. Each screen is built as a
 * view model and a controller, and what it wants next arrives through the view model's outputs;
 * answers go back through its inputs. The functions that open a screen return a stream that also
 * pops the screen when it fires, so somebody has to subscribe to it. start() does that for the
 * menu and for the option screens. The other subscriptions live in the coordinator's dispose bag
 * and hold it and the view models weakly.
 */
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"

#include "Platform/Contacts/ContactStore.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Application/TopMostViewController.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Main/MainCoordinator.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/AllContacts/AllContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/BackupCompletionView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupProposalModal.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsPreviewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Incomplete/NewIncompleteContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Organize/NewOrganizeContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Settings/StoreReview.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/Messages/DoneBlurView.hpp"

namespace vevizor {

// Emits once, when the menu is left. The returned subject is fed by the subscription made here, so
// the menu is popped on "back" even if the caller ignores the result.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::start() {
    auto viewModel = NewOrganizeContactsViewModel::make(ContactsManagerImp::shared(), DefaultStorage::shared());
    auto controller = std::make_shared<NewOrganizeContactsController>(viewModel);
    if (analyticService) analyticService->bindNewOrganizeContactsAnalytics(*viewModel);
    // As a tab the menu becomes the root of the router's stack; otherwise it is pushed over what
    // is there.
    if (NewOrganizeContactsController::isTabPresentation())
        router->setRootModule(controller, false);
    else
        router->push(controller, true);

    // The bag belongs to this coordinator, so a subscription holding it strongly would keep both
    // alive for good.
    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    std::weak_ptr<NewOrganizeContactsViewModel> weakModel = viewModel;
    // A new choice drops what the screen opened before reported.
    viewModel->output.showOption
        .flatMapLatest([weak, weakModel](const NewOrganizeContactsViewModel::Option& option) {
            auto self = weak.lock();
            auto model = weakModel.lock();
            // If either object is gone the choice turns into an empty stream, which opens nothing.
            return self && model ? self->showScreen(*model, option.kind()) : rx::Observable<rx::Unit>::empty();
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    viewModel->output.showSettings.subscribe([](const rx::Unit&) { openAppSettings(); }).disposed(disposeBag);

    // The flow also ends when its menu goes another way (the back swipe).
    rx::merge(popping(viewModel->output.back), rx::deallocated(*controller))
        .take(1)
        .subscribe([weak](const rx::Unit&) {
            // Going back can fire both merged sources, first the back event and then the
            // destruction of the popped controller; take(1) lets just one of them end the flow.
            if (auto self = weak.lock()) self->resultSubject.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    return resultSubject;
}

// Hands the chosen screen the menu model's own streams, not a snapshot, so an open list goes on
// receiving what the menu model publishes. The backups screen takes none.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showScreen(const NewOrganizeContactsViewModel& model,
                                                                    NewOrganizeContactsOption::Kind option) {
    using Kind = NewOrganizeContactsOption::Kind;
    switch (option) {
    case Kind::duplicates:
        return showDuplicateContacts(model.output.duplicatedContactNames, model.output.duplicatedContactPhones,
                                  model.output.duplicatedContactPhonesEmails);
    case Kind::incompleteContacts: return showIncompleteContacts(model.output.incompletedContacts);
    case Kind::allContacts: return showAllContacts(model.output.allContacts);
    case Kind::backups: return showContactsBackup();
    }
    return rx::Observable<rx::Unit>::empty();
}

// The screen is pushed at once, but its pop is tied to the returned stream: without a subscriber a
// "back" event would leave the screen where it is.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showIncompleteContacts(
    rx::Observable<std::vector<IncompletedContact>> contacts) {
    auto viewModel = NewIncompleteContactsViewModel::make(DefaultStorage::shared(), ContactsManagerImp::shared(), std::move(contacts));
    auto controller = std::make_shared<NewIncompleteContactsController>(viewModel);
    if (analyticService) analyticService->bindNewIncompleteContactsAnalytics(*viewModel);
    router->push(controller, true);
    bindDeleteCompleted(viewModel->output.deleteCompleted);
    return popping(viewModel->output.back);
}

// Besides deletion and "back", this screen has a loop with the user: it asks whether to back up
// first, gets the answer through an input, and is told through another input once the completion
// message has gone.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showAllContacts(rx::Observable<ContactList> contacts) {
    auto viewModel = AllContactsViewModel::make(ContactsManagerImp::shared(), std::move(contacts));
    auto controller = std::make_shared<AllContactsController>(viewModel);
    if (analyticService) analyticService->bindAllContactsAnalytics(*viewModel);
    router->push(controller, true);
    bindDeleteCompleted(viewModel->output.deleteCompleted);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    std::weak_ptr<AllContactsViewModel> weakModel = viewModel;
    // take(1) uses only the first answer to each question. The proposal has no time limit and does
    // not close itself here, so hideAll() removes it before the answer goes to the view model,
    // which may bring up a message of its own.
    viewModel->output.showBackupProposalModal
        .flatMapLatest([](const rx::Unit&) { return presentBackupProposalModal().take(1); })
        .subscribe([weakModel](const bool& backUp) {
            ui::MessagePresenter::shared().hideAll();
            if (auto model = weakModel.lock()) model->input.resultBackupProposalModal.onNext(backUp);
        })
        .disposed(disposeBag);
    // The view model is notified when the completion message has hidden, not when it appears,
    // since the inner stream fires from the hide event.
    viewModel->output.showSuccessfulContactsBackupModal
        .flatMapLatest([](const rx::Unit&) { return presentBackupCompletionView(L10n::Contacts::Backup::backingUpIsComplete()); })
        .subscribe([weakModel](const rx::Unit&) {
            if (auto model = weakModel.lock()) model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    viewModel->output.showSystemContactPreview
        .subscribe([weak](const contacts::Contact& contact) {
            if (auto self = weak.lock()) self->presentSystemContactPreview(contact);
        })
        .disposed(disposeBag);
    return popping(viewModel->output.back);
}

// Adds the pop to a back stream as a side effect of map, so it happens once per event and per
// subscriber; subscribing twice would pop two screens. The pop comes before the event is passed
// on, so whoever listens finds the screen already leaving. With the coordinator gone the event
// still passes, without a pop.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::popping(const rx::Observable<rx::Unit>& back) {
    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    return back.map([weak](const rx::Unit&) {
        if (auto self = weak.lock()) self->popScreen();
        return rx::Unit{};
    });
}

void NewOrganizeContactsCoordinator::popScreen() { router->popModule(true); }

void NewOrganizeContactsCoordinator::popScreen(bool condition) {
    if (condition) popScreen();
}

// Shows the message for two seconds and returns a stream that fires once, when it has hidden. The
// listener is put in the configuration before show(), so the hide event cannot come before there
// is something to report it.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::presentDoneView() {
    auto view = std::make_shared<DoneBlurView>();
    view->setupView();
    rx::PublishSubject<rx::Unit> didHide;
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::after(2);
    config.interactiveHide = false;
    config.eventListeners.push_back(didHideListener(didHide));
    ui::MessagePresenter::shared().show(config, view);
    return didHide.take(1);
}

// A stored session number marks the request as made, and every later call stops at the check. The
// number is written right after the request, whatever the user does with it, so dismissing the
// prompt does not bring it back.
void NewOrganizeContactsCoordinator::requestReviewIfNeverRated() {
    auto storage = DefaultStorage::shared();
    if (storage->ratedSessionNumber()) return;
    requestReviewInActiveScene();
    storage->setRatedSessionNumber(storage->defaults()->integerForKey("currentSession"));
}

// Takes the flag a finished merge flow reports, so that only a true value leads to the request.
void NewOrganizeContactsCoordinator::requestReviewIfNeverRated(bool afterMerge) {
    if (afterMerge) requestReviewIfNeverRated();
}

// Chains the steps after a deletion: the done message first, and the review request only when that
// message has hidden, so the two do not overlap. A second deletion during the two seconds replaces
// the wait for the first, and one request follows.
void NewOrganizeContactsCoordinator::bindDeleteCompleted(const rx::Observable<rx::Unit>& deleteCompleted) {
    deleteCompleted.flatMapLatest([](const rx::Unit&) { return presentDoneView(); })
        .subscribe([](const rx::Unit&) { requestReviewIfNeverRated(); })
        .disposed(disposeBag);
}

// Shows the system's contact card for reading only. The coordinator is its delegate, so closing
// the card ends in didCompleteWith(), which dismisses it. The card gets a navigation controller of
// its own because it is presented, not pushed on the router's stack.
void NewOrganizeContactsCoordinator::presentSystemContactPreview(const contacts::Contact& contact) {
    auto card = contactsui::ContactViewController::forContact(contact);
    card->allowsEditing = false;
    card->delegate = std::static_pointer_cast<contactsui::ContactViewControllerDelegate>(weakAs<NewOrganizeContactsCoordinator>().lock());
    router->present(std::make_shared<ui::NavigationController>(card), true);
}

// Fetches the contact again by identifier with every key, since the one passed in may have been
// loaded with only a few. If the fetch throws, for example because the contact has been deleted
// meanwhile, the error is logged and no card opens.
void NewOrganizeContactsCoordinator::presentStoredContactPreview(const contacts::Contact& contact) {
    std::optional<contacts::Contact> stored;
    try {
        stored = contacts::ContactStore::make()->unifiedContact(contact.identifier(), contacts::everyContactKey());
    } catch (const foundation::Error& error) {
        foundation::debugPrint("Failed to fetch contact to show system contact preview: " + error.localizedDescription());
        return;
    }
    // The optional is surely filled here, as the failing path has returned above.
    presentSystemContactPreview(*stored);
}

void NewOrganizeContactsCoordinator::didCompleteWith(contactsui::ContactViewController&, const std::optional<contacts::Contact>&) {
    cancelButtonTapped();
}

// Dismisses whatever is topmost above the router's root, so it counts on the card still being on
// top.
void NewOrganizeContactsCoordinator::cancelButtonTapped() {
    if (auto top = topMostViewController(router->rootController())) top->dismiss(true);
}

// Returns the modal's subject, which reports the user's choice. The message stays up until it is
// hidden explicitly; the subscriber in showAllContacts() does so.
rx::Observable<bool> NewOrganizeContactsCoordinator::presentBackupProposalModal() {
    auto modal = std::make_shared<ContactsBackupProposalModal>();
    modal->setupView();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    // A swipe must not remove the question, or the view model would wait for an answer that never
    // comes.
    config.interactiveHide = false;
    ui::MessagePresenter::shared().show(config, modal);
    return modal->createBackupObservableSubject;
}

rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::presentBackupCompletionView(const std::string& title) {
    auto view = std::make_shared<BackupCompletionView>(title);
    view->setupView();
    rx::PublishSubject<rx::Unit> didHide;
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::after(2);
    config.interactiveHide = false;
    config.eventListeners.push_back(didHideListener(didHide));
    ui::MessagePresenter::shared().show(config, view);
    return didHide.take(1);
}

// Opens the list of backups. Restoring from a backup closes two screens: the contents screen pops
// itself inside showBackupContents(), then the true it emits makes the subscriber here pop this
// one. A false closes the contents screen alone and leaves the user in the list.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showContactsBackup() {
    auto viewModel = ContactsBackupViewModel::make(ContactsManagerImp::shared());
    auto controller = std::make_shared<ContactsBackupController>(viewModel);
    if (analyticService) analyticService->bindContactsBackupAnalytics(*viewModel);
    router->push(controller, true);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    std::weak_ptr<ContactsBackupViewModel> weakModel = viewModel;
    // Each pick opens its own contents screen; after a restoration this screen goes too.
    viewModel->output.showBackup
        .flatMap([weak](const ContactList& contacts) {
            auto self = weak.lock();
            return self ? self->showBackupContents(contacts) : rx::Observable<bool>::empty();
        })
        .subscribe([weak](const bool& restored) {
            if (auto self = weak.lock(); self && restored) self->popScreen();
        })
        .disposed(disposeBag);
    viewModel->output.showBackupCompletionModal
        .flatMap([](const rx::Unit&) { return presentBackupCompletionView(L10n::Contacts::Backup::backingUpIsComplete()); })
        .subscribe([weakModel](const rx::Unit&) {
            if (auto model = weakModel.lock()) model->input.backupCompletionModalWasShown.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    // The two observers are captured directly, so the user's answer goes straight to the view
    // model's inputs and the coordinator takes no part in the decision.
    viewModel->output.showSystemBackupDeletionConfirmingModal
        .subscribe([weak, denied = rx::AnyObserver<rx::Unit>(viewModel->input.backupDeletionDenialOnSystemModal),
                    confirmed = rx::AnyObserver<rx::Unit>(viewModel->input.backupDeletionConfirmationOnSystemModal)](const rx::Unit&) {
            if (auto self = weak.lock())
                self->presentSystemConfirmation(L10n::Contacts::Backup::deleteBackup(),
                                                L10n::Contacts::Backup::yourContactsBackupWillBePermanentlyRemoved(), denied, confirmed);
        })
        .disposed(disposeBag);
    return popping(viewModel->output.back);
}

// Opens the contents of one backup and emits a single value: true after a restoration, false when
// the user merely goes back. Either value pops the screen, and take(1) makes sure that it is
// popped no more than once. As with the other screens, the pop needs a subscriber.
rx::Observable<bool> NewOrganizeContactsCoordinator::showBackupContents(const ContactList& contacts) {
    auto viewModel = AllBackupedContactsViewModel::make(ContactsManagerImp::shared(), contacts);
    auto controller = std::make_shared<AllBackupedContactsPreviewController>(viewModel);
    if (analyticService) analyticService->bindAllBackupedContactsAnalytics(*viewModel);
    router->push(controller, true);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    std::weak_ptr<AllBackupedContactsViewModel> weakModel = viewModel;
    viewModel->output.showSystemRestoreBackConfirmingModal
        .subscribe([weak, denied = rx::AnyObserver<rx::Unit>(viewModel->input.restoreBackupDenialOnSystemModal),
                    confirmed = rx::AnyObserver<rx::Unit>(viewModel->input.restoreBackupConfirmationOnSystemModal)](const rx::Unit&) {
            if (auto self = weak.lock())
                self->presentSystemConfirmation(L10n::Contacts::Backup::areYouSure(),
                                                L10n::Contacts::Backup::yourContactsWillBeRemovedFromYouriPhoneAndiCloud(), denied,
                                                confirmed);
        })
        .disposed(disposeBag);
    viewModel->output.showBackupRestorationCompletionModal
        .flatMap([weakModel](const rx::Unit&) {
            if (auto model = weakModel.lock()) model->input.backupRestorationCompletionModalWasShown.onNext(rx::Unit{});
            return presentBackupCompletionView(L10n::Contacts::Backup::contactsSuccessfullyRestored());
        })
        .subscribe([weakModel](const rx::Unit&) {
            // Sent only after the completion message has hidden, so the user sees the result
            // before the screens close.
            if (auto model = weakModel.lock()) model->input.backWithPerformedRestoration.onNext(true);
        })
        .disposed(disposeBag);
    return viewModel->output.backWithPerformedRestoration.take(1).map([weak](const bool& restored) {
        if (auto self = weak.lock()) self->popScreen();
        return restored;
    });
}

// The system's Cancel / Yes question that every destructive step of the flow asks first.
void NewOrganizeContactsCoordinator::presentSystemConfirmation(const std::string& title, const std::string& message,
                                                               rx::AnyObserver<rx::Unit> denied, rx::AnyObserver<rx::Unit> confirmed) {
    auto cancel = ui::AlertAction::make(L10n::Optimize::Button::Title::deselectAll(), ui::AlertActionStyle::cancel,
                                        [denied](ui::AlertAction&) { denied.onNext(rx::Unit{}); });
    auto yes = ui::AlertAction::make(L10n::Quiz::yes(), ui::AlertActionStyle::defaultStyle,
                                     [confirmed](ui::AlertAction&) { confirmed.onNext(rx::Unit{}); });
    // The actions hold copies of the observers, so a button may answer long after this function
    // has returned.
    UIAlertController::make(std::static_pointer_cast<ui::ViewController>(router->rootController()), title, message, {cancel, yes});
}

}  // namespace vevizor
