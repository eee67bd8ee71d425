#include "Vevizor_Nimbora/Services/Analytic/BannerView.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"

namespace vevizor {

std::shared_ptr<BannerView> BannerView::make(const foundation::CGRect& frame) {
    auto view = std::make_shared<BannerView>(frame);
    view->setup();
    return view;
}

BannerView::BannerView(const foundation::CGRect& frame)
    : ui::View(frame),
      adView_(sdk::FacebookAdView::make(
          net::BuildSettings::shared()->require(net::BuildSettings::Key::bannerPlacementID), sdk::FacebookAdSize{-1, 50},
          nullptr)),
      adContentView_(ui::View::make()) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
}

void BannerView::setup() {
    addSubview(adContentView_);
    adContentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::layout(adContentView_).make([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void BannerView::adViewDidLoad(sdk::FacebookAdView& adView) {
    if (adView.isAdValid()) setHidden(false);
}

void BannerView::adViewDidFailWithError(sdk::FacebookAdView&, const foundation::Error& error) {
    foundation::debugPrint("FB AD failed error: " + error.localizedDescription());
}

}  // namespace vevizor
