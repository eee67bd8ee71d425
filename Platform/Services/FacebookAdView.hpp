#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/UI/View.hpp"

namespace sdk {

class FacebookAdView;

class FacebookAdViewDelegate {
public:
    virtual ~FacebookAdViewDelegate() = default;
    virtual void adViewDidLoad(FacebookAdView& adView) = 0;
    virtual void adViewDidFailWithError(FacebookAdView& adView, const foundation::Error& error) = 0;
};

// Width -1 is flexible.
struct FacebookAdSize {
    double width = -1;
    double height = 50;
};

// The social network's banner view: loads as the device's ad outcomes say ("invalid" loads an ad that
// is not valid), answering its delegate on main; a valid ad draws as the network's test banner.
class FacebookAdView : public ui::View {
public:
    static std::shared_ptr<FacebookAdView> make(std::string placementID, FacebookAdSize size,
                                                std::shared_ptr<foundation::Object> rootViewController);

    const std::string& placementID() const { return placementID_; }
    const FacebookAdSize& adSize() const { return size_; }
    void setDelegate(std::weak_ptr<FacebookAdViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void loadAd();
    bool isAdValid() const { return valid_; }
    std::string className() const override { return "FacebookAdView"; }

    FacebookAdView(std::string placementID, FacebookAdSize size) : placementID_(std::move(placementID)), size_(size) {
        accessibilityIdentifier = "socialAdBanner";
    }

private:
    std::string placementID_;
    FacebookAdSize size_;
    std::weak_ptr<FacebookAdViewDelegate> delegate_;
    bool valid_ = false;
};

}  // namespace sdk
