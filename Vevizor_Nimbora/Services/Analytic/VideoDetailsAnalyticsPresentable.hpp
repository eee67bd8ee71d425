#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

// The video details screen's moments: its showings and the taps on its two actions.
class VideoDetailsAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    enum class Tap { delete_, compress };
    virtual rx::Observable<Tap> tapObservable() const = 0;
};

}  // namespace vevizor
