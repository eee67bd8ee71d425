/*
 * Wraps the ad network's banner in a view: the banner is created with the object, attached and
 * pinned during setup, and the load callbacks then either reveal the view or log the error.
 */
#include "Vevizor_Nimbora/Services/Analytic/BannerView.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

std::shared_ptr<BannerView> BannerView::make(const foundation::CGRect& frame) {
    return makeView<BannerView>(frame);
}

BannerView::BannerView(const foundation::CGRect& frame)
    : BaseDisposableView(frame),
      adView_(sdk::FacebookAdView::make(
          net::BuildSettings::shared()->require(SettingKey::bannerPlacementID), sdk::FacebookAdSize{-1, 50},
          nullptr)) {}

void BannerView::setupView() {
    accessibilityIdentifier = "bannerView";
    addSubview(adView_);
    // Must be off for the edge constraints below to work alone; otherwise constraints derived from
    // the frame would compete with them.
    adView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(adView_).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void BannerView::adViewDidLoad(sdk::FacebookAdView& adView) {
    // This only ever unhides: a load without a valid ad leaves the current visibility as it was.
    if (adView.isAdValid()) setHidden(false);
}

void BannerView::adViewDidFailWithError(sdk::FacebookAdView&, const foundation::Error& error) {
    foundation::debugPrint("FB AD failed error: " + error.localizedDescription());
}

}  // namespace vevizor
