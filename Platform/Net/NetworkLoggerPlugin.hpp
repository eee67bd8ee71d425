#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Platform/Net/Plugin.hpp"
#include "Platform/Net/SecretMasking.hpp"

namespace net {

// Writes requests and responses to the debug console, secrets masked before any text is formed:
// the names of `masking` never appear with their values in the clear, wherever the pair is.
class NetworkLoggerPlugin final : public PluginType {
public:
    struct Configuration {
        // Method and URL are always written; these add the rest.
        bool requestHeaders = false;
        bool requestBody = false;
        bool responseHeaders = false;
        bool responseBody = false;
        SecretMasking masking = SecretMasking::standard();
        // At most this many bytes of a body are written, followed by how many were left out. A body
        // that fits is masked as JSON; a longer one is cut first and masked as text, so no body is
        // parsed (or walked) beyond this size.
        size_t bodyLimit = 8192;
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
