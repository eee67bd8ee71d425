#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

// The preview pager of a cleaning grid.
class AssetsPreviewEvent final : public AnalyticsEvent {
public:
    enum class Case { view, backTap, cellTap };

    static AssetsPreviewEvent view() { return AssetsPreviewEvent(Case::view); }
    static AssetsPreviewEvent backTap() { return AssetsPreviewEvent(Case::backTap); }
    // `photoType`: the tapped tile's section text ("similar_photos", "live_photos"...).
    static AssetsPreviewEvent cellTap(std::string photoType) { return AssetsPreviewEvent(Case::cellTap, std::move(photoType)); }

    Case eventCase() const { return case_; }
    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    explicit AssetsPreviewEvent(Case c, std::string photoType = {}) : case_(c), photoType_(std::move(photoType)) {}
    Case case_;
    std::string photoType_;
};

}  // namespace vevizor
