#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/JSONCoding.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/Application.hpp"
#include "Platform/UI/MessagePresenter.hpp"
#include "Platform/UI/NavigationController.hpp"
#include "Vevizor_Nimbora/Coordinators/RouterImp.hpp"
#include "Vevizor_Nimbora/Parents/ViewController.hpp"
#include "tests/Platform/UI/UITestSupport.hpp"
#include "tests/Vevizor_Nimbora/Parents/AppResources.hpp"
#include "tests/Vevizor_Nimbora/Support/BannerSettings.hpp"

namespace vevizor::testing {

// A launched app on a test device with the app's resources: a navigation root in a key window, the
// message presenter empty, the service log cleared, the build settings of the screens with the ad
// banner, and the manual clock of the stage.
struct PromptStage {
    device::TestDevice device;
    AppResources resources;
    BannerSettings bannerSettings;
    uitest::Stage stage;
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::make(root);
    std::shared_ptr<RouterImp> router = RouterImp::make(navigation);

    PromptStage() { prepare(); }
    // On a device set up as `options` say (its prompts' answers, its clock).
    explicit PromptStage(device::TestDevice::Options options) : device(std::move(options)) { prepare(); }
    void prepare() {
        ui::MessagePresenter::shared().reset();
        ui::Application::shared().reset();
        ui::Application::shared().launch();
        stage.show(navigation);
        sdk::ServiceLog::shared().clear();
    }
    ~PromptStage() {
        ui::MessagePresenter::shared().reset();
        ui::Application::shared().reset();
    }
    void advance(double seconds = 1) { stage.advance(seconds); }

    // The store's rating sheets waiting on the device, each answered "Not Now": how many there were.
    size_t declineRatingSheets() {
        size_t declined = 0;
        for (const auto& prompt : device.device().pendingPrompts())
            if (prompt.kind == device::PromptKind::storeReview) {
                device.device().answer(prompt.identifier, device::PromptAnswer("notNow"));
                ++declined;
            }
        stage.settle();
        return declined;
    }

    // The message on screen, when it is a `View`.
    template <class View>
    std::shared_ptr<View> message() const {
        return std::dynamic_pointer_cast<View>(ui::MessagePresenter::shared().current());
    }
    std::string messageType() const {
        auto current = ui::MessagePresenter::shared().current();
        return current ? current->className() : std::string();
    }

    // The analytics events logged so far (as the product-analytics service got them), in order.
    static std::vector<std::pair<std::string, foundation::JSON>> events() {
        std::vector<std::pair<std::string, foundation::JSON>> events;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude")) {
            if (call.call == "logEvent")
                events.emplace_back(call.arguments["name"].get<std::string>(), call.arguments["eventProperties"]);
        }
        return events;
    }
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& [name, parameters] : events()) names.push_back(name);
        return names;
    }
};

}  // namespace vevizor::testing
