#pragma once

#include <memory>

#include "Platform/Net/Provider.hpp"
#include "Vevizor_Nimbora/API/APIService.hpp"
#include "Vevizor_Nimbora/API/GmailEndpoint.hpp"
#include "Vevizor_Nimbora/API/JWTAuthPlugin.hpp"
#include "Vevizor_Nimbora/API/VevizorEndpoint.hpp"

namespace vevizor {

class CapiStorage;
class Reachabilit;
class TokenStorage;

// Seconds a request of the backend or Gmail may take from its start to its end when the build
// settings give none ("backendRequestTimeout", "gmailRequestTimeout").
inline constexpr double defaultRequestTimeout = 60;

// The app's one facade over HTTP. Every value has its own providers and token plug-in; the stored
// tokens are all they share.
class API final : public APIService {
public:
    using JWTTokenType = APIJWTTokenType;
    using AuthPlugin = JWTAuthPlugin<JWTTokenType, VevizorEndpoint, VevizorEndpoint>;

    struct Options {
        // None: the client's default transport.
        std::shared_ptr<net::Transport> transport;
        // None: DefaultStorage::shared().
        std::shared_ptr<TokenStorage> storage;
        std::shared_ptr<CapiStorage> capiStorage;
    };

    API();
    explicit API(Options options);

    rx::Single<std::optional<JWTTokenType>> signUp() const override;
    rx::Observable<rx::Unit> refresh() const override;
    // Whether the device holds tokens to refresh: the "isRefreshedJwtAuth" flag and a refresh token.
    // A flag left without its token (after a sign-out) is cleared, so the next authorisation signs up;
    // a token the keychain could not read is neither: nothing is decided on it.
    enum class RefreshPair { stored, none, unreadable };
    static RefreshPair refreshPair(const TokenStorage& storage);
    rx::Observable<rx::Unit> updateUserWithCapiIfNeeded() const override;
    rx::Single<std::optional<TokenType>> signInApple(const std::string& token) const override;
    rx::Observable<rx::Unit> signOutApple(const std::string& token, const std::string& refreshToken) const override;

    rx::Observable<EmailMessagesList> messageIDs(const std::string& userID, int64_t maxResults,
                                                 const std::optional<std::string>& query,
                                                 const std::optional<std::string>& pageToken) const override;
    rx::Single<std::vector<EmailMessage>> messages(const std::string& userID,
                                                   const std::vector<std::string>& messageIDs) const override;
    rx::Observable<rx::Unit> createFilter(const std::string& userID, const std::string& query) const override;
    rx::Observable<rx::Unit> batchTrashModify(const std::string& userID,
                                              const std::vector<std::string>& messageIDs) const override;

    // The token handlers the plug-in calls.
    void saveRefreshedTokens(const JWTTokenType& tokens) const;
    void handleRefreshRejection(const net::Result& outcome) const;

    // A batch answer read into messages, in the order of its parts. Parts that are not "200 OK", do
    // not decode or have no usable From header are left out; a body that is not multipart gives none.
    static std::vector<EmailMessage> messagesFromBatch(const net::Response& response);
    // The date of a Date header; none when no format reads it.
    static std::optional<foundation::Date> parseMailDate(const std::string& value);

    const net::Provider<VevizorEndpoint>& provider() const { return provider_; }
    const net::Provider<GmailEndpoint>& gmailProvider() const { return gmailProvider_; }
    const std::shared_ptr<AuthPlugin>& authPlugin() const { return authPlugin_; }
    const std::shared_ptr<Reachabilit>& reachabilityService() const { return reachabilityService_; }

private:
    std::shared_ptr<TokenStorage> storage_;
    std::shared_ptr<CapiStorage> capiStorage_;
    std::shared_ptr<AuthPlugin> authPlugin_;
    net::Provider<VevizorEndpoint> provider_;
    net::Provider<GmailEndpoint> gmailProvider_;
    std::shared_ptr<Reachabilit> reachabilityService_;
};

}  // namespace vevizor
