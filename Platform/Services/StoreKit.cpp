/*
 * Stands in for the store: rating requests, the storefront and the product page, all answered from
 * the current device. Product data sits in the device's settings; lookUp reads it and install
 * changes it, so the page and its button share no product state of their own. A controller is
 * meant to go through loadProduct first, which sets the identifier, and loadView then builds the
 * page from it. Most user actions are recorded in the ServiceLog before they take effect.
 */
#include "Platform/Services/StoreKit.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/JSONMember.hpp"
#include "Platform/Services/SystemPrompts.hpp"
#include "Platform/Services/SystemSheetView.hpp"
#include "Platform/UI/Button.hpp"
#include "Platform/UI/ImageView.hpp"
#include "Platform/UI/Label.hpp"
#include "Platform/UI/LayoutConstraint.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/StackView.hpp"

namespace sdk {

namespace {

// Used for the icon's width, height and corner radius, so the rounding follows the size.
constexpr double iconSide = 118;
constexpr double getHeight = 30;

}  // namespace

// The request is recorded before any check, so one without a scene, or one made while a sheet is
// up, still appears in the log.
void StoreReviewController::requestReview(const std::shared_ptr<foundation::Object>& windowScene) {
    ServiceLog::shared().record("storeReview", "requestReview", {{"scene", windowScene != nullptr}});
    if (!windowScene) return;
    // One sheet at a time: a request while it is up changes nothing. The app hears nothing back.
    auto& device = currentDevice();
    for (const auto& prompt : device.pendingPrompts())
        if (prompt.kind == device::PromptKind::storeReview) return;
    device.presentPrompt(device::PromptKind::storeReview, nlohmann::json::object(), [](const device::PromptAnswer&) {});
}

PaymentQueue& PaymentQueue::defaultQueue() {
    static PaymentQueue queue;
    return queue;
}

// The country is read from the device at each call, so a changed setting shows at the next one.
std::optional<Storefront> PaymentQueue::storefront() const {
    auto country = currentDevice().settings().storefrontCountry;
    if (!country) return std::nullopt;
    return Storefront{*country};
}

std::shared_ptr<StoreProductViewController> StoreProductViewController::make() {
    return std::make_shared<StoreProductViewController>();
}

std::optional<std::string> StoreProductViewController::productIdentifier() const { return productIdentifier_; }

// Starts from a product named by its identifier and fills in what the catalogue has. An entry
// holding only a name "Notes" gives that name, an empty seller, category and icon, and installed
// false.
StoreProduct StoreProduct::lookUp(const std::string& identifier) {
    StoreProduct product{identifier, identifier};
    const auto& keys = currentDevice().settings().unknownKeys;
    // keys.end() stands for both "no catalogue" and "settings are not an object", so the next line
    // needs a single comparison.
    auto catalogue = keys.is_object() ? keys.find("storeProducts") : keys.end();
    if (catalogue == keys.end() || !catalogue->is_object() || !catalogue->contains(identifier)) return product;
    // The contains check above must stay before this: indexing a const JSON object requires the
    // key to exist and does not add it.
    const auto& entry = (*catalogue)[identifier];
    product.name = foundation::json::memberOr(entry, "name", identifier);
    product.seller = foundation::json::memberOr(entry, "seller", std::string());
    product.category = foundation::json::memberOr(entry, "category", std::string());
    product.icon = foundation::json::memberOr(entry, "icon", std::string());
    product.installed = foundation::json::memberOr(entry, "installed", false);
    return product;
}

// Creates whatever level is missing and replaces one that is not an object, but keeps the other
// members of an existing entry: {"name": "Notes"} becomes {"name": "Notes", "installed": true}. An
// entry made here has no name, so lookUp goes on showing the identifier.
void StoreProduct::install(const std::string& identifier) {
    currentDevice().update([&identifier](device::DeviceSettings& settings) {
        auto& catalogue = settings.unknownKeys["storeProducts"];
        if (!catalogue.is_object()) catalogue = nlohmann::json::object();
        auto& entry = catalogue[identifier];
        if (!entry.is_object()) entry = nlohmann::json::object();
        entry["installed"] = true;
    });
}

namespace {
// Title and accessibility label change together here, both when the page is built and after an
// install, so they cannot drift apart.
void showInstallState(ui::Button& button, bool installed) {
    button.setTitle(installed ? "OPEN" : "GET");
    button.accessibilityLabel = installed ? "Open" : "Get";
}
}  // namespace

// Reads the identifier and the catalogue once, while building. A later loadProduct changes the
// identifier but does not redraw a page that is already built.
void StoreProductViewController::loadView() {
    std::weak_ptr<StoreProductViewController> weak = weakAs<StoreProductViewController>();
    const auto product = StoreProduct::lookUp(productIdentifier_.value_or(""));
    auto root = ui::View::make(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::systemBackground());
    // The controller holds the view, which holds this button and its action; a strong capture
    // would close that ring and keep the page alive.
    auto done = makeDoneButton("ProductPageDone", [weak] {
        if (auto self = weak.lock()) self->finish();
    });

    // Without an icon name the image view gets no image and shows just its fill colour.
    auto icon = ui::ImageView::make(product.icon.empty() ? nullptr : ui::Image::named(product.icon));
    icon->setBackgroundColor(ui::Color::systemFill());
    icon->contentMode = ui::ContentMode::scaleAspectFill;
    // With a side of 118 the radius is 26.55.
    icon->layer()->setCornerRadius(iconSide * 0.225);
    icon->setClipsToBounds(true);
    icon->accessibilityElementsHidden = true;
    auto name = ui::Label::make();
    name->setText(product.name);
    name->setFont(ui::Font::systemFont(22, ui::FontWeight::bold));
    name->setTextColor(ui::Color::label());
    name->setNumberOfLines(2);
    name->accessibilityIdentifier = "ProductPageName";
    auto seller = ui::Label::make();
    // The separator is added only when there is a category; otherwise the seller stands alone.
    seller->setText(product.category.empty() ? product.seller : product.seller + " · " + product.category);
    seller->setFont(ui::Font::systemFont(15));
    seller->setTextColor(ui::Color::secondaryLabel());
    auto get = ui::Button::make(ui::ButtonType::custom);
    showInstallState(*get, product.installed);
    get->accessibilityIdentifier = "ProductPageGet";
    get->titleLabel()->setFont(ui::Font::systemFont(15, ui::FontWeight::bold));
    get->setTitleColor(ui::Color::whiteColor());
    get->setBackgroundColor(ui::Color::systemBlue());
    // Half the height, 15 for 30, rounds the ends fully. This relies on the height constraint
    // below using the same constant.
    get->layer()->setCornerRadius(getHeight / 2);
    get->contentEdgeInsets = {0, 22, 0, 22};
    const std::string identifier = product.identifier;
    // The button owns its action, so the action holds the button weakly; a shared pointer would
    // make it keep itself alive.
    std::weak_ptr<ui::Button> weakGet = get;
    get->addTarget(
        [identifier, weakGet](ui::Control&) {
            // Looked up again at each tap, since the state from when the page was built may be out
            // of date. The first tap on a product not yet installed records "get" and installs it;
            // the next finds it installed, records "open" and stops.
            const bool installed = StoreProduct::lookUp(identifier).installed;
            ServiceLog::shared().record("storeProductPage", installed ? "open" : "get", {{"product", identifier}});
            if (installed) return;
            // As the phone's store does: the app is installed, and the button offers to open it.
            StoreProduct::install(identifier);
            if (auto button = weakGet.lock()) showInstallState(*button, true);
        },
        ui::touchUpInside);

    auto details = ui::StackView::make();
    details->setAxis(ui::LayoutAxis::vertical);
    details->setAlignment(ui::StackAlignment::leading);
    details->setSpacing(4);
    details->addArrangedSubview(name);
    if (!product.seller.empty() || !product.category.empty()) details->addArrangedSubview(seller);
    details->addArrangedSubview(get);
    // Sets the gap above the button by naming the view before it, the last but one. With name,
    // seller and button that is index 3 - 2 = 1, the seller; without the seller row it is 2 - 2 =
    // 0, the name. The button therefore has to be added last.
    details->setCustomSpacing(14, details->arrangedSubviews()[details->arrangedSubviews().size() - 2]);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{done, icon, details}) {
        // Turned off so that the constraints below decide the frames; each view also has to be in
        // root before it is tied to root's guide.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    auto guide = root->safeAreaLayoutGuide();
    ui::LayoutConstraint::activate({
        done->topAnchor().equalTo(guide->topAnchor(), 8),
        done->trailingAnchor().equalTo(guide->trailingAnchor(), -16),
        icon->topAnchor().equalTo(done->bottomAnchor(), 16),
        icon->leadingAnchor().equalTo(guide->leadingAnchor(), 20),
        icon->widthAnchor().equalTo(iconSide),
        icon->heightAnchor().equalTo(iconSide),
        details->topAnchor().equalTo(icon->topAnchor()),
        details->leadingAnchor().equalTo(icon->trailingAnchor(), 16),
        details->trailingAnchor().lessThanOrEqualTo(guide->trailingAnchor(), -20),
        get->heightAnchor().equalTo(getHeight),
    });
    setView(root);
}

// A living delegate takes over completely, including the dismissal. Without one the page dismisses
// itself, but only while it is presented and not already on its way out, so a second tap does not
// start another dismissal.
void StoreProductViewController::finish() {
    ServiceLog::shared().record("storeProductPage", "finish", {{"product", productIdentifier_.value_or("")}});
    if (auto delegate = delegate_.lock()) return delegate->productViewControllerDidFinish(*this);
    if (presentingViewController() && !isBeingDismissed()) dismiss(true);
}

// Must be called on main. The identifier is set before the prompt goes up, so productIdentifier
// answers at once, whatever the outcome of the load.
void StoreProductViewController::loadProduct(const Parameters& parameters,
                                             std::function<void(bool, std::optional<foundation::Error>)> completion) {
    foundation::assertOnMain("StoreProductViewController::loadProduct");
    // A value without a string form is turned into text by its description. If the parameter is
    // missing, an identifier from an earlier load stays.
    if (auto found = parameters.find(parameterITunesItemIdentifier); found != parameters.end())
        productIdentifier_ = found->second.stringValue() ? *found->second.stringValue() : found->second.description();
    ServiceLog::shared().record("storeProductPage", "loadProduct", {{"parameters", toJSON(parameters)}});
    // Captured by the completion so that the controller lives until the prompt is answered, even
    // if the caller lets go of it.
    auto self = sharedAs<StoreProductViewController>();
    presentSystemPrompt(device::PromptKind::productPage, {{"product", productIdentifier_.value_or("")}},
                        foundation::DispatchQueue::main(), [self, completion](const device::PromptAnswer& answer) {
                            if (!completion) return;
                            // Only "load" counts as success; every other answer is reported as a
                            // failure with an error.
                            if (answer.value == "load") return completion(true, std::nullopt);
                            completion(false, foundation::Error("sdk.StoreProductViewController", 1,
                                                                "The product page could not be loaded"));
                        });
}

}  // namespace sdk
