#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"

#include "Platform/Rx/Deallocated.hpp"
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/BackupCompletionView.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupProposalModal.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupCreation/ContactsBackupViewModel.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Backups/BackupPreview/AllBackupedContactsPreviewController.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"

namespace vevizor {

rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::start() {
    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    auto back = showContactsBackup();
    // The flow also ends when its screen goes another way (the back swipe).
    auto screen = backupsScreen.lock();
    auto gone = screen ? rx::deallocated(*screen) : rx::Observable<rx::Unit>::just(rx::Unit{});
    rx::merge(back, gone)
        .take(1)
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->resultSubject.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    return resultSubject;
}

void NewOrganizeContactsCoordinator::popScreen() { router->popModule(true); }

rx::Observable<bool> NewOrganizeContactsCoordinator::presentBackupProposalModal() {
    auto modal = std::make_shared<ContactsBackupProposalModal>();
    modal->setupView();
    ui::MessageConfig config;
    config.presentationStyle = ui::MessageConfig::PresentationStyle::center;
    config.duration = ui::MessageConfig::Duration::forever();
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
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

rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showContactsBackup() {
    auto viewModel = ContactsBackupViewModel::make(ContactsManagerImp::shared());
    auto controller = std::make_shared<ContactsBackupController>(viewModel);
    if (analyticService) analyticService->bindContactsBackupAnalytics(*viewModel);
    backupsScreen = controller;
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
    viewModel->output.showSystemBackupDeletionConfirmingModal
        .subscribe([weak, weakModel](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            auto cancel = ui::AlertAction::make(L10n::Optimize::Button::Title::deselectAll(), ui::AlertActionStyle::cancel,
                                                [weakModel](ui::AlertAction&) {
                                                    if (auto model = weakModel.lock())
                                                        model->input.backupDeletionDenialOnSystemModal.onNext(rx::Unit{});
                                                });
            auto yes = ui::AlertAction::make(L10n::Quiz::yes(), ui::AlertActionStyle::defaultStyle,
                                             [weakModel](ui::AlertAction&) {
                                                 if (auto model = weakModel.lock())
                                                     model->input.backupDeletionConfirmationOnSystemModal.onNext(rx::Unit{});
                                             });
            UIAlertController::make(std::static_pointer_cast<ui::ViewController>(self->router->rootController()), L10n::Contacts::Backup::deleteBackup(),
                                    L10n::Contacts::Backup::yourContactsBackupWillBePermanentlyRemoved(), {cancel, yes});
        })
        .disposed(disposeBag);
    return viewModel->output.back.map([weak](const rx::Unit&) {
        if (auto self = weak.lock()) self->popScreen();
        return rx::Unit{};
    });
}

rx::Observable<bool> NewOrganizeContactsCoordinator::showBackupContents(const ContactList& contacts) {
    auto viewModel = AllBackupedContactsViewModel::make(ContactsManagerImp::shared(), contacts);
    auto controller = std::make_shared<AllBackupedContactsPreviewController>(viewModel);
    if (analyticService) analyticService->bindAllBackupedContactsAnalytics(*viewModel);
    router->push(controller, true);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    std::weak_ptr<AllBackupedContactsViewModel> weakModel = viewModel;
    viewModel->output.showSystemRestoreBackConfirmingModal
        .subscribe([weak, weakModel](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            auto cancel = ui::AlertAction::make(L10n::Optimize::Button::Title::deselectAll(), ui::AlertActionStyle::cancel,
                                                [weakModel](ui::AlertAction&) {
                                                    if (auto model = weakModel.lock())
                                                        model->input.restoreBackupDenialOnSystemModal.onNext(rx::Unit{});
                                                });
            auto yes = ui::AlertAction::make(L10n::Quiz::yes(), ui::AlertActionStyle::defaultStyle, [weakModel](ui::AlertAction&) {
                if (auto model = weakModel.lock()) model->input.restoreBackupConfirmationOnSystemModal.onNext(rx::Unit{});
            });
            UIAlertController::make(std::static_pointer_cast<ui::ViewController>(self->router->rootController()),
                                    L10n::Contacts::Backup::areYouSure(),
                                    L10n::Contacts::Backup::yourContactsWillBeRemovedFromYouriPhoneAndiCloud(), {cancel, yes});
        })
        .disposed(disposeBag);
    viewModel->output.showBackupRestorationCompletionModal
        .flatMap([weakModel](const rx::Unit&) {
            if (auto model = weakModel.lock()) model->input.backupRestorationCompletionModalWasShown.onNext(rx::Unit{});
            return presentBackupCompletionView(L10n::Contacts::Backup::contactsSuccessfullyRestored());
        })
        .subscribe([weakModel](const rx::Unit&) {
            if (auto model = weakModel.lock()) model->input.backWithPerformedRestoration.onNext(true);
        })
        .disposed(disposeBag);
    return viewModel->output.backWithPerformedRestoration.take(1).map([weak](const bool& restored) {
        if (auto self = weak.lock()) self->popScreen();
        return restored;
    });
}

}  // namespace vevizor
