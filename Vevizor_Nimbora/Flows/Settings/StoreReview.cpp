/*
 * Offers two ways to ask for a rating: the system's review request in the active scene, and the
 * app's store page opened for writing a review. The page address is built from the build settings,
 * and when they are unusable each later step quietly does nothing.
 */
#include "Vevizor_Nimbora/Flows/Settings/StoreReview.hpp"

#include <algorithm>
#include <cctype>

#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Services/StoreKit.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/Flows/PositiveFeedbackModule/PositiveFeedbackEvent.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

void requestReviewInActiveScene() {
    for (const auto& scene : ui::Application::shared().connectedScenes()) {
        if (scene.activationState != ui::ApplicationState::active) continue;
        // Every scene of this platform is a window scene; the request names it by its first window.
        auto windows = scene.windows();
        sdk::StoreReviewController::requestReview(windows.empty() ? nullptr : windows.front());
        // Stops at the first active scene, so one call makes at most one request; with no active
        // scene it makes none.
        return;
    }
}

std::optional<std::string> appStorePageAddress() {
    using Key = SettingKey;
    const auto settings = net::BuildSettings::shared();
    const auto host = settings->value(Key::storeWebHost);
    const auto identifier = settings->value(Key::appStoreIdentifier);
    // Emptiness is tested here because `all_of` is true for an empty range and would let an empty
    // identifier through.
    if (!host || host->empty() || !identifier || identifier->empty()) return std::nullopt;
    // The `unsigned char` parameter matters, since `isdigit` is undefined for negative values.
    // "1234" passes, "12a4" gives no address.
    if (!std::all_of(identifier->begin(), identifier->end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return "https://" + *host + "/app/id" + *identifier;
}

std::optional<foundation::URL> appStoreWriteReviewURL() {
    auto page = appStorePageAddress();
    if (!page) return std::nullopt;
    return foundation::URL::string(*page + "?action=write-review");
}

void openAppStoreWriteReview() {
    auto url = appStoreWriteReviewURL();
    if (!url) return;
    // Logged only after the address is known to exist, so the event is not recorded when there is
    // no page to open.
    logAnalyticsEvent(PositiveFeedbackEvent(PositiveFeedbackEvent::Case::appStoreWriteReviewView));
    ui::Application::shared().open(*url);
}

}  // namespace vevizor
