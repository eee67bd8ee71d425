#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"

namespace vevizor {

// The progress screen shown while the library deletes. The library reports no progress, so the bar
// runs on a timer to 80 % and jumps to the end on the end signal; the screen asks to close 1.5 s later,
// or at once with `terminated` when the deletion fails or the user stops waiting.
class AssetsDeletingProgressViewModel final : public foundation::Object {
public:
    enum class Close { terminated, finished };

    struct Input {
        enum class Tap { back, terminate, keepDeleting };
        ViewModelInput<Tap> tap;
        ReplayingInput<rx::Unit> terminateProccessView;
    };
    struct Output {
        rx::Observable<rx::Unit> terminateModal;  // one per back tap: show the terminate sheet
        rx::Observable<double> progress;         // 0...1
        rx::Observable<Close> close;
    };

    static std::shared_ptr<AssetsDeletingProgressViewModel> make(int64_t assetsCount,
                                                                 rx::Observable<rx::Unit> deletionFailed,
                                                                 rx::Observable<rx::Unit> deletionFinished);

    Input input;
    Output output;
    rx::ReplaySubject<double> progressSubject{1};
    rx::ReplaySubject<Close> closeSubject{1};
    // The screen's view event (replayed, so a late analytics binding still sees it).
    rx::ReplaySubject<rx::Unit> viewSubject{1};
    rx::AnyObserver<rx::Unit> onView;
    rx::DisposeBag disposeBag;

private:
    AssetsDeletingProgressViewModel() = default;
    void bind(int64_t assetsCount, const rx::Observable<rx::Unit>& deletionFailed);

    rx::Observable<rx::Unit> finishObservable_;
    bool finished_ = false;               // the deletion ended while the terminate sheet showed
    bool isTerminateModalShown_ = false;  // from a back tap until "Keep deleting"
};

}  // namespace vevizor
