#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "Platform/Foundation/Object.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Services/AuthorizationUserInfo.hpp"

namespace vevizor {

class APIService;
class AnalyticsServiceProtocol;
class TokenStorage;

class DeviceServiceProtocol {
public:
    virtual ~DeviceServiceProtocol() = default;
    virtual rx::Observable<rx::Unit> authorize() = 0;
    virtual AuthorizationUserInfo userInfo(const std::string& bearerToken) const = 0;
    virtual rx::Observable<rx::Unit> updateUserWithCapiIfNeeded() = 0;
};

// Makes sure the installation has a user on the backend: signs the device up until a token pair is
// stored, then refreshes instead.
class DeviceService final : public foundation::Object, public DeviceServiceProtocol {
public:
    // One per device, made on first use with a new API, DefaultStorage::shared() and the analytics
    // service the dependency container resolves.
    static std::shared_ptr<DeviceService> shared();

    static std::shared_ptr<DeviceService> make(std::shared_ptr<APIService> api, std::shared_ptr<TokenStorage> storage,
                                               std::shared_ptr<AnalyticsServiceProtocol> analyticsService);

    // One value once the backend user is in place (and no completion); an error on every way that
    // fails, so a waiting start-up never hangs. The request is the service's: it lives in its
    // `disposeBag_` until it ends, and disposing the subscription does not cancel it.
    rx::Observable<rx::Unit> authorize() override;
    // The record from the bearer token's claims ("internalId", "email", "fullName", "created_at");
    // throws when the token is not a JSON Web Token.
    AuthorizationUserInfo userInfo(const std::string& bearerToken) const override;
    rx::Observable<rx::Unit> updateUserWithCapiIfNeeded() override;
    // Runs authorize() again on the service's own behalf (a sign-up after the backend forgot the
    // user); like every authorisation it outlives whoever asked.
    void authorizeAgain();

    const std::shared_ptr<APIService>& api() const { return api_; }
    std::shared_ptr<TokenStorage> storage() const;
    void setStorage(std::shared_ptr<TokenStorage> storage);

private:
  DeviceService() = default;

  std::shared_ptr<APIService> api_;
  std::shared_ptr<TokenStorage> storage_;
  std::shared_ptr<AnalyticsServiceProtocol> analyticsService_;
  mutable std::mutex mutex_;
  rx::DisposeBag disposeBag_;
};

}  // namespace vevizor
