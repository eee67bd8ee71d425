#pragma once

#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"

namespace vevizor {

// The home screen's moments worth reporting: each showing, and every tap as it is made (whatever the
// access allows).
class MainAnalyticsPresentable : public virtual AnalyticPresentable {
public:
    enum class Tap {
        openSettings, crossSelling, similarPhotos, organizeVideos, livePhotos, screenshots, manageContacts,
        setReminders, noReminders
    };
    virtual rx::Observable<Tap> tapObservable() const = 0;
};

}  // namespace vevizor
