#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Services/ServiceLog.hpp"
#include "Platform/UI/ViewController.hpp"
#include "Platform/UI/Window.hpp"
#include "tests/Vevizor_Nimbora/Support/BannerSettings.hpp"

namespace vevizor::testing {

// A test device on the manual clock with an empty analytics log, the build settings of the screens
// with the ad banner, and windows taken down afterwards.
struct ShellStage {
    device::TestDevice device{device::TestDevice::Options{.manualClock = true, .resourcesDirectory = NIMBORA_RESOURCES_DIR}};
    BannerSettings bannerSettings;
    std::vector<std::shared_ptr<ui::Window>> windows;

    ShellStage() { sdk::ServiceLog::shared().clear(); }
    ~ShellStage() {
        for (auto& window : windows) {
            window->setRootViewController(nullptr);
            window->resignVisible();
        }
        foundation::RunLoop::main().runUntilSettled();
    }
    std::shared_ptr<ui::Window> show(std::shared_ptr<ui::ViewController> root) {
        auto window = ui::Window::make();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        windows.push_back(window);
        settle();
        return window;
    }
    static void settle() { foundation::RunLoop::main().runUntilSettled(); }
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }
    // Event names (with their parameters as JSON) in the order the product-analytics client got them.
    static std::vector<std::string> loggedEvents() {
        std::vector<std::string> lines;
        for (const auto& call : sdk::ServiceLog::shared().calls("amplitude"))
            if (call.call == "logEvent") {
                auto line = call.arguments["name"].get<std::string>();
                const auto& properties = call.arguments["eventProperties"];
                if (properties.is_object() && !properties.empty()) line += " " + properties.dump();
                lines.push_back(line);
            }
        return lines;
    }
};

// A plain screen reporting the class name it is given, standing for a feature's screen.
class NamedController : public ui::ViewController {
public:
    explicit NamedController(std::string name = "ViewController") : name_(std::move(name)) {}
    std::string className() const override { return name_; }

private:
    std::string name_;
};

}  // namespace vevizor::testing
