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

// The system's rating prompt: each request is recorded and, in a window scene, shows the store's
// rating sheet (the device's "storeReview" prompt) as a development build of the phone does, every
// time it is asked; the stars given stay with the device's prompt record, the app learns nothing.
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

// What the store says of a product: device.json's "storeProducts", by identifier, {"name", "seller",
// "category", "icon" (an image of the running app's artwork, which ships the pictures of the
// products it promotes), "installed"}. A product the device does not list shows its identifier.
struct StoreProduct {
    std::string identifier;
    std::string name;
    std::string seller;
    std::string category;
    std::string icon;
    bool installed = false;
    static StoreProduct lookUp(const std::string& identifier);
    // The phone has it now (Get on its page): kept in device.json, so every later page shows Open.
    static void install(const std::string& identifier);
};

// The store's product page shown inside the app. Loading is answered by the device's "productPage"
// prompt ("load" or "fail") on main; the app presents the controller afterwards. It shows the
// product as a phone's store sheet does: its icon, name and seller, and Get, or Open when the phone
// has it ("ProductPageGet": recorded; Get installs it, and the button reads Open from then on). Done ("ProductPageDone") tells the delegate, or, without one,
// dismisses the page.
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
