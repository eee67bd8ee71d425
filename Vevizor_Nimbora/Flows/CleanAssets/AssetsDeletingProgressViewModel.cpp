/*
 * Turns the taps, a timer and the two deletion signals into sheet requests, progress values and
 * close answers. Two flags shared by the subscriptions hold the close back when the deletion ends
 * while the terminate sheet is up. The subscriptions capture the model weakly or only a subject,
 * so the model's own dispose bag does not keep it alive.
 */
#include "Vevizor_Nimbora/Flows/CleanAssets/AssetsDeletingProgressViewModel.hpp"

#include <algorithm>

#include "Platform/Rx/Scheduler.hpp"

namespace vevizor {

using Tap = AssetsDeletingProgressViewModel::Input::Tap;
using Close = AssetsDeletingProgressViewModel::Close;

std::shared_ptr<AssetsDeletingProgressViewModel> AssetsDeletingProgressViewModel::make(
    int64_t assetsCount, rx::Observable<rx::Unit> deletionFailed, rx::Observable<rx::Unit> deletionFinished) {
    auto model = std::shared_ptr<AssetsDeletingProgressViewModel>(new AssetsDeletingProgressViewModel());
    model->finishObservable_ = std::move(deletionFinished);
    // bind takes a weak pointer to the model and reads finishObservable_, so it runs only once a
    // shared_ptr owns the model and that field is set.
    model->bind(assetsCount, deletionFailed);
    return model;
}

void AssetsDeletingProgressViewModel::bind(int64_t assetsCount, const rx::Observable<rx::Unit>& deletionFailed) {
    std::weak_ptr<AssetsDeletingProgressViewModel> weak = weakAs<AssetsDeletingProgressViewModel>();
    onView = viewSubject.asObserver();
    output = Output{input.tap.filter([](Tap tap) { return tap == Tap::back; }).map([weak](Tap) {
                        if (auto self = weak.lock()) self->isTerminateModalShown_ = true;
                        return rx::Unit{};
                    }),
                    progressSubject, closeSubject};

    input.tap.filter([](Tap tap) { return tap == Tap::terminate; })
        .subscribe([close = closeSubject](Tap) { close.onNext(Close::terminated); })
        .disposed(disposeBag);

    input.tap.filter([](Tap tap) { return tap == Tap::keepDeleting; })
        .subscribe([weak](Tap) {
            auto self = weak.lock();
            if (!self) return;
            self->isTerminateModalShown_ = false;
            // The deletion ended behind the sheet, so the close held back then is sent now.
            if (self->finished_) self->closeSubject.onNext(Close::finished);
        })
        .disposed(disposeBag);

    const double count = static_cast<double>(assetsCount);
    // With 1000 assets, tick 0 gives 0.001, tick 799 gives 0.8, and later ticks stay there. A
    // count of 0 takes no ticks, so nothing is divided by zero. takeUntil stops a late tick from
    // pulling the bar back from 1.0.
    rx::Observable<int64_t>::interval(0.001, rx::MainScheduler::instance())
        .takeUntil(finishObservable_)
        .take(static_cast<size_t>(std::max<int64_t>(assetsCount, 0)))
        .subscribe([progress = progressSubject, count](int64_t tick) {
            progress.onNext(std::min(static_cast<double>(tick + 1) / count, 0.8));
        })
        .disposed(disposeBag);

    finishObservable_
        .doOn({.onNext = [weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->progressSubject.onNext(1.0);
        }})
        .delay(1.5, rx::MainScheduler::asyncInstance())
        .subscribe([weak](const rx::Unit&) {
            auto self = weak.lock();
            if (!self) return;
            // Read after the delay, so a back tap during the 1.5 s also holds the close back.
            if (self->isTerminateModalShown_) {
                self->finished_ = true;
            } else {
                self->closeSubject.onNext(Close::finished);
            }
        })
        .disposed(disposeBag);

    // The failure signal may end or fail; neither must end the close stream.
    deletionFailed.subscribe([close = closeSubject](const rx::Unit&) { close.onNext(Close::terminated); })
        .disposed(disposeBag);
}

}  // namespace vevizor
