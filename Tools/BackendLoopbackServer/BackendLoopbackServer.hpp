#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/Support/LoopbackServer.hpp"

namespace loopback {

// The app's own backend as the app uses it, on 127.0.0.1: sign-up of the device's user ("v3/signup"),
// token refresh ("v3/refresh", and the old "v1/refresh"), Sign in with Apple ("v3/signin/apple"),
// its sign-out, which deletes the Apple account ("v3/signout/apple"), and the user update
// ("v3/user"). Tokens are what it issued: an access token (a JWT carrying the user's claims) and a
// refresh token per session; a refresh replaces both, a sign-out ends every session of the account.
// Calls that carry the bearer token need a current one; a refresh is judged by its refresh token,
// since the app refreshes with the access token that was just refused.
// Its record names what each request carried (which kind of token, whether it was the right one),
// never a token. Its accounts and sessions may be kept in a file (`keepStateIn`), so a backend
// started again knows the users it made; the file holds the tokens' digests, never a token.
class BackendLoopbackServer {
public:
    enum class Route { any, signup, refresh, signin, signout, user };
    static std::optional<Route> routeNamed(const std::string& name);

    explicit BackendLoopbackServer(std::size_t maxRequests = 2000);

    void start() { server_.start(); }
    void stop() { server_.stop(); }
    int port() const { return server_.port(); }
    std::string url(const std::string& path) const { return server_.url(path); }

    // Reads the accounts and sessions a run before kept in `file` (none when it is missing) and from
    // then on writes them there, whole, after every change; a change that cannot be written is
    // refused with 500 and undone. Throws StateError when the file cannot be read as such a state.
    // Call before start().
    void keepStateIn(std::filesystem::path file);
    struct StateError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // The next `times` requests of `route` answer `status` and change nothing.
    void refuse(Route route, int status, std::size_t times);
    // Called after every request, on the server's thread.
    void onChange(std::function<void()> handler);

    std::size_t requestCount() const;
    // {"requests": [{"method", "path", "status", what it carried...}], "accounts": {"device", "apple",
    // "deleted"}}.
    nlohmann::json record() const;

private:
    struct Account {
        std::string id;
        std::string appleSubject;  // empty for a device's user
        std::string email;
        std::string createdAt;
        bool deleted = false;
        bool operator==(const Account&) const = default;
    };
    // A token is current until a refresh replaces it ("rotated") or its account is deleted ("revoked").
    struct Token {
        std::size_t account;
        std::string state = "current";
        std::string partner;  // the other token of the pair
        bool operator==(const Token&) const = default;
    };
    // What the backend knows, what its state file holds: tokens are known by their digests.
    struct State {
        std::vector<Account> accounts;
        std::map<std::string, std::size_t> deviceUsers;  // sign-up uuid to account
        std::map<std::string, Token> access, refresh;
        bool operator==(const State&) const = default;
        // Rotated tokens are left out: a backend started again reads them as unknown (401 either way).
        nlohmann::json toJSON() const;
        static State fromJSON(const nlohmann::json& json);
    };
    struct Refusal {
        Route route;
        int status;
        std::size_t times;
    };
    using Handler = std::function<int(const httplib::Request&, const nlohmann::json&, nlohmann::json& entry,
                                      nlohmann::json& answer)>;

    void route(const std::string& method, const std::string& path, Route kind, Handler handler);
    // Counts and records the request, serves a refusal, reads the body, then `handler` under the lock.
    void serve(Route kind, const httplib::Request& request, httplib::Response& response, const Handler& handler);

    int signUp(const nlohmann::json& body, nlohmann::json& entry, nlohmann::json& answer);
    int refresh(const nlohmann::json& body, nlohmann::json& entry, nlohmann::json& answer);
    int signIn(const nlohmann::json& body, nlohmann::json& entry, nlohmann::json& answer);
    int signOut(const httplib::Request& request, const nlohmann::json& body, nlohmann::json& entry,
                nlohmann::json& answer);
    int updateUser(const nlohmann::json& body, nlohmann::json& entry, nlohmann::json& answer);

    // "none", "current", "rotated", "revoked" or "unknown".
    static std::string stateOf(const std::map<std::string, Token>& tokens, const std::optional<std::string>& token);
    // The key a token is known by.
    static std::string digest(const std::string& token);
    // Writes the state to the state file, when there is one; false when it cannot.
    bool keep() const;
    static std::optional<std::string> bearerOf(const httplib::Request& request);
    // The claims of an identity token, when it is a JWT whose claims name the user ("sub").
    static std::optional<nlohmann::json> identityClaims(const std::string& identityToken);
    // A new pair for `account`, written into `answer` as {"token", "refresh"}.
    void issue(std::size_t account, nlohmann::json& answer);
    std::optional<std::size_t> appleAccount(const std::string& subject) const;

    nimbora::testing::LoopbackServer server_;
    const std::size_t maxRequests_;
    mutable std::mutex mutex_;
    State state_;
    std::optional<std::filesystem::path> stateFile_;
    std::vector<Refusal> refusals_;
    nlohmann::json requests_ = nlohmann::json::array();
    std::size_t requestCount_ = 0;
    std::function<void()> onChange_;
};

}  // namespace loopback
