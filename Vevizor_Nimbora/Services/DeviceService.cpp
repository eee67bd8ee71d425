/*
 * Gives the installation a backend user and keeps its record. authorize() reads the state of the
 * stored refresh token and then either refreshes, fails, or signs up. Only the sign-up path
 * decodes the new bearer token through userInfo(), saves the resulting record and passes it to
 * analytics. Requests are held in the service's dispose bag, so they run on without their
 * subscriber. The storage can be replaced while the service is in use and is therefore read
 * through its locked accessor, while the API and analytics pointers are set once in make().
 */
#include "Vevizor_Nimbora/Services/DeviceService.hpp"

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/JWT.hpp"
#include "Vevizor_Nimbora/API/API.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsServiceProtocol.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"

namespace vevizor {

namespace {

using Unit = rx::Unit;

}  // namespace

std::shared_ptr<DeviceService> DeviceService::shared() {
    static foundation::PerEnvironment<DeviceService> instance;
    return instance.get([] {
        return make(std::make_shared<API>(), DefaultStorage::shared(), DependencyContainer::shared().analyticsService());
    });
}

std::shared_ptr<DeviceService> DeviceService::make(std::shared_ptr<APIService> api, std::shared_ptr<TokenStorage> storage,
                                                   std::shared_ptr<AnalyticsServiceProtocol> analyticsService) {
    // The constructor is private, so std::make_shared could not call it; plain new inside this
    // member can.
    std::shared_ptr<DeviceService> service(new DeviceService());
    service->api_ = std::move(api);
    service->storage_ = std::move(storage);
    service->analyticsService_ = std::move(analyticsService);
    return service;
}

std::shared_ptr<TokenStorage> DeviceService::storage() const {
    // The lock covers copying the pointer, not the use of the storage. A caller's copy keeps the
    // old storage alive even if setStorage() replaces it a moment later.
    std::lock_guard lock(mutex_);
    return storage_;
}

void DeviceService::setStorage(std::shared_ptr<TokenStorage> storage) {
    std::lock_guard lock(mutex_);
    storage_ = std::move(storage);
}

rx::Observable<Unit> DeviceService::authorize() {
    // A weak pointer, so an observable that is kept but not yet subscribed does not keep the
    // service alive. The body runs on subscription: each subscription picks its path anew and
    // starts its own request.
    std::weak_ptr<DeviceService> weak = sharedAs<DeviceService>();
    return rx::Observable<Unit>::create([weak](rx::AnyObserver<Unit> observer) {
        auto self = weak.lock();
        if (!self) {
            observer.onError(std::make_exception_ptr(CustomError::unknownError()));
            return rx::Disposables::create();
        }
        // The request belongs to the service, not to the subscriber: disposing the subscription lets
        // a sign-up the backend may already have made finish and store its tokens.
        auto forwardError = [observer](std::exception_ptr error) { observer.onError(error); };
        switch (API::refreshPair(*self->storage())) {
            case API::RefreshPair::stored:
                // takeLast(1) holds the value back until the refresh completes, so the observer is
                // not told of success while the request can still fail. The completion itself is
                // not forwarded.
                self->api_->refresh()
                    .takeLast(1)
                    .subscribe([observer](const Unit&) { observer.onNext(Unit{}); }, forwardError)
                    .disposed(self->disposeBag_);
                return rx::Disposables::create();
            case API::RefreshPair::unreadable:
                // Not "no token": a sign-up now would put anonymous tokens over an account's. The
                // launch goes on without the backend user; the next one reads again.
                foundation::systemLog("DeviceService: the refresh token could not be read; nothing is renewed");
                observer.onError(std::make_exception_ptr(TokenStorageError::unreadableRefreshToken()));
                return rx::Disposables::create();
            case API::RefreshPair::none:
                // Signed out (or the tokens were lost): there is nothing to refresh with, so sign up.
                break;
        }
        self->api_->signUp()
            .asObservable()
            .subscribe(
                [weak, observer](const std::optional<API::JWTTokenType>& tokens) {
                    auto service = weak.lock();
                    // A sign-up may answer without tokens; that counts as a server error, as does
                    // a service that went away before the answer came.
                    if (!service || !tokens) {
                        observer.onError(std::make_exception_ptr(CustomError::serverError()));
                        return;
                    }
                    AuthorizationUserInfo info;
                    // Decoding throws on a malformed token. Catching it here turns the exception
                    // into the observer's error, and neither the storage nor analytics is touched.
                    try {
                        info = service->userInfo(tokens->token);
                    } catch (...) {
                        observer.onError(std::current_exception());
                        return;
                    }
                    // The storage is asked for again, so a replacement made during the request
                    // receives the record. Saving comes before onNext, so a subscriber that reacts
                    // to the value finds the user info already stored.
                    service->storage()->saveUserInfo(info);
                    if (service->analyticsService_) service->analyticsService_->setUser(info);
                    observer.onNext(Unit{});
                },
                forwardError)
            .disposed(self->disposeBag_);
        return rx::Disposables::create();
    });
}

AuthorizationUserInfo DeviceService::userInfo(const std::string& bearerToken) const {
    auto token = net::JWT::decode(bearerToken);
    // A missing claim becomes an empty string: a token without "email" still yields a record, with
    // that field empty.
    auto claim = [&token](const char* name) { return token.stringClaim(name).value_or(""); };
    return AuthorizationUserInfo{claim("internalId"), claim("email"), claim("fullName"), claim("created_at")};
}

rx::Observable<Unit> DeviceService::updateUserWithCapiIfNeeded() { return api_->updateUserWithCapiIfNeeded(); }

// Subscribing is what starts the work. The choice is still authorize()'s: if a refresh token is
// stored at that point, this refreshes instead of signing up. A failure is only logged.
void DeviceService::authorizeAgain() {
    // The work stays in the service's bag until it ends, however soon the caller goes.
    (void)authorize().subscribe([](const Unit&) {}, [](std::exception_ptr error) {
        foundation::debugPrint("Sign-up after a rejected refresh failed: " + foundation::localizedDescription(error));
    });
}

}  // namespace vevizor
