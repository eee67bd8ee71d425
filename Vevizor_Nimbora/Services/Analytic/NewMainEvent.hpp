#pragma once

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class NewMainEventCase {
    view, similarTap, organizeVideosTap, livePhotosTap, screenshotsTap, contactsTap, gallerySettingsTap, moreAppsTap
};

// The home dashboard.
class NewMainEvent final : public CaseEvent<NewMainEventCase> {
public:
    explicit NewMainEvent(Case c) : CaseEvent(c) {}
    static NewMainEvent view() { return NewMainEvent(Case::view); }
    static NewMainEvent similarTap() { return NewMainEvent(Case::similarTap); }
    static NewMainEvent organizeVideosTap() { return NewMainEvent(Case::organizeVideosTap); }
    static NewMainEvent livePhotosTap() { return NewMainEvent(Case::livePhotosTap); }
    static NewMainEvent screenshotsTap() { return NewMainEvent(Case::screenshotsTap); }
    static NewMainEvent contactsTap() { return NewMainEvent(Case::contactsTap); }
    static NewMainEvent gallerySettingsTap() { return NewMainEvent(Case::gallerySettingsTap); }
    static NewMainEvent moreAppsTap() { return NewMainEvent(Case::moreAppsTap); }

    std::string name() const override;
    // `view` reads the device's model, system version and storage figures anew on every call.
    AnalyticsParameters parameters() const override;
};

// "usedSizePercent", "phoneSizeInBytes" and "usedSizeInBytes" as decimal texts, read now.
AnalyticsParameters diskFigureParameters();

}  // namespace vevizor
