#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/UI/View.hpp"

namespace sdk {

// Revenue of one ad impression; each field may be absent.
struct ImpressionData {
    std::optional<std::string> adNetwork;
    std::optional<std::string> adUnit;
    std::optional<std::string> instanceName;
    std::optional<double> revenue;
};

class ImpressionDataDelegate {
public:
    virtual ~ImpressionDataDelegate() = default;
    virtual void impressionDataDidSucceed(const ImpressionData& data) = 0;
};

struct AdInfo {
    std::string adNetwork;
    std::string adUnit;
    std::string instanceName;
    std::string description() const;
};

struct AdSize {
    std::string description = "BANNER";
    double width = 320;
    double height = 50;
};

// A loaded banner: a view of the ad's size that the delegate places, and later destroys.
class MediationBannerView : public ui::View {
public:
    MediationBannerView(AdSize size, AdInfo info)
        : ui::View(foundation::CGRect{0, 0, size.width, size.height}), size_(std::move(size)), info_(std::move(info)) {
        accessibilityIdentifier = "adBanner";
    }
    // A banner drawn as a network's test banner: an "Ad" badge and a line saying what it is.
    static std::shared_ptr<MediationBannerView> make(AdSize size, AdInfo info);
    std::string className() const override { return "MediationBannerView"; }
    const AdSize& size() const { return size_; }
    const AdInfo& adInfo() const { return info_; }
    bool isDestroyed() const { return destroyed_; }

private:
    friend class AdMediation;
    AdSize size_;
    AdInfo info_;
    bool destroyed_ = false;
};

// What the stand-in networks draw in a loaded banner: an "Ad" badge and `line` saying what it is.
void addTestAdContent(ui::View& banner, const std::string& line);

// The six banner callbacks, all on main.
class BannerDelegate {
public:
    virtual ~BannerDelegate() = default;
    virtual void didLoad(const std::shared_ptr<MediationBannerView>& bannerView, const AdInfo& info) = 0;
    virtual void didFailToLoad(const foundation::Error& error) = 0;
    virtual void didClick(const AdInfo&) {}
    virtual void didLeaveApplication(const AdInfo&) {}
    virtual void didPresentScreen(const AdInfo&) {}
    virtual void didDismissScreen(const AdInfo&) {}
};

// Takes the next outcome of the device's "adOutcomes" list (consumed in order, for every banner of
// this layer): "load", "fail", "click" (loads, then is clicked and leaves the app) or "invalid"; an
// empty list loads. An offline device or a missing initialisation fails.
std::string nextAdOutcome();

// The ad-mediation client: initialised with the app key and its ad units, it loads banners for a
// controller and reports impressions.
class AdMediation {
public:
    // One per device.
    static std::shared_ptr<AdMediation> shared();

    // The key is a secret: recorded only as the mask.
    void initialize(const std::string& appKey, const std::vector<std::string>& adUnits);
    bool isInitialized() const;
    void setImpressionDataDelegate(std::weak_ptr<ImpressionDataDelegate> delegate);
    void setBannerDelegate(std::weak_ptr<BannerDelegate> delegate);
    void loadBanner(const std::shared_ptr<foundation::Object>& viewController, const AdSize& size);
    void destroyBanner(const std::shared_ptr<MediationBannerView>& bannerView);

    // The network side: an impression with its revenue, told to the impression delegate on main.
    void reportImpression(const ImpressionData& data);

private:
    mutable std::mutex mutex_;
    bool initialized_ = false;
    std::weak_ptr<ImpressionDataDelegate> impressionDelegate_;
    std::weak_ptr<BannerDelegate> bannerDelegate_;
};

}  // namespace sdk
