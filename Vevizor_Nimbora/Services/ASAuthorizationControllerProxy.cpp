/*
 * Turns the delegate callbacks of one Apple authorization request into an Rx stream. login builds
 * the request and its controller, gets the controller's proxy from a mutex-guarded registry, gives
 * it the window, takes its subject and only then performs the request. The callbacks feed that
 * subject, and when the controller is deallocated the registry drops its reference to the proxy.
 */
#include "Vevizor_Nimbora/Services/ASAuthorizationControllerProxy.hpp"

#include <map>

#include "Platform/UI/Window.hpp"

namespace vevizor {

namespace {
// Proxies by controller; an entry goes when its controller does.
std::mutex registryMutex;
std::map<const sdk::AuthorizationController*, std::shared_ptr<ASAuthorizationControllerProxy>>& registry() {
    // Allocated once and never freed, so a controller released during static destruction still
    // finds the map alive.
    static auto* proxies = new std::map<const sdk::AuthorizationController*, std::shared_ptr<ASAuthorizationControllerProxy>>();
    return *proxies;
}
}  // namespace

ASAuthorizationControllerProxy::ASAuthorizationControllerProxy() : presentationWindow(std::make_shared<ui::Window>()) {}

ASAuthorizationControllerProxy::~ASAuthorizationControllerProxy() {
    // A subscriber that had no value by now sees the stream end empty.
    if (didComplete_) didComplete_->onCompleted();
}

std::shared_ptr<ASAuthorizationControllerProxy> ASAuthorizationControllerProxy::proxy(
    const std::shared_ptr<sdk::AuthorizationController>& controller) {
    std::lock_guard lock(registryMutex);
    // For a new controller operator[] inserts an empty pointer, and entry refers to that slot, so
    // the assignment below fills the map itself.
    auto& entry = registry()[controller.get()];
    if (entry) return entry;
    entry = std::shared_ptr<ASAuthorizationControllerProxy>(new ASAuthorizationControllerProxy());
    controller->setDelegate(entry);
    // Only the raw address is captured; a shared pointer here would keep the controller alive and
    // this callback would never run.
    const auto* key = controller.get();
    controller->onDeallocate([key] {
        // Declared outside the locked block so the proxy is released after registryMutex is: its
        // destructor runs subscribers' completion code, which may call proxy again and would
        // deadlock on the held mutex.
        std::shared_ptr<ASAuthorizationControllerProxy> leaving;
        {
            std::lock_guard lock(registryMutex);
            auto found = registry().find(key);
            if (found == registry().end()) return;
            leaving = std::move(found->second);
            registry().erase(found);
        }
    });
    return entry;
}

rx::PublishSubject<sdk::Authorization> ASAuthorizationControllerProxy::didComplete() {
    std::lock_guard lock(mutex_);
    if (!didComplete_) didComplete_.emplace();
    return *didComplete_;
}

void ASAuthorizationControllerProxy::didCompleteWithAuthorization(sdk::AuthorizationController&,
                                                                  const sdk::Authorization& authorization) {
    // mutex_ is already released when didComplete returns, so subscribers run without it and may
    // call back into the proxy.
    auto subject = didComplete();
    subject.onNext(authorization);
    subject.onCompleted();
}

void ASAuthorizationControllerProxy::didCompleteWithError(sdk::AuthorizationController&, const foundation::Error& error) {
    didComplete().onError(std::make_exception_ptr(error));
}

std::shared_ptr<foundation::Object> ASAuthorizationControllerProxy::presentationAnchor(sdk::AuthorizationController&) {
    return presentationWindow;
}

rx::Observable<sdk::Authorization> login(const sdk::AuthorizationAppleIDProvider& provider,
                                         const std::optional<std::vector<sdk::AuthorizationScope>>& scope,
                                         std::shared_ptr<ui::Window> window) {
    auto request = provider.createRequest();
    request->requestedScopes = scope.value_or(std::vector<sdk::AuthorizationScope>{});
    auto controller = sdk::AuthorizationController::make({request});
    auto proxy = ASAuthorizationControllerProxy::proxy(controller);
    proxy->presentationWindow = std::move(window);
    controller->setPresentationContextProvider(proxy);
    auto subject = proxy->didComplete();
    // The request starts when login is called, not when its result is subscribed to.
    controller->performRequests();
    return subject;
}

}  // namespace vevizor
