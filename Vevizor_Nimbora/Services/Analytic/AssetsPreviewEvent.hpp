/*
 * Events of the preview pager: its appearance, the way back and a tap on a tile. The factories are
 * the way in, and the tile's section text travels with the event until the parameters are built.
 */
#pragma once

#include <string>

#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"

namespace vevizor {

enum class AssetsPreviewEventCase { view, backTap, cellTap };

// The preview pager of a cleaning grid.
class AssetsPreviewEvent final : public CaseEvent<AssetsPreviewEventCase> {
public:
    static AssetsPreviewEvent view() { return AssetsPreviewEvent(Case::view); }
    static AssetsPreviewEvent backTap() { return AssetsPreviewEvent(Case::backTap); }
    // `photoType`: the tapped tile's section text ("similar_photos", "live_photos"...).
    static AssetsPreviewEvent cellTap(std::string photoType) { return AssetsPreviewEvent(Case::cellTap, std::move(photoType)); }

    std::string name() const override;
    AnalyticsParameters parameters() const override;

private:
    // photoType stays empty for view and backTap, whose parameters never read it.
    explicit AssetsPreviewEvent(Case c, std::string photoType = {})
        : CaseEvent(c), photoType_(std::move(photoType)) {}
    std::string photoType_;
};

}  // namespace vevizor
