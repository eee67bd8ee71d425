/*
 * Turns banner results into two signals: load a banner, and hide or show its slot. make sends the
 * first load request before anyone listens, and the one-value replay holds it for the container. A
 * success shows the slot; a failure leaves it as it is and asks again after bannerRetryDelay, so a
 * failure at second 10 brings a request at second 15.
 */
#include "Vevizor_Nimbora/Flows/Tabbar/TabBarViewModel.hpp"

#include "Vevizor_Nimbora/Services/Storage.hpp"

namespace vevizor {

TabBarViewModel::TabBarViewModel(std::shared_ptr<Storage> storage)
    : storage_(std::move(storage)),
      output{loadBannerSubject.asObservable(), hideAdBannerSubject.asObservable()} {}

std::shared_ptr<TabBarViewModel> TabBarViewModel::make(std::shared_ptr<Storage> storage) {
    auto viewModel = std::make_shared<TabBarViewModel>(std::move(storage));
    viewModel->loadBannerSubject.onNext(rx::Unit{});
    auto hide = viewModel->hideAdBannerSubject;
    auto load = viewModel->loadBannerSubject;
    viewModel->input.adBannerLoaded.filter([](const bool& loaded) { return loaded; })
        .subscribe([hide](const bool&) { hide.onNext(false); })
        .disposed(viewModel->disposeBag);
    viewModel->input.adBannerLoaded.filter([](const bool& loaded) { return !loaded; })
        .flatMap([](const bool&) {
            return rx::Observable<rx::Unit>::just(rx::Unit{}).delay(bannerRetryDelay, rx::MainScheduler::instance());
        })
        .subscribe([load](const rx::Unit&) { load.onNext(rx::Unit{}); })
        .disposed(viewModel->disposeBag);
    return viewModel;
}

}  // namespace vevizor
