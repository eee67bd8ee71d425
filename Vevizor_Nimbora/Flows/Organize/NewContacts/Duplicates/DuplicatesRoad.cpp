// The duplicates road of the contacts flow: the menu, the groups of one kind, the merge preview.
#include "Platform/UI/AlertController.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/DuplicateContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/MergeContactsPreviewViewController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/Duplicates/NewMergeContactsController.hpp"
#include "Vevizor_Nimbora/Flows/Organize/NewContacts/NewOrganizeContactsCoordinator.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Contacts/ContactsManagerImp.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Views/LoaderView.hpp"

namespace vevizor {

namespace {

// Must agree with DuplicateContactsViewModel::groups(): showDuplicateContacts() pairs the two
// results, and a mismatch would have groups of one kind merged as another.
MergeContactType mergeType(DuplicateContactsOption::Kind kind) {
    switch (kind) {
    case DuplicateContactsOption::Kind::duplicatedNames: return MergeContactType::name;
    case DuplicateContactsOption::Kind::duplicatedNumbers: return MergeContactType::phone;
    case DuplicateContactsOption::Kind::duplicatedEmails: return MergeContactType::phoneEmail;
    }
    return MergeContactType::name;
}

// The loader is shown under this id and showMergePreview() hides it by the same one, so both must
// use this constant.
constexpr const char* mergingLoaderId = "mergingLoader";

// The wait pop-up over the screen while the merge runs, under an id so that hiding it takes it
// alone, on screen or still waiting, and leaves the error alert queued behind it.
void presentMergingLoader() {
    auto message = std::make_shared<ui::MessageView>();
    message->accessibilityIdentifier = mergingLoaderId;
    auto loader = LoaderView::make();
    message->addSubview(loader);
    ui::layout(loader).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    // The app's centre pop-up (its window level, until hidden, taps ignored), dimmed darker.
    auto config = MessageViewFactory::config(AlertType::center);
    config.dimMode = ui::MessageConfig::DimMode::colored(ui::Color(0, 0, 0, 0.7), false);
    ui::MessagePresenter::shared().show(config, message);
}

}  // namespace

// Pushes the menu and opens the groups screen for each selected option. Analytics are bound before
// the push, so they are listening before the user can act. The returned observable follows only
// the menu's back button; the way forward runs on its own subscription in the coordinator's
// disposeBag.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showDuplicateContacts(rx::Observable<DuplicateGroups> names,
                                                                               rx::Observable<DuplicateGroups> phones,
                                                                               rx::Observable<DuplicateGroups> phonesEmails) {
    auto viewModel = std::make_shared<DuplicateContactsViewModel>(names, phones, phonesEmails);
    auto controller = std::make_shared<DuplicateContactsController>(viewModel);
    if (analyticService) analyticService->bindDuplicateContactsAnalytics(*viewModel);
    router->push(controller, true);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    // Both captures are weak: the subscription is owned by the coordinator and observes a stream
    // of the model, so strong ones would keep the two alive through it.
    std::weak_ptr<DuplicateContactsViewModel> weakModel = viewModel;
    viewModel->output.showMergeDuplicates
        .flatMapLatest([weak, weakModel](const DuplicateContactsOption& option) {
            auto self = weak.lock();
            auto viewModel = weakModel.lock();
            if (!self || !viewModel) return rx::Observable<rx::Unit>::empty();
            // Passes on the stream, not a snapshot, so the groups screen also receives later
            // changes. The e-mail option, for instance, gives phoneEmail together with
            // duplicatedContactPhonesEmails.
            return self->showMergeContacts({mergeType(option.kind), viewModel->groups(option.kind)});
        })
        .subscribe([](const rx::Unit&) {})
        .disposed(disposeBag);
    return popping(viewModel->output.back);
}

// Pushes the groups of one kind. The screen can be left by its back button, which the returned
// observable reports, or after the preview's result, which is handled in the subscription below.
rx::Observable<rx::Unit> NewOrganizeContactsCoordinator::showMergeContacts(MergeContactSource source) {
    auto viewModel = NewMergeContactsViewModel::make(std::move(source));
    auto controller = std::make_shared<NewMergeContactsController>(viewModel);
    if (analyticService) analyticService->bindNewMergeContactsAnalytics(*viewModel);
    router->push(controller, true);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    // A member row is a stored contact: its card shows it as the store holds it now.
    viewModel->output.showSystemContactPreview
        .subscribe([weak](const contacts::Contact& contact) {
            if (auto self = weak.lock()) self->presentStoredContactPreview(contact);
        })
        .disposed(disposeBag);
    viewModel->output.showMergeContactsPreview
        .flatMapLatest([weak](const std::pair<std::vector<ContactList>, MergeContactType>& request) {
            auto self = weak.lock();
            // An empty sequence when the coordinator is gone: the request is dropped without an
            // error.
            return self ? self->showMergePreview(request.first, request.second) : rx::Observable<bool>::empty();
        })
        .subscribe([weak](const bool& merged) {
            auto self = weak.lock();
            if (!self) return;
            // By now showMergePreview() has already popped the preview, so this call concerns the
            // groups screen beneath it.
            self->popScreen(merged);
            requestReviewIfNeverRated(merged);
        })
        .disposed(disposeBag);
    return popping(viewModel->output.back);
}

