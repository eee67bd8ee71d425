#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Platform/Services/AuthorizationController.hpp"

namespace ui {
class Window;
}

namespace vevizor {

// The delegate behind a Sign in with Apple request: one per controller, installed as its delegate and
// presentation-context provider, living as long as the controller.
class ASAuthorizationControllerProxy final : public foundation::Object,
                                             public sdk::AuthorizationControllerDelegate,
                                             public sdk::AuthorizationControllerPresentationContextProviding {
public:
    // The controller's proxy, made and installed on first use.
    static std::shared_ptr<ASAuthorizationControllerProxy> proxy(const std::shared_ptr<sdk::AuthorizationController>& controller);
    ~ASAuthorizationControllerProxy() override;

    std::shared_ptr<ui::Window> presentationWindow;
    // The authorisation, then completion; or the platform's error.
    rx::PublishSubject<sdk::Authorization> didComplete();

    void didCompleteWithAuthorization(sdk::AuthorizationController& controller,
                                      const sdk::Authorization& authorization) override;
    void didCompleteWithError(sdk::AuthorizationController& controller, const foundation::Error& error) override;
    std::shared_ptr<foundation::Object> presentationAnchor(sdk::AuthorizationController& controller) override;

private:
    ASAuthorizationControllerProxy();
    std::mutex mutex_;
    std::optional<rx::PublishSubject<sdk::Authorization>> didComplete_;
};

// One Sign in with Apple request as a stream of its authorisation; no scope list asks for no scopes.
rx::Observable<sdk::Authorization> login(const sdk::AuthorizationAppleIDProvider& provider,
                                         const std::optional<std::vector<sdk::AuthorizationScope>>& scope,
                                         std::shared_ptr<ui::Window> window);

}  // namespace vevizor
