#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/DispatchSemaphore.hpp"
#include "Platform/Net/Provider.hpp"
#include "Vevizor_Nimbora/API/TargetTypeJWT.hpp"

namespace vevizor {

namespace jwtauth {
// The outcome of one refresh, filled on the refresh queue and read by the waiting thread.
struct RefreshOutcome {
    enum class Kind { none, tokensStored, rejected, failed };
    std::mutex mutex;
    Kind kind = Kind::none;
    std::optional<net::Result> result;
};
// The messages of the plug-in's debug lines; none of them ever holds a token or a body.
void log(bool verbose, const std::string& message);
// Seconds each nested request may take.
inline constexpr double waitLimit = 15;
}  // namespace jwtauth

// Adds the bearer token to the requests that need it and, when the backend answers one of them with
// 401, renews the tokens once and repeats the request, handing back the second answer.
//
// It runs on the provider's callback queue, which must not be the main queue: the 401 handling waits
// there for the nested requests (up to 15 s each), which deliver on a concurrent queue of the plug-in's
// own so they can always finish. A refresh the backend rejects (401, 402, 403) goes to
// `refreshRejectedHandler`; a refresh that fails in transport, times out or answers with something
// other than a token pair leaves the stored tokens alone: the session survives a bad network.
template <class Token, class Target, class RefreshTarget>
class JWTAuthPlugin final : public net::PluginType,
                            public std::enable_shared_from_this<JWTAuthPlugin<Token, Target, RefreshTarget>> {
public:
    using StringProvider = std::function<std::optional<std::string>()>;
    using TokenUpdateHandler = std::function<void(const Token&)>;
    using RefreshRejectedHandler = std::function<void(const net::Result&)>;

    // `transport` carries the nested requests (none: the client's default), each within
    // `requestDeadline` seconds (none: the URL session's).
    static std::shared_ptr<JWTAuthPlugin> make(bool verbose, StringProvider jwtProvider, StringProvider refreshProvider,
                                               TokenUpdateHandler tokenUpdateHandler,
                                               RefreshRejectedHandler refreshRejectedHandler,
                                               std::shared_ptr<net::Transport> transport = nullptr,
                                               std::optional<double> requestDeadline = std::nullopt) {
        return std::shared_ptr<JWTAuthPlugin>(new JWTAuthPlugin(verbose, std::move(jwtProvider), std::move(refreshProvider),
                                                                std::move(tokenUpdateHandler),
                                                                std::move(refreshRejectedHandler), std::move(transport),
                                                                requestDeadline));
    }

    foundation::URLRequest prepare(foundation::URLRequest request, const net::TargetType& target) override {
        auto token = jwtProvider_();
        if (!token) return request;
        auto* guarded = dynamic_cast<const TargetTypeJWT*>(&target);
        if (!guarded || !guarded->requiresAuthorization()) return request;
        request.addValue("Bearer " + *token, "Authorization");
        log("Add authorization token to header");
        return request;
    }

    net::Result process(net::Result result, const net::TargetType& target) override {
        auto* typed = dynamic_cast<const Target*>(&target);
        if (!typed || !typed->requiresAuthorization() || skipNext_.load()) return result;
        return handleUnauthorized(std::move(result), *typed);
    }

    net::Result handleUnauthorized(net::Result result, const Target& target) {
        auto* response = result.response();
        if (!response || response->statusCode != 401) return result;
        if (!target.requiresAuthorization() || skipNext_.load()) return result;

        log("JWT rejected (401)");
        skipNext_ = true;
        auto finish = [this](net::Result value) {
            skipNext_ = false;
            return value;
        };

        auto refreshToken = refreshProvider_();
        if (!refreshToken) return finish(std::move(result));
        auto refreshTarget = Target::refreshTarget(*refreshToken);
        auto* typedRefresh = dynamic_cast<const RefreshTarget*>(refreshTarget.get());
        if (!typedRefresh) return finish(std::move(result));

        // Refresh, waiting at most 15 s.
        auto outcome = std::make_shared<jwtauth::RefreshOutcome>();
        auto done = std::make_shared<foundation::DispatchSemaphore>(0);
        net::Provider<RefreshTarget> refreshProvider(nestedOptions());
        log("Requesting new token");
        auto self = this->shared_from_this();
        auto refreshing = refreshProvider.request(*typedRefresh, refreshQueue_, nullptr,
                                                  [self, outcome, done](const net::Result& refreshResult) {
                                                      self->refreshCompleted(refreshResult, *outcome);
                                                      done->signal();
                                                  });
        if (done->wait(foundation::DispatchTime::now() + jwtauth::waitLimit) == foundation::DispatchTimeoutResult::timedOut) {
            refreshing->cancel();
            log("Refresh request timed out");
            return finish(std::move(result));
        }

        jwtauth::RefreshOutcome::Kind kind;
        std::optional<net::Result> refreshResult;
        {
            std::lock_guard lock(outcome->mutex);
            kind = outcome->kind;
            refreshResult = outcome->result;
        }
        if (kind == jwtauth::RefreshOutcome::Kind::rejected) {
            refreshRejectedHandler_(*refreshResult);
            return finish(std::move(*refreshResult));
        }
        // Failed with an answer to hand on, or with none (new tokens that could not be kept): the first.
        if (kind != jwtauth::RefreshOutcome::Kind::tokensStored)
            return finish(refreshResult ? std::move(*refreshResult) : std::move(result));

        // New tokens are stored: the same request once more, again within 15 s.
        auto repeated = std::make_shared<std::optional<net::Result>>();
        auto repeatedMutex = std::make_shared<std::mutex>();
        auto answered = std::make_shared<foundation::DispatchSemaphore>(0);
        net::Provider<Target> provider(nestedOptions());
        log("Make initial request again");
        auto again = provider.request(target, refreshQueue_, nullptr,
                                      [self, repeated, repeatedMutex, answered](const net::Result& value) {
                                          self->log("Initial request sent");
                                          {
                                              std::lock_guard lock(*repeatedMutex);
                                              *repeated = value;
                                          }
                                          answered->signal();
                                      });
        if (answered->wait(foundation::DispatchTime::now() + jwtauth::waitLimit) == foundation::DispatchTimeoutResult::timedOut) {
            log("Initial request timed out");
            // The cancellation answers the callback with an error; the caller gets the first answer.
            again->cancel();
            return finish(std::move(result));
        }
        std::optional<net::Result> second;
        {
            std::lock_guard lock(*repeatedMutex);
            second = *repeated;
        }
        if (second) return finish(std::move(*second));
        return finish(std::move(result));
    }

    void log(const std::string& message) const { jwtauth::log(verbose_, message); }

    bool isHandling() const { return skipNext_.load(); }
    const std::shared_ptr<foundation::DispatchQueue>& refreshQueue() const { return refreshQueue_; }

private:
    JWTAuthPlugin(bool verbose, StringProvider jwtProvider, StringProvider refreshProvider,
                  TokenUpdateHandler tokenUpdateHandler, RefreshRejectedHandler refreshRejectedHandler,
                  std::shared_ptr<net::Transport> transport, std::optional<double> requestDeadline)
        : refreshQueue_(foundation::DispatchQueue::make("gen.halvren.app.vevizor.jwt-auth-plugin.refresh",
                                                        foundation::DispatchQueue::Attributes::concurrent,
                                                        foundation::QualityOfService::background)),
          verbose_(verbose),
          jwtProvider_(std::move(jwtProvider)),
          refreshProvider_(std::move(refreshProvider)),
          tokenUpdateHandler_(std::move(tokenUpdateHandler)),
          refreshRejectedHandler_(std::move(refreshRejectedHandler)),
          transport_(std::move(transport)),
          requestDeadline_(requestDeadline) {}

    net::ProviderOptions nestedOptions() {
        net::ProviderOptions options;
        options.transport = transport_;
        options.timeoutIntervalForResource = requestDeadline_;
        options.plugins = {this->shared_from_this()};
        return options;
    }

    // On the refresh queue.
    void refreshCompleted(const net::Result& refreshResult, jwtauth::RefreshOutcome& outcome) {
        using Kind = jwtauth::RefreshOutcome::Kind;
        auto record = [&outcome](Kind kind, std::optional<net::Result> value) {
            std::lock_guard lock(outcome.mutex);
            outcome.kind = kind;
            outcome.result = std::move(value);
        };
        auto* response = refreshResult.response();
        if (!response) return record(Kind::failed, refreshResult);
        auto status = response->statusCode;
        if (status == 401 || status == 402 || status == 403) {
            log("Refresh rejected (" + std::to_string(status) + ")");
            return record(Kind::rejected, refreshResult);
        }
        std::optional<Token> tokens;
        try {
            tokens = response->template map<Token>();
        } catch (const net::NetError&) {
            // Only the size: the body of a token answer may hold a live token.
            log("Can't parse tokens from a response of status " + std::to_string(status) + " with " +
                std::to_string(response->data.count()) + " bytes");
            return record(Kind::failed, net::Result(net::NetError::jsonMapping(std::make_shared<net::Response>(*response))));
        }
        try {
            tokenUpdateHandler_(*tokens);
        } catch (...) {
            // Not kept (the keychain refused them): nothing is repeated with them, the caller gets its
            // first answer.
            log("New tokens could not be stored");
            return record(Kind::failed, std::nullopt);
        }
        log("Tokens updated");
        record(Kind::tokensStored, std::nullopt);
    }

    std::shared_ptr<foundation::DispatchQueue> refreshQueue_;
    bool verbose_;
    StringProvider jwtProvider_;
    StringProvider refreshProvider_;
    TokenUpdateHandler tokenUpdateHandler_;
    RefreshRejectedHandler refreshRejectedHandler_;
    std::shared_ptr<net::Transport> transport_;
    std::optional<double> requestDeadline_;
    std::atomic<bool> skipNext_{false};
};

}  // namespace vevizor
