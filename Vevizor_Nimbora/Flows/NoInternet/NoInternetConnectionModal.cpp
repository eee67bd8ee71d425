/*
 * Shows an offline sheet that goes away when the user confirms it or when the connection returns.
 * The sheet is presented first, then two one-shot subscriptions go into the caller's bag, which
 * must live as long as the sheet for either of them to close it.
 */
#include "Vevizor_Nimbora/Flows/NoInternet/NoInternetConnectionModal.hpp"

#include "Platform/UI/MessagePresenter.hpp"
#include "Vevizor_Nimbora/Factories/MessageViewFactory.hpp"
#include "Vevizor_Nimbora/Resources/L10n.hpp"
#include "Vevizor_Nimbora/Views/Messages/MessageViewModel.hpp"
#include "Vevizor_Nimbora/Views/Messages/ModalMessage.hpp"

namespace vevizor {

std::shared_ptr<MessageViewModel> NoInternetConnectionModal::makeViewModel() {
    return std::make_shared<MessageViewModel>("offline", std::nullopt, std::nullopt, std::nullopt,
                                              ui::AttributedString(L10n::Nointernet::title()),
                                              ui::AttributedString(L10n::Nointernet::detail()),
                                              std::vector<Action>{Action::ok()}, std::nullopt);
}

void NoInternetConnectionModal::show(const rx::Observable<bool>& reachable, rx::DisposeBag& bag) {
    auto message = makeViewModel();
    auto [sheet, config] = MessageViewFactory::modal();
    config.dimMode = ui::MessageConfig::DimMode::gray(false);
    sheet->configure(message);
    ui::MessagePresenter::shared().show(config, sheet);

    // OK hides all messages, not just this sheet. The handler also captures the view model,
    // keeping it alive while the subscription waits.
    message->actionObservable()
        .filter([](const Action& action) { return action == Action::ok(); })
        .take(1)
        .subscribe([message](const Action&) { ui::MessagePresenter::shared().hideAll(); })
        .disposed(bag);
    // Back online, the sheet has nothing left to say; other messages stay.
    const std::string id = sheet->id();
    // Values of false are skipped until the first true; a stream that emits true on subscription
    // hides the sheet at once. Only the id is captured, so the wait does not hold the sheet.
    reachable.filter([](const bool& isReachable) { return isReachable; })
        .take(1)
        .subscribe([id](const bool&) { ui::MessagePresenter::shared().hide(id); })
        .disposed(bag);
}

}  // namespace vevizor
