#pragma once

#include "Platform/Net/Provider.hpp"
#include "Platform/Rx/Disposable.hpp"
#include "Platform/Rx/Single.hpp"

namespace net {

// The request as a Single of its response: sent on each subscription (once per subscription),
// cancelled when the subscription is disposed before the answer. A failed request fails the Single
// with its NetError.
template <class Target>
rx::Single<Response> rxRequest(const Provider<Target>& provider, const Target& target,
                               std::shared_ptr<foundation::DispatchQueue> callbackQueue = nullptr) {
    return rx::Single<Response>::create([provider, target, callbackQueue](auto observer) {
        auto cancellable = provider.request(target, callbackQueue, nullptr, [observer](const Result& result) {
            if (auto response = result.response())
                observer(rx::SingleEvent<Response>::success(*response));
            else
                observer(rx::SingleEvent<Response>::failure(std::make_exception_ptr(*result.error())));
        });
        return rx::Disposables::create([cancellable] { cancellable->cancel(); });
    });
}

}  // namespace net
