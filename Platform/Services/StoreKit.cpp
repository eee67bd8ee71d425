#include "Platform/Services/StoreKit.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Services/SystemPrompts.hpp"
#include "Platform/Services/SystemSheetView.hpp"
#include "Platform/UI/View.hpp"

namespace sdk {

void StoreReviewController::requestReview(const std::shared_ptr<foundation::Object>& windowScene) {
    ServiceLog::shared().record("storeReview", "requestReview", {{"scene", windowScene != nullptr}});
}

PaymentQueue& PaymentQueue::defaultQueue() {
    static PaymentQueue queue;
    return queue;
}

std::optional<Storefront> PaymentQueue::storefront() const {
    auto country = currentDevice().settings().storefrontCountry;
    if (!country) return std::nullopt;
    return Storefront{*country};
}

std::shared_ptr<StoreProductViewController> StoreProductViewController::make() {
    return std::make_shared<StoreProductViewController>();
}

std::optional<std::string> StoreProductViewController::productIdentifier() const { return productIdentifier_; }

void StoreProductViewController::loadView() {
    std::weak_ptr<StoreProductViewController> weak = weakAs<StoreProductViewController>();
    setView(makeSystemSheetView({"Done", "ProductPageDone",
                                 [weak] {
                                     if (auto self = weak.lock()) self->finish();
                                 }},
                                {{"ProductPageIdentifier", productIdentifier_.value_or("")}}));
}

void StoreProductViewController::finish() {
    ServiceLog::shared().record("storeProductPage", "finish", {{"product", productIdentifier_.value_or("")}});
    if (auto delegate = delegate_.lock()) return delegate->productViewControllerDidFinish(*this);
    if (presentingViewController() && !isBeingDismissed()) dismiss(true);
}

void StoreProductViewController::loadProduct(const Parameters& parameters,
                                             std::function<void(bool, std::optional<foundation::Error>)> completion) {
    foundation::assertOnMain("StoreProductViewController::loadProduct");
    if (auto found = parameters.find(parameterITunesItemIdentifier); found != parameters.end())
        productIdentifier_ = found->second.stringValue() ? *found->second.stringValue() : found->second.description();
    ServiceLog::shared().record("storeProductPage", "loadProduct", {{"parameters", toJSON(parameters)}});
    auto self = sharedAs<StoreProductViewController>();
    presentSystemPrompt(device::PromptKind::productPage, {{"product", productIdentifier_.value_or("")}},
                        foundation::DispatchQueue::main(), [self, completion](const device::PromptAnswer& answer) {
                            if (!completion) return;
                            if (answer.value == "load") return completion(true, std::nullopt);
                            completion(false, foundation::Error("sdk.StoreProductViewController", 1,
                                                                "The product page could not be loaded"));
                        });
}

}  // namespace sdk
