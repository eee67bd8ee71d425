#pragma once

#include <memory>

#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/FacebookAdView.hpp"
#include "Vevizor_Nimbora/Views/UIKit/BaseDisposableView.hpp"

namespace vevizor {

// One banner of the social network's ad network: it holds the network's banner, lays it out over
// its whole area and shows itself once a valid ad has arrived. Whether it is shown and asked to load
// is its owner's choice.
class BannerView final : public BaseDisposableView, public sdk::FacebookAdViewDelegate {
public:
    // The placement comes from the build settings; the ad is flexible in width and 50 points high.
    static std::shared_ptr<BannerView> make(const foundation::CGRect& frame = foundation::CGRect());
    // Use make(): the layout needs the view owned first.
    explicit BannerView(const foundation::CGRect& frame);

    // The network's banner, pinned to this view's four edges.
    const std::shared_ptr<sdk::FacebookAdView>& adView() const { return adView_; }

    // A valid ad reveals the banner; anything else changes nothing.
    void adViewDidLoad(sdk::FacebookAdView& adView) override;
    // Written to the debug output only.
    void adViewDidFailWithError(sdk::FacebookAdView& adView, const foundation::Error& error) override;

    void setupView() override;
    std::string className() const override { return "BannerView"; }

private:
    std::shared_ptr<sdk::FacebookAdView> adView_;
};

}  // namespace vevizor
