#include "Vevizor_Nimbora/API/API.hpp"

#include <mutex>

#include "Platform/Foundation/UserDefaults.hpp"
#include "Platform/Net/BuildSettings.hpp"
#include "Platform/Net/NetworkLoggerPlugin.hpp"
#include "Platform/Net/Reactive.hpp"
#include "Vevizor_Nimbora/API/CustomError.hpp"
#include "Vevizor_Nimbora/API/GmailAnswers.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/DeviceService.hpp"
#include "Vevizor_Nimbora/Services/Reachabilit.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"

namespace vevizor {

namespace {

constexpr const char* isRefreshedJwtAuthKey = "isRefreshedJwtAuth";
using Unit = rx::Unit;

bool isSuccess(int64_t status) { return status >= 200 && status <= 299; }

void setRefreshedFlag(bool value) {
    foundation::UserDefaults::standard()->set(foundation::Value(value), isRefreshedJwtAuthKey);
}

// The flag says a pair is stored: it is set only once both tokens are.
void storeRefreshedTokens(TokenStorage& storage, const API::JWTTokenType& tokens) {
    if (!storage.setApiJwtToken(tokens.token) || !storage.setApiJwtRefresh(tokens.refresh))
        throw TokenStorageError("The renewed tokens could not be kept");
    setRefreshedFlag(true);
}

// The statuses with which the backend refuses a refresh for good.
bool isRefusedRefresh(int64_t status) { return status == 401 || status == 402 || status == 403; }

// A refused refresh ended the session: its tokens go, and the account flag with them, as a deletion
// takes them (an account whose session is gone cannot be deleted or used; left flagged, it would be
// listed with a deletion that always fails, after a run killed between the backend's deletion and
// its storing). `status` is the refusal's, none for a failure without an answer.
void endSession(TokenStorage& storage, std::optional<int64_t> status) {
    storage.saveTokens(std::nullopt);
    setRefreshedFlag(false);
    if (status != 403) return;
    // The backend no longer knows this user: sign the device up again. The device service holds that
    // work, not this facade, which may be gone long before the answer.
    DeviceService::shared()->authorizeAgain();
}

void rejectRefresh(TokenStorage& storage, const net::Result& outcome) {
    auto* response = outcome.response();
    endSession(storage, response ? std::optional(response->statusCode) : std::nullopt);
}

template <class T>
T decodeBody(const net::Response& response) {
    return foundation::JSONDecoder().decode<T>(response.data);
}

// Requests whose transport failure is no error for the caller: printed, then "no value".
template <class Target>
rx::Observable<std::optional<net::Response>> answerOrNothing(const net::Provider<Target>& provider, const Target& target) {
    return net::rxRequest(provider, target)
        .asObservable()
        .observeOn(rx::MainScheduler::instance())
        .map([](const net::Response& response) { return std::optional<net::Response>(response); })
        .catchError([](std::exception_ptr error) {
            foundation::debugPrint(foundation::localizedDescription(error));
            return rx::Observable<std::optional<net::Response>>::just(std::nullopt);
        });
}

// A 400 of the filter request passes only when the filter is there already.
bool isDuplicateFilter(const net::Response& response) {
    try {
        auto body = response.mapJSON();
        auto message = body.at("error").at("message").get<std::string>();
        for (auto& c : message) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return message.find("filter already exists") != std::string::npos;
    } catch (...) {
        return false;
    }
}

}  // namespace

API::API() : API(Options{}) {}

API::API(Options options) {
    auto shared = (options.storage && options.capiStorage) ? nullptr : DefaultStorage::shared();
    storage_ = options.storage ? options.storage : std::shared_ptr<TokenStorage>(shared);
    capiStorage_ = options.capiStorage ? options.capiStorage : std::shared_ptr<CapiStorage>(shared);
    auto storage = storage_;
    // Each service's requests end at its deadline, from the build settings.
    const auto settings = net::BuildSettings::shared();
    const double backendDeadline = settings->positiveNumber(SettingKey::backendRequestTimeout, defaultRequestTimeout);
    const double gmailDeadline = settings->positiveNumber(SettingKey::gmailRequestTimeout, defaultRequestTimeout);
    authPlugin_ = AuthPlugin::make(
        true, [storage] { return storage->apiJwtToken(); }, [storage] { return storage->apiJwtRefresh(); },
        [storage](const JWTTokenType& tokens) { storeRefreshedTokens(*storage, tokens); },
        [storage](const net::Result& outcome) { rejectRefresh(*storage, outcome); }, options.transport,
        backendDeadline);

    // The backend's completions run on a serial queue of this facade's own, never main: a 401 is
    // handled there, waiting for the refresh, and the results move to main afterwards.
    net::ProviderOptions backend;
    backend.callbackQueue = foundation::DispatchQueue::make("gen.halvren.app.vevizor.api.backend");
    backend.transport = options.transport;
    backend.timeoutIntervalForResource = backendDeadline;
    backend.plugins = {std::make_shared<net::NetworkLoggerPlugin>(), authPlugin_};
    provider_ = net::Provider<VevizorEndpoint>(std::move(backend));

    net::ProviderOptions gmail;
    gmail.transport = options.transport;
    gmail.timeoutIntervalForResource = gmailDeadline;
    gmail.plugins = {std::make_shared<net::NetworkLoggerPlugin>()};
    gmailProvider_ = net::Provider<GmailEndpoint>(std::move(gmail));

    reachabilityService_ = Reachabilit::shared();
}

void API::saveRefreshedTokens(const JWTTokenType& tokens) const { storeRefreshedTokens(*storage_, tokens); }

void API::handleRefreshRejection(const net::Result& outcome) const { rejectRefresh(*storage_, outcome); }

// ---- backend

rx::Single<std::optional<API::JWTTokenType>> API::signUp() const {
    auto storage = storage_;
    return answerOrNothing(provider_, VevizorEndpoint::signUp())
        .map([storage](const std::optional<net::Response>& response) -> std::optional<JWTTokenType> {
            if (!response) return std::nullopt;
            auto tokens = decodeBody<JWTTokenType>(*response);  // any status: a body that decodes counts
            storeRefreshedTokens(*storage, tokens);
            return tokens;
        })
        .asSingle();
}

API::RefreshPair API::refreshPair(const TokenStorage& storage) {
    if (!foundation::UserDefaults::standard()->boolForKey(isRefreshedJwtAuthKey)) return RefreshPair::none;
    auto stored = storage.readApiJwtRefresh();
    if (stored.unreadable) return RefreshPair::unreadable;
    if (stored.value) return RefreshPair::stored;
    setRefreshedFlag(false);
    return RefreshPair::none;
}

rx::Observable<Unit> API::refresh() const {
    auto storage = storage_;
    auto provider = provider_;
    return rx::Observable<Unit>::deferred([storage, provider] {
        auto stored = storage->readApiJwtRefresh();
        // Unread is not absent: the flag stays, so a later try refreshes.
        if (stored.unreadable) return rx::Observable<Unit>::error(TokenStorageError::unreadableRefreshToken());
        auto refreshToken = stored.value;
        if (!refreshToken) {
            // Nothing to refresh with (after a sign-out): the next authorisation signs up.
            setRefreshedFlag(false);
            return rx::Observable<Unit>::error(CustomError::tokenExpired());
        }
        return net::rxRequest(provider, VevizorEndpoint::refresh(*refreshToken))
            .asObservable()
            .observeOn(rx::MainScheduler::instance())
            .map([storage](const net::Response& response) {
                // A refusal ends the session as the token plug-in's does; only new tokens count as refreshed.
                if (isRefusedRefresh(response.statusCode)) endSession(*storage, response.statusCode);
                if (!isSuccess(response.statusCode))
                    throw net::NetError::statusCode(std::make_shared<net::Response>(response));
                storeRefreshedTokens(*storage, decodeBody<JWTTokenType>(response));
                return Unit{};
            });
    });
}

rx::Observable<Unit> API::updateUserWithCapiIfNeeded() const {
    auto capiStorage = capiStorage_;
    auto provider = provider_;
    return rx::Observable<Unit>::deferred([capiStorage, provider] {
               auto capi = capiStorage->capi();
               if (!capi) return rx::Observable<Unit>::just(Unit{});
               return net::rxRequest(provider, VevizorEndpoint::user(*capi))
                   .asObservable()
                   .observeOn(rx::MainScheduler::instance())
                   .map([](const net::Response&) { return Unit{}; });
           })
        .debug("User updated");
}

rx::Single<std::optional<TokenType>> API::signInApple(const std::string& token) const {
    auto storage = storage_;
    return answerOrNothing(provider_, VevizorEndpoint::signInApple(token))
        .map([storage](const std::optional<net::Response>& response) -> std::optional<TokenType> {
            if (!response) return std::nullopt;
            auto tokens = decodeBody<TokenType>(*response);
            if (!storage->saveTokens(tokens)) throw TokenStorageError("The account's tokens could not be kept");
            return tokens;
        })
        .asSingle();
}

rx::Observable<Unit> API::signOutApple(const std::string& token, const std::string& refreshToken) const {
    auto storage = storage_;
    return answerOrNothing(provider_, VevizorEndpoint::signOutApple(token, refreshToken))
        .map([storage](const std::optional<net::Response>& response) {
            // The account is gone at the backend: the flag and the tokens go together.
            if (response && isSuccess(response->statusCode)) storage->saveTokens(std::nullopt);
            return Unit{};
        });
}

// ---- Gmail

rx::Observable<EmailMessagesList> API::messageIDs(const std::string& userID, int64_t maxResults,
                                                  const std::optional<std::string>& query,
                                                  const std::optional<std::string>& pageToken) const {
    return net::rxRequest(gmailProvider_, GmailEndpoint::messagesIDs(userID, maxResults, query, pageToken))
        .asObservable()
        .map([](const net::Response& response) { return gmail::page(response); })
        .debug("");
}

rx::Single<std::vector<EmailMessage>> API::messages(const std::string& userID,
                                                    const std::vector<std::string>& messageIDs) const {
    return net::rxRequest(gmailProvider_, GmailEndpoint::messages(userID, messageIDs)).map([](const net::Response& response) {
        gmail::requireSuccess(response);
        return messagesFromBatch(response);
    });
}

rx::Observable<Unit> API::createFilter(const std::string& userID, const std::string& query) const {
    return net::rxRequest(gmailProvider_, GmailEndpoint::createFilter(userID, query))
        .asObservable()
        .map([](const net::Response& response) {
            auto status = response.statusCode;
            if ((status >= 200 && status <= 203) || (status == 400 && isDuplicateFilter(response))) return Unit{};
            throw CustomError::unexpexted();
        });
}

rx::Observable<Unit> API::batchTrashModify(const std::string& userID, const std::vector<std::string>& messageIDs) const {
    return net::rxRequest(gmailProvider_, GmailEndpoint::batchTrashModify(userID, messageIDs))
        .asObservable()
        .map([](const net::Response& response) {
            // Only a success moved the mail: an expired token or a refusal must not read as done.
            if (!isSuccess(response.statusCode))
                throw net::NetError::statusCode(std::make_shared<net::Response>(response));
            return Unit{};
        });
}

// ---- batch answers

std::optional<foundation::Date> API::parseMailDate(const std::string& value) { return gmail::mailDate(value); }

std::vector<EmailMessage> API::messagesFromBatch(const net::Response& response) {
    return gmail::messagesFromBatch(response, net::BuildSettings::shared()->require(SettingKey::mailFallbackDomain));
}

}  // namespace vevizor
