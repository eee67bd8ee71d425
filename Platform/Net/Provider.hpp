#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Net/Cancellable.hpp"
#include "Platform/Net/Plugin.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/Net/TargetType.hpp"
#include "Platform/Net/Transport.hpp"

namespace foundation {
class DispatchQueue;
}

namespace net {

struct ProgressResponse {
    double progress = 0;  // 0 ... 1
    const Response* response = nullptr;
};
using ProgressHandler = std::function<void(const ProgressResponse&)>;
using Completion = std::function<void(const Result&)>;

struct ProviderOptions {
    // Where `process` and the completions run; none: the main queue.
    std::shared_ptr<foundation::DispatchQueue> callbackQueue;
    // None: URLSessionTransport::shared().
    std::shared_ptr<Transport> transport;
    // Seconds each request may take from its start to its end, set on every request that names
    // none itself (none: the URL session's, foundation::URLRequest::timeoutIntervalForResource).
    std::optional<double> timeoutIntervalForResource;
    std::vector<std::shared_ptr<PluginType>> plugins;
};

// Builds the URL request of a target: the base URL, a slash and the path (an empty path keeps the base
// URL), the method, the target's headers and the task's body or query. Throws NetError
// (requestMapping, parameterEncoding).
foundation::URLRequest urlRequest(const TargetType& target);

// The untyped provider every typed one shares. The transport answers on its own queue; plug-ins'
// `process` and the completion then run on the callback queue, so a plug-in that blocks that queue
// while a nested provider with another callback queue works never waits for itself.
class ProviderCore {
public:
    explicit ProviderCore(ProviderOptions options);
    const ProviderOptions& options() const { return options_; }

    // `callbackQueue` overrides the provider's for this request. The progress handler is told once the
    // whole response is in (1.0), before the completion.
    std::shared_ptr<Cancellable> request(std::shared_ptr<const TargetType> target,
                                         std::shared_ptr<foundation::DispatchQueue> callbackQueue,
                                         ProgressHandler progress, Completion completion) const;

private:
    ProviderOptions options_;
};

// A provider typed over one endpoint type. Copies share one core (plug-ins, transport, queue).
template <class Target>
class Provider {
public:
    explicit Provider(ProviderOptions options = {}) : core_(std::make_shared<ProviderCore>(std::move(options))) {}

    std::shared_ptr<Cancellable> request(const Target& target, Completion completion) const {
        return core_->request(std::make_shared<Target>(target), nullptr, nullptr, std::move(completion));
    }
    std::shared_ptr<Cancellable> request(const Target& target, std::shared_ptr<foundation::DispatchQueue> callbackQueue,
                                         ProgressHandler progress, Completion completion) const {
        return core_->request(std::make_shared<Target>(target), std::move(callbackQueue), std::move(progress),
                              std::move(completion));
    }
    const ProviderCore& core() const { return *core_; }
    const std::vector<std::shared_ptr<PluginType>>& plugins() const { return core_->options().plugins; }

private:
    std::shared_ptr<ProviderCore> core_;
};

}  // namespace net
