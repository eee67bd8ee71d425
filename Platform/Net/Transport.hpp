#pragma once

#include <memory>
#include <optional>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Net/Cancellable.hpp"

namespace foundation {
class DispatchQueue;
}

namespace net {

// Sends one URL request. The completion runs once, on the transport's own queue (never the caller's),
// with the body and response, or with the error.
class Transport {
public:
    using Completion = foundation::URLSessionDataCompletion;
    virtual ~Transport() = default;
    virtual std::shared_ptr<Cancellable> send(const foundation::URLRequest& request, Completion completion) = 0;
};

// The default transport: data tasks of a URL session (the shared one unless given).
class URLSessionTransport final : public Transport {
public:
    static std::shared_ptr<URLSessionTransport> shared();
    explicit URLSessionTransport(std::shared_ptr<foundation::URLSession> session = nullptr);
    std::shared_ptr<Cancellable> send(const foundation::URLRequest& request, Completion completion) override;

private:
    std::shared_ptr<foundation::URLSession> session_;
};

}  // namespace net
