#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/ViewController.hpp"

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

class StoreProductViewController;

class StoreProductViewControllerDelegate {
public:
    virtual ~StoreProductViewControllerDelegate() = default;
    // The user tapped Done; the delegate dismisses the page.
    virtual void productViewControllerDidFinish(StoreProductViewController& controller) = 0;
};

// The store's product page shown inside the app. Loading is answered by the device's "productPage"
// prompt ("load" or "fail") on main; the app presents the controller afterwards. It shows the
// product's identifier; Done ("ProductPageDone") tells the delegate, or, without one, dismisses the page.
class StoreProductViewController : public ui::ViewController {
public:
    static constexpr const char* parameterITunesItemIdentifier = "id";
    static std::shared_ptr<StoreProductViewController> make();

    void loadProduct(const Parameters& parameters, std::function<void(bool, std::optional<foundation::Error>)> completion);
    std::optional<std::string> productIdentifier() const;
    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The user tapped Done.
    void finish();

    void loadView() override;
    std::string className() const override { return "StoreProductViewController"; }

private:
    std::optional<std::string> productIdentifier_;
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
};

}  // namespace sdk
