/*
 * Adds a fake remote source, a configured service over it and shared build settings to the prompt
 * stage, so that tests can set thresholds and predict the store address.
 */
#pragma once

#include <memory>

#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigRepository.hpp"
#include "tests/Vevizor_Nimbora/RemoteConfigService/FakeRemoteConfig.hpp"
#include "tests/Vevizor_Nimbora/Support/PromptStage.hpp"

namespace vevizor::testing {

// The prompt stage with remote values the test chooses and a store address in the build settings.
struct PromptsFixture : PromptStage {
    // Tests write their thresholds into its `active` map, also after setup.
    std::shared_ptr<FakeRemoteConfig> remote = std::make_shared<FakeRemoteConfig>();
    std::shared_ptr<RemoteConfigService> remoteConfig = RemoteConfigService::make();

    PromptsFixture() {
        remoteConfig->setDefaults(remoteConfigDefaults());
        remoteConfig->setup(remote, false, 1, ProjectVersion::fromDigits(251));
        net::BuildSettings::setShared(std::make_shared<net::BuildSettings>(std::map<std::string, std::string>{
            {"storeWebHost", "apps.store.example"}, {"appStoreIdentifier", "1234567"}}));
    }
    // The settings are shared by the whole process, so they are cleared for the next test.
    ~PromptsFixture() { net::BuildSettings::setShared(nullptr); }

    // Built from the host and identifier set in the constructor; change them together.
    static constexpr const char* writeReviewPage = "https://apps.store.example/app/id1234567?action=write-review";
    static std::vector<std::string> openedURLs() {
        std::vector<std::string> urls;
        for (const auto& url : ui::Application::shared().openedURLs()) urls.push_back(url.absoluteString());
        return urls;
    }
};

}  // namespace vevizor::testing
