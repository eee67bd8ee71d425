/*
 * Simulates an ad-mediation client that draws its own banners and takes each load's result from
 * the device settings. A load is logged and its outcome chosen on the calling thread, then the
 * delegate is told later on the main queue. Delegates are held weakly and copied under the mutex,
 * so callbacks run without the lock. Initialisation has to come before a load for that load to
 * succeed.
 */
#include "Platform/Services/AdMediation.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Net/SecretMasking.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/Services/SystemPrompts.hpp"
#include "Platform/UI/ConstraintBuilder.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/Layer.hpp"

namespace sdk {

namespace {
constexpr const char* adMediationService = "adMediation";

// Absent text becomes JSON null, so the key still appears in the log record.
foundation::JSON optionalJSON(const std::optional<std::string>& text) {
    return text ? foundation::JSON(*text) : foundation::JSON(nullptr);
}
}  // namespace

std::shared_ptr<MediationBannerView> MediationBannerView::make(AdSize size, AdInfo info) {
    auto banner = std::make_shared<MediationBannerView>(std::move(size), std::move(info));
    // Reads the banner's own fields because both parameters were moved from above. Sizes are cut
    // to whole numbers: ad unit "banner" at 320 by 50 gives "Test ad · banner 320 × 50".
    addTestAdContent(*banner, "Test ad · " + banner->info_.adUnit + " " + std::to_string(static_cast<int>(banner->size_.width)) +
                                  " × " + std::to_string(static_cast<int>(banner->size_.height)));
    return banner;
}

void addTestAdContent(ui::View& banner, const std::string& text) {
    banner.setBackgroundColor(ui::Color(0.96, 0.96, 0.94, 1));
    auto badge = std::make_shared<ui::Label>();
    badge->setText("Ad");
    badge->setFont(ui::Font::boldSystemFont(11));
    badge->setTextColor(ui::Color(0.13, 0.43, 0.25, 1));
    badge->textAlignment = ui::TextAlignment::center;
    badge->layer()->borderWidth = 1;
    badge->layer()->borderColor = ui::Color(0.13, 0.43, 0.25, 1);
    badge->layer()->setCornerRadius(3);
    auto line = std::make_shared<ui::Label>();
    line->setText(text);
    line->setFont(ui::Font::systemFont(14, ui::FontWeight::medium));
    line->setTextColor(ui::Color(0.2, 0.2, 0.22, 1));
    // Both labels join the banner before the layout calls, whose constraints refer to the
    // superview and to each other.
    banner.addSubview(badge);
    banner.addSubview(line);
    ui::layout(badge).make([](ui::ConstraintMaker& make) {
        make.leading.equalToSuperview().offset(12);
        make.centerY.equalToSuperview();
        make.size.equalTo(foundation::CGSize{26, 18});
    });
    ui::layout(line).make([&](ui::ConstraintMaker& make) {
        // The text starts 48 points from the leading edge (12 inset + 26 badge + 10 gap). In a
        // banner 320 wide that leaves at most 260 before the trailing inset of 12.
        make.leading.equalTo(badge->trailingAnchor()).offset(10);
        make.trailing.lessThanOrEqualToSuperview().offset(-12);
        make.centerY.equalToSuperview();
    });
}

std::string AdInfo::description() const {
    return "adNetwork: " + adNetwork + ", adUnit: " + adUnit + ", instanceName: " + instanceName;
}

std::string nextAdOutcome() {
    // Checked before the list is touched, so a load made while offline does not use up an outcome.
    if (!foundation::SystemInfo::shared()->isNetworkReachable()) return "fail";
    std::string outcome = "load";
    // Reads and removes the front entry in one update. A list of "fail", "click" gives "fail",
    // then "click", then "load" from there on.
    currentDevice().update([&](device::DeviceSettings& settings) {
        if (settings.adOutcomes.empty()) return;
        outcome = settings.adOutcomes.front();
        settings.adOutcomes.erase(settings.adOutcomes.begin());
    });
    return outcome;
}

std::shared_ptr<AdMediation> AdMediation::shared() {
    static foundation::PerEnvironment<AdMediation> instances;
    return instances.get([] { return std::make_shared<AdMediation>(); });
}

// The key parameter is unnamed because it is neither stored nor logged; only the flag is kept.
void AdMediation::initialize(const std::string&, const std::vector<std::string>& adUnits) {
    {
        std::lock_guard lock(mutex_);
        initialized_ = true;
    }
    ServiceLog::shared().record(adMediationService, "initialize",
                                {{"appKey", net::SecretMasking::mask}, {"adUnits", adUnits}});
}

bool AdMediation::isInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void AdMediation::setImpressionDataDelegate(std::weak_ptr<ImpressionDataDelegate> delegate) {
    std::lock_guard lock(mutex_);
    impressionDelegate_ = std::move(delegate);
}

void AdMediation::setBannerDelegate(std::weak_ptr<BannerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    bannerDelegate_ = std::move(delegate);
}

void AdMediation::loadBanner(const std::shared_ptr<foundation::Object>& viewController, const AdSize& size) {
    ServiceLog::shared().record(adMediationService, "loadBanner",
                                {{"size", size.description},
                                 {"width", size.width},
                                 {"height", size.height},
                                 {"viewController", viewController != nullptr}});
    // Before initialisation nextAdOutcome() is not called, so the outcome list stays intact for
    // later loads.
    std::string outcome = isInitialized() ? nextAdOutcome() : "notInitialized";
    std::weak_ptr<BannerDelegate> weak;
    {
        std::lock_guard lock(mutex_);
        // The delegate is fixed here: one set after this call does not receive this load's result.
        weak = bannerDelegate_;
    }
    foundation::DispatchQueue::main()->async([weak, outcome, size] {
        // Locking inside the block holds the delegate for the whole run of callbacks. If it has
        // gone by then, the result is dropped, though the outcome has already been consumed.
        auto delegate = weak.lock();
        if (!delegate) return;
        // Only these two strings fail; any other outcome goes on to load a banner.
        if (outcome == "fail" || outcome == "notInitialized") {
            delegate->didFailToLoad(foundation::Error("sdk.AdMediation", outcome == "fail" ? 509 : 508,
                                                      outcome == "fail" ? "No ads to show" : "Not initialized"));
            return;
        }
        AdInfo info{"mediation", "banner", "Bidding"};
        delegate->didLoad(MediationBannerView::make(size, info), info);
        // A click follows didLoad in the same block, so the delegate already has the banner when
        // the click callbacks arrive in this fixed order.
        if (outcome == "click") {
            delegate->didClick(info);
            delegate->didPresentScreen(info);
            delegate->didLeaveApplication(info);
            delegate->didDismissScreen(info);
        }
    });
}

void AdMediation::destroyBanner(const std::shared_ptr<MediationBannerView>& bannerView) {
    // Only marks the view as destroyed; taking it out of its superview is left to the caller. A
    // null banner is accepted and logged as false.
    if (bannerView) bannerView->destroyed_ = true;
    ServiceLog::shared().record(adMediationService, "destroyBanner", {{"bannerView", bannerView != nullptr}});
}

void AdMediation::reportImpression(const ImpressionData& data) {
    std::weak_ptr<ImpressionDataDelegate> weak;
    {
        std::lock_guard lock(mutex_);
        weak = impressionDelegate_;
    }
    // Logged at once on the calling thread, even when no delegate is set. Missing revenue is
    // written as null, which keeps it distinct from a revenue of 0.
    ServiceLog::shared().record(
        adMediationService, "impression",
        {{"adNetwork", optionalJSON(data.adNetwork)},
         {"adUnit", optionalJSON(data.adUnit)},
         {"instanceName", optionalJSON(data.instanceName)},
         {"revenue", data.revenue ? foundation::JSON(*data.revenue) : foundation::JSON(nullptr)}});
    // The data is captured by value, so the caller's object need not outlive this call.
    foundation::DispatchQueue::main()->async([weak, data] {
        if (auto delegate = weak.lock()) delegate->impressionDataDidSucceed(data);
    });
}

}  // namespace sdk
