#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/Net/Plugin.hpp"
#include "Platform/Net/SecretMasking.hpp"

namespace net {

// Writes requests and responses to the debug console, secrets masked before any text is formed:
// the headers and body fields of `masking` never appear in the clear.
class NetworkLoggerPlugin final : public PluginType {
public:
    struct Configuration {
        // Method and URL are always written; these add the rest.
        bool requestHeaders = false;
        bool requestBody = false;
        bool responseHeaders = false;
        bool responseBody = false;
        SecretMasking masking = SecretMasking::standard();
        // None: foundation::debugPrint.
        std::function<void(std::string_view)> output;

        // Everything, bodies as UTF-8 text.
        static Configuration verbose();
    };

    explicit NetworkLoggerPlugin(Configuration configuration = Configuration::verbose());

    void willSend(const foundation::URLRequest& request, const TargetType& target) override;
    void didReceive(const Result& result, const TargetType& target) override;

private:
    void write(const std::string& line) const;
    std::string bodyText(const foundation::Data& body) const;
    Configuration configuration_;
};

}  // namespace net
