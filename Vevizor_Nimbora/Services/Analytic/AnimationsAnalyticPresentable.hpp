#pragma once

#include <string>

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

// The charging-animations gallery: its showings and the capitalised name of every animation tapped.
class AnimationsAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<std::string> animationTaps() const = 0;
};

// An animation's preview: shown once its view has loaded, and its set-animation taps.
class AnimationPreviewAnalyticPresentable : public virtual AnalyticPresentable {
public:
    virtual rx::Observable<rx::Unit> setAnimationTaps() const = 0;
};

// The set-up tutorial. Each stream carries the screen name of the page it concerns: the page shown,
// the page a next or close tap refers to, and the current page of a skip.
class AnimationTutorialAnalyticPresentable {
public:
    virtual ~AnimationTutorialAnalyticPresentable() = default;
    virtual rx::Observable<std::string> pageViews() const = 0;
    virtual rx::Observable<std::string> nextTaps() const = 0;
    virtual rx::Observable<std::string> closeTaps() const = 0;
    virtual rx::Observable<std::string> skipTaps() const = 0;
};

}  // namespace vevizor
