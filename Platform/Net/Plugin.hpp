#pragma once

#include "Platform/Foundation/URLSession.hpp"
#include "Platform/Net/Response.hpp"
#include "Platform/Net/TargetType.hpp"

namespace net {

// Hooks a provider runs around every request, each in the order of the provider's plug-in list:
// `prepare` while the request is built, `willSend` just before it leaves, `didReceive` as soon as the
// transport answered (on the transport's queue), `process` on the callback queue right before the
// caller's completion, which sees what the last plug-in returned.
class PluginType {
public:
    virtual ~PluginType() = default;
    virtual foundation::URLRequest prepare(foundation::URLRequest request, const TargetType&) { return request; }
    virtual void willSend(const foundation::URLRequest&, const TargetType&) {}
    virtual void didReceive(const Result&, const TargetType&) {}
    virtual Result process(Result result, const TargetType&) { return result; }
};

}  // namespace net
