#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Device/DeviceSettings.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/UI/Screen.hpp"
#include "Platform/UI/Window.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"

namespace vevizor::testing {

// A phone of a given model and screen width on the manual clock, with the app's resources and
// settings, and no remote test running.
struct OnboardingStage {
    struct Phone {
        std::string modelIdentifier = "iPhone13,2";
        double width = 390;
        double height = 844;
        std::string locale = "en_US";
    };

    OnboardingStage() : OnboardingStage(Phone{}) {}
    explicit OnboardingStage(Phone phone)
        : device(device::TestDevice::Options{
              .manualClock = true,
              .configure =
                  [phone](device::DeviceSettings& settings) {
                      settings.modelIdentifier = phone.modelIdentifier;
                      settings.locale = phone.locale;
                  },
              .resourcesDirectory = NIMBORA_RESOURCES_DIR}) {
        net::BuildSettings::setShared(nullptr);
        ui::Screen::main().setBounds({0, 0, phone.width, phone.height});
        ui::Screen::main().setSafeAreaInsets({47, 0, 34, 0});
        remote->fetched = {{"onboarding_new_title_2_3_3", "none"}, {"onboarding_less_2_4_3", "none"}};
        // The app's defaults, as the launch hands them over: "none" for every test.
        RemoteConfigService::shared()->setDefaults(remoteConfigDefaults());
        RemoteConfigService::shared()->setup(remote, false, std::nullopt, ProjectVersion{2, 5, 1});
        // The first fetch records the install, after every test's start: the user is in each test.
        RemoteConfigService::shared()->fetchRemoteValues().subscribe([](const rx::Unit&) {}).dispose();
    }
    ~OnboardingStage() {
        if (window) {
            window->setRootViewController(nullptr);
            window->resignVisible();
        }
        settle();
        ui::Screen::main().reset();
    }
    void show(std::shared_ptr<ui::ViewController> root) {
        window = ui::Window::make();
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
        settle();
    }
    static void settle() { foundation::RunLoop::main().runUntilIdle(); }
    void advance(double seconds) {
        device.clock()->advance(seconds);
        settle();
    }

    device::TestDevice device;
    // Groups of the remote tests by their names ("none" unless a test sets one).
    std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
    std::shared_ptr<ui::Window> window;
};

}  // namespace vevizor::testing
