#pragma once

#include <memory>

#include "Vevizor_Nimbora/RemoteConfigService/RemoteConfigCoreProtocol.hpp"

namespace sdk {
class RemoteConfig;
}

namespace vevizor {

// The remote-configuration client made to answer the service's interfaces. It keeps no state: every
// operation goes straight to the client.
class RemoteConfigClientAdapter final : public RemoteConfigCoreProtocol {
public:
    // How long an activation may take before the service goes on with the values active before.
    static constexpr double activationTimeout = 15;

    explicit RemoteConfigClientAdapter(std::shared_ptr<sdk::RemoteConfig> client);
    // Over the process-wide client.
    RemoteConfigClientAdapter();

    // The settings read as 0 and absent; writes are dropped with an empty debug line, so the client
    // keeps its own.
    std::shared_ptr<RemoteConfigServiceSettingsProtocol> settings() const override;
    void setSettings(const std::shared_ptr<RemoteConfigServiceSettingsProtocol>& settings) override;
    void setDefaults(const std::optional<std::map<std::string, std::string>>& defaults) override;
    // Values fetched less than an hour before may be reused.
    void fetch(FetchCompletion completion) override;
    // Blocks until the client reports the activation's end, for at most `activationTimeout` seconds on
    // the clock; then whether the active values changed (true when the activation did not end in time).
    bool activateFetched() override;
    std::shared_ptr<RemoteConfigServiceValueProtocol> value(const std::string& key) const override;
    std::vector<std::string> allKeys() const override;

private:
    std::shared_ptr<sdk::RemoteConfig> client_;
};

}  // namespace vevizor