// Pushes the preview and answers each modal its model asks for, feeding the user's reply back into
// the model's inputs. The result travels in a loop: a completed merge shows the done view, that
// sends true to backWithPerformedMerge, and the observable returned at the end pops the screen and
// reports it.
rx::Observable<bool> NewOrganizeContactsCoordinator::showMergePreview(std::vector<ContactList> groups, MergeContactType type) {
    auto viewModel = MergeContactsPreviewViewModel::make(std::move(groups), type, ContactsManagerImp::shared(), DefaultStorage::shared());
    auto controller = std::make_shared<MergeContactsPreviewViewController>(viewModel);
    if (analyticService) analyticService->bindMergeContactPreviewAnalytics(*viewModel);
    router->push(controller, true);

    std::weak_ptr<NewOrganizeContactsCoordinator> weak = weakAs<NewOrganizeContactsCoordinator>();
    std::weak_ptr<MergeContactsPreviewViewModel> weakModel = viewModel;
    // The handlers below capture this copy of the inputs, so they can reply without holding a
    // pointer to the model.
    auto input = viewModel->input;
    // Only a completed merge closes the preview: after a failure the loader goes and the error
    // alert queued behind it shows, the preview stays for another try.
    viewModel->output.showMergingLoader
        .flatMapLatest([weakModel](const rx::Unit&) {
            auto model = weakModel.lock();
            if (!model) return rx::Observable<bool>::empty();
            // Shown before the result is subscribed to, so that even a result that arrives at once
            // finds a loader to hide.
            presentMergingLoader();
            // One result per loader. Both outcomes hide it, but the filter below lets only true go
            // on: false ends here with the preview still open.
            return model->output.isMergeCompleted.take(1).map([](const bool& completed) {
                ui::MessagePresenter::shared().hide(mergingLoaderId);
                return completed;
            });
        })
        .filter([](const bool& completed) { return completed; })
        .flatMapLatest([](const bool&) { return presentDoneView(); })
        .subscribe([input](const rx::Unit&) { input.backWithPerformedMerge.onNext(true); })
        .disposed(disposeBag);
    viewModel->output.showSystemMergeConfirmingModal
        .subscribe([weak, input](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // The observer for refusal comes before the one for consent; swapping them would start
            // the merge on a refusal.
            self->presentSystemConfirmation(L10n::Contacts::Backup::areYouSureYouWantToMergeDuplicate(),
                                            L10n::Contacts::Backup::thisProcessCannotBeReversed(), input.mergeDeniedOnSystemModal,
                                            input.mergeConfirmationOnSystemModal);
            // Reported after the modal has been presented, and not at all if the coordinator is
            // gone.
            input.mergeSystemModalShown.onNext(rx::Unit{});
        })
        .disposed(disposeBag);
    viewModel->output.showSystemContactPreview
        .subscribe([weak](const contacts::Contact& contact) {
            if (auto self = weak.lock()) self->presentSystemContactPreview(contact);
        })
        .disposed(disposeBag);
    // The interview invitation after a merge error: "Yes" opens its page.
    viewModel->output.showErrorMergeInterviewModal
        .subscribe([weak](const foundation::URL& link) {
            auto self = weak.lock();
            if (!self) return;
            // The observer can also receive completion or an error; without the isNext() check
            // those would open the page too.
            auto accepted = rx::AnyObserver<rx::Unit>::fromHandler([link](const rx::Event<rx::Unit>& event) {
                if (event.isNext()) ui::Application::shared().open(link);
            });
            // The empty braces stand for the refusal observer: declining the interview is not
            // reported to the model.
            self->presentSystemConfirmation(L10n::Error::Interview::title(), L10n::Error::Interview::message(), {}, accepted);
        })
        .disposed(disposeBag);
    viewModel->output.showBackupProposalModal
        .flatMapLatest([](const rx::Unit&) { return presentBackupProposalModal().take(1); })
        .subscribe([input](const bool& backUp) {
            // The proposal never hides itself.
            ui::MessagePresenter::shared().hide();
            // The answer goes out after the hide, so a pop-up the model asks for in response is
            // not the one that gets hidden.
            input.resultBackupProposalModal.onNext(backUp);
        })
        .disposed(disposeBag);
    // The model is told only once the completion view has emitted, so whatever it does next waits
    // for that.
    viewModel->output.showSuccessfulContactsBackupModal
        .flatMapLatest([](const rx::Unit&) { return presentBackupCompletionView(L10n::Contacts::Backup::backingUpIsComplete()); })
        .subscribe([input](const rx::Unit&) { input.backupCompletionModalWasShown.onNext(rx::Unit{}); })
        .disposed(disposeBag);
    // The first result ends the sequence, so the preview is popped once. The pop happens inside
    // map, before the value reaches showMergeContacts(), which keeps the order: first the preview,
    // then the screen beneath. Being inside map, it also runs only while somebody is subscribed to
    // the returned observable.
    return viewModel->output.backWithPerformedMerge.take(1).map([weak](const bool& merged) {
        if (auto self = weak.lock()) self->popScreen();
        return merged;
    });
}

}  // namespace vevizor
