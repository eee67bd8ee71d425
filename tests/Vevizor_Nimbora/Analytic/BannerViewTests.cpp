/*
 * Follows one banner through four scripted ad loads, checking that only a valid ad makes it
 * visible and that a failure leaves its state alone.
 */
#include "Vevizor_Nimbora/Services/Analytic/BannerView.hpp"

#include <gtest/gtest.h>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Net/BuildSettings.hpp"

namespace vevizor {
namespace {

TEST(BannerViewTests, OnlyAValidAdRevealsTheBannerAndFailuresChangeNothing) {
    device::TestDevice::Options options;
    options.configure = [](device::DeviceSettings& settings) {
        // One outcome is used per loadAd call, in this order, so the list must stay in step with
        // loads below.
        settings.adOutcomes = {"invalid", "fail", "load", "fail"};
    };
    device::TestDevice device(options);
    // Set before the banner is made, since its ad view is expected to hold this placement id
    // straight away.
    net::BuildSettings::setShared(
        std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{{"bannerPlacementID", "1234_5678"}}));

    auto banner = BannerView::make();
    EXPECT_EQ(banner->adView()->placementID(), "1234_5678");
    EXPECT_EQ(banner->adView()->adSize().width, -1);
    EXPECT_EQ(banner->adView()->adSize().height, 50);
    EXPECT_EQ(banner->adView()->superview().get(), banner.get());
    EXPECT_FALSE(banner->translatesAutoresizingMaskIntoConstraints());

    // Starting hidden lets the third load prove that a valid ad reveals the banner.
    banner->setHidden(true);
    banner->adView()->setDelegate(std::static_pointer_cast<sdk::FacebookAdViewDelegate>(banner));
    foundation::LogCapture debug;
    const std::vector<std::pair<const char*, bool>> loads = {
        {"an ad that is not valid", true}, {"a failure while hidden", true}, {"a valid ad", false},
        {"a failure while shown", false}};
    for (const auto& [label, hidden] : loads) {
        banner->adView()->loadAd();
        // Lets pending main-loop work finish before the hidden state is read.
        foundation::RunLoop::main().runUntilIdle();
        EXPECT_EQ(banner->isHidden(), hidden) << label;
    }
    // Two lines for four loads: the invalid ad stays silent and only the two failures are logged.
    EXPECT_EQ(debug.lines(), (std::vector<std::string>(2, "FB AD failed error: No fill")));
    net::BuildSettings::setShared(nullptr);
}

}  // namespace
}  // namespace vevizor
