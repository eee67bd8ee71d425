/*
 * Answers each banner load with the next ad outcome. loadAd() fetches the outcome at once but
 * applies it in a block on the main queue, so validity, test content and the delegate call follow
 * later.
 */
#include "Platform/Services/FacebookAdView.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/AdMediation.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

std::shared_ptr<FacebookAdView> FacebookAdView::make(std::string placementID, FacebookAdSize size,
                                                     std::shared_ptr<foundation::Object> rootViewController) {
    ServiceLog::shared().record("facebookAdView", "make", {{"placementID", placementID},
                                                           {"width", size.width},
                                                           {"height", size.height},
                                                           {"rootViewController", rootViewController != nullptr}});
    // The root view controller is not kept; only its presence was logged.
    return std::make_shared<FacebookAdView>(std::move(placementID), size);
}

void FacebookAdView::loadAd() {
    ServiceLog::shared().record("facebookAdView", "loadAd", {{"placementID", placementID_}});
    auto outcome = nextAdOutcome();
    auto self = sharedAs<FacebookAdView>();
    foundation::DispatchQueue::main()->async([self, outcome] {
        auto delegate = self->delegate_.lock();
        // A failed load leaves the validity and content of an earlier one untouched.
        if (outcome == "fail") {
            if (delegate) delegate->adViewDidFailWithError(*self, foundation::Error("sdk.FacebookAdView", 1001, "No fill"));
            return;
        }
        // An invalid ad still reports adViewDidLoad, so the delegate has to ask isAdValid().
        self->valid_ = outcome != "invalid";
        // The empty check keeps a reload from stacking a second test banner.
        if (self->valid_ && self->subviews().empty()) addTestAdContent(*self, "Test ad · " + self->placementID_);
        if (delegate) delegate->adViewDidLoad(*self);
    });
}

}  // namespace sdk
