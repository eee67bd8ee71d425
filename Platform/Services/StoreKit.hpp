#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Services/ServiceLog.hpp"

namespace sdk {

// The system's rating prompt: requests are recorded; whether it shows is the system's business.
class StoreReviewController {
public:
    static void requestReview(const std::shared_ptr<foundation::Object>& windowScene);
};

struct Storefront {
    std::string countryCode;  // "USA"
};

class PaymentQueue {
public:
    static PaymentQueue& defaultQueue();
    // The device's storefront; none when it has none.
    std::optional<Storefront> storefront() const;
};

// The store's product page shown inside the app. Loading is answered by the device's "productPage"
// prompt ("load" or "fail") on main; the UI layer presents the controller afterwards.
class StoreProductViewController : public foundation::Object {
public:
    static constexpr const char* parameterITunesItemIdentifier = "id";
    static std::shared_ptr<StoreProductViewController> make();

    void loadProduct(const Parameters& parameters, std::function<void(bool, std::optional<foundation::Error>)> completion);
    std::optional<std::string> productIdentifier() const;

private:
    std::optional<std::string> productIdentifier_;
};

}  // namespace sdk
