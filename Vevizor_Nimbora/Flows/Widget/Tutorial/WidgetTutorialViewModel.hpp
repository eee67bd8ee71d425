#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/WidgetsAnalyticPresentable.hpp"

namespace vevizor {

// What the tutorial screen sees of its model.
class WidgetTutorialPresentable : public virtual TitlePresentable, public virtual WidgetTutorialAnalyticPresentable {
public:
    struct Input {
        // Play or pause, as the tap asked.
        ViewModelInput<PlayerState> onPlayTap;
        // The whole seconds played, sent as the screen goes.
        ViewModelInput<int64_t> onCompleted;
    };
    struct Output {
        rx::Observable<int64_t> completedObservable;
        rx::Observable<PlayerState> playTapObservable;
    };
    virtual const Input& input() const = 0;
    virtual const Output& output() const = 0;
};

// The tutorial's model passes each input to its output unchanged and replays nothing.
class WidgetTutorialViewModel final : public BaseViewModel, public WidgetTutorialPresentable {
public:
    WidgetTutorialViewModel();

    const Input& input() const override { return input_; }
    const Output& output() const override { return output_; }

    rx::Observable<int64_t> completedSeconds() const override { return output_.completedObservable; }
    rx::Observable<PlayerState> playTaps() const override { return output_.playTapObservable; }

private:
    Input input_;
    Output output_;
};

}  // namespace vevizor
