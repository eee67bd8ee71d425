/*
 * Answers sign-up, token refresh, Apple sign-in, sign-out and user updates over HTTP from accounts
 * and tokens held in memory. The constructor binds each path to a handler, and every bound request
 * passes through serve, which holds the mutex while it counts the request, applies planned
 * refusals, checks the bearer token, runs the handler and records the outcome. Handlers change
 * state_ directly; serve undoes the change if keep cannot write it to the state file. Tokens are
 * held by their digests. keepStateIn replaces the whole state, so it belongs before the first
 * request.
 */
#include "Tools/BackendLoopbackServer/BackendLoopbackServer.hpp"

#include <sodium.h>

#include <cstring>
#include <iostream>
#include <ctime>
#include <random>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace loopback {

namespace {

using JSON = nlohmann::json;

// A character's place is its six-bit value, so the encoder and the decoder share this one table.
const char base64URLAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Turns three bytes into four characters and adds no padding: one byte left over gives two
// characters, two give three. The single byte 77 has the top six bits 19 and the rest, filled with
// zeros, 16, which makes "TQ".
std::string base64URLEncode(const std::string& bytes) {
    std::string text;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for text shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        auto n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) text += base64URLAlphabet[(n >> shift) & 63];
    }
    if (i + 1 == bytes.size()) {
        auto n = static_cast<unsigned char>(bytes[i]) << 16;
        for (int shift : {18, 12}) text += base64URLAlphabet[(n >> shift) & 63];
    } else if (i + 2 == bytes.size()) {
        auto n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        for (int shift : {18, 12, 6}) text += base64URLAlphabet[(n >> shift) & 63];
    }
    return text;
}

// The reverse of base64URLEncode. Any character outside the alphabet, padding included, gives no
// result; empty text gives empty bytes.
std::optional<std::string> base64URLDecode(const std::string& text) {
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        // strchr also finds the terminating zero of the table, so a zero character has to be
        // turned away first.
        const char* found = c ? std::strchr(base64URLAlphabet, c) : nullptr;
        if (!found) return std::nullopt;
        // Old bits shift out at the top without harm: the value is unsigned, and at most 12 of its
        // low bits are still wanted.
        value = (value << 6) | static_cast<unsigned>(found - base64URLAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    // Bits that do not fill a byte are dropped: "TQ" carries 12 bits, which are the byte 77 and
    // four spare ones.
    return bytes;
}

// The argument counts bytes, not digits: randomHex(16) returns 32 characters.
std::string randomHex(std::size_t bytes) {
    static std::random_device source;
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes; ++i) {
        auto byte = source() & 0xFF;
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// The moment in the backend's own form: "2025-06-01T10:00:00.000+0000".
std::string backendNow() {
    // Works in whole seconds of UTC; the milliseconds and the zone are fixed text in the format.
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000+0000", &parts);
    return text;
}

// Looks for the key first, because reading a missing key of a const JSON object with [] is
// undefined.
bool isText(const JSON& body, const char* key) { return body.contains(key) && body[key].is_string(); }

// Replaces the whole answer, dropping what a handler put there, and hands the status back so that
// a caller can refuse in one return.
int refused(JSON& answer, int status, const std::string& message) {
    answer = {{"message", message}};
    return status;
}

}  // namespace

std::optional<BackendLoopbackServer::Route> BackendLoopbackServer::routeNamed(const std::string& name) {
    const std::map<std::string, Route> names{{"any", Route::any},         {"signup", Route::signup},
                                             {"refresh", Route::refresh}, {"signin", Route::signin},
                                             {"signout", Route::signout}, {"user", Route::user}};
    auto found = names.find(name);
    return found == names.end() ? std::nullopt : std::optional(found->second);
}

// The handlers capture this, so the server object must stay at its address while it can be called.
BackendLoopbackServer::BackendLoopbackServer(std::size_t maxRequests) : maxRequests_(maxRequests) {
    route("POST", "/v3/signup", Route::signup,
          [this](const httplib::Request&, const JSON& body, JSON& entry, JSON& answer) { return signUp(body, entry, answer); });
    // Both versions of the path share one handler; the difference in their headers is settled in
    // bearerOf.
    for (const char* path : {"/v3/refresh", "/v1/refresh"})
        route("POST", path, Route::refresh, [this](const httplib::Request&, const JSON& body, JSON& entry, JSON& answer) {
            return refresh(body, entry, answer);
        });
    route("POST", "/v3/signin/apple", Route::signin,
          [this](const httplib::Request&, const JSON& body, JSON& entry, JSON& answer) { return signIn(body, entry, answer); });
    // The one handler that needs the request itself, to compare the bearer token's account with
    // those of the other tokens.
    route("POST", "/v3/signout/apple", Route::signout,
          [this](const httplib::Request& request, const JSON& body, JSON& entry, JSON& answer) {
              return signOut(request, body, entry, answer);
          });
    route("PUT", "/v3/user", Route::user,
          [this](const httplib::Request&, const JSON& body, JSON& entry, JSON& answer) { return updateUser(body, entry, answer); });
}

// Plans a refusal for the next requests of a route, any of them for Route::any. serve counts times
// down; an entry at 0 stays in the list and is passed over.
void BackendLoopbackServer::refuse(Route route, int status, std::size_t times) {
    std::lock_guard lock(mutex_);
    refusals_.push_back({route, status, times});
}

void BackendLoopbackServer::onChange(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    onChange_ = std::move(handler);
}

std::size_t BackendLoopbackServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requestCount_;
}

// A deleted account counts only as deleted, whatever it was before, so the three numbers add up to
// the number of accounts.
JSON BackendLoopbackServer::record() const {
    std::lock_guard lock(mutex_);
    int device = 0, apple = 0, deleted = 0;
    for (const auto& account : state_.accounts) {
        if (account.deleted) ++deleted;
        else if (account.appleSubject.empty()) ++device;
        else ++apple;
    }
    return {{"requests", requests_}, {"accounts", {{"device", device}, {"apple", apple}, {"deleted", deleted}}}};
}

// Any method other than "PUT" is bound as POST.
void BackendLoopbackServer::route(const std::string& method, const std::string& path, Route kind, Handler handler) {
    auto serveIt = [this, kind, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        serve(kind, request, response, handler);
    };
    if (method == "PUT") server_.routes().Put(path, serveIt);
    else server_.routes().Post(path, serveIt);
}

void BackendLoopbackServer::serve(Route kind, const httplib::Request& request, httplib::Response& response,
                                  const Handler& handler) {
    // Copied under the lock but called after its release, so that the handler can call record() or
    // requestCount(), which take the same mutex.
    std::function<void()> changed;
    {
        // Held for the whole request, so requests are handled one after another and handlers need
        // no locking of their own.
        std::lock_guard lock(mutex_);
        ++requestCount_;
        // The bearer's state is taken before the handler runs: a sign-out is recorded with the
        // "current" it arrived with, not the "revoked" it leaves behind. The path loses its
        // leading slash.
        JSON entry{{"method", request.method}, {"path", request.path.substr(1)}, {"bearer", stateOf(state_.access, bearerOf(request))}};
        JSON answer = JSON::object();
        int status = 0;
        // The count already includes this request, so with a limit of 3 the fourth is the first to
        // get 429.
        if (requestCount_ > maxRequests_) status = refused(answer, 429, "Too many requests");
        for (auto& refusal : refusals_) {
            // A status that is already set skips the rest, so one request uses up at most one
            // refusal and a 429 uses none. The earliest matching entry with turns left wins.
            if (status || refusal.times == 0 || (refusal.route != Route::any && refusal.route != kind)) continue;
            --refusal.times;
            entry["refused"] = true;
            status = refused(answer, refusal.status, "The service is not available");
        }
        // Sign-up has no token yet, and a refresh is judged by its refresh token.
        const bool needsBearer = kind == Route::signin || kind == Route::signout || kind == Route::user;
        // Every other state, whether "none", "unknown", "rotated" or "revoked", gets the same 401;
        // the record tells them apart.
        if (!status && needsBearer && entry["bearer"] != "current") status = refused(answer, 401, "Unauthorized");
        if (!status) {
            // With exceptions turned off, broken JSON becomes a discarded value. That is no
            // object, so it ends in the 400 below.
            auto body = JSON::parse(request.body, nullptr, false);
            // Serves both to see whether the handler changed anything and to go back to. A request
            // that changes nothing does not write the file.
            const State before = state_;
            status = body.is_object() ? handler(request, body, entry, answer)
                                      : refused(answer, 400, "The body is not a JSON object");
            // A change the state file does not hold did not happen: a backend started again would not know it.
            if (state_ != before && !keep()) {
                state_ = before;
                entry["kept"] = false;
                // Replaces the handler's answer, so tokens that were just rolled back never reach
                // the client.
                status = refused(answer, 500, "The change could not be kept");
            }
        }
        entry["status"] = status;
        requests_.push_back(std::move(entry));
        changed = onChange_;
        response.status = status;
        response.set_content(answer.dump(), "application/json");
    }
    if (changed) changed();
}

// Finds or creates the account of a device by its uuid and issues tokens for it. The other fields
// must be present with the right type but are not kept. A known uuid gets a new pair for its old
// account.
int BackendLoopbackServer::signUp(const JSON& body, JSON& entry, JSON& answer) {
    const bool complete = isText(body, "uuid") && !body["uuid"].get<std::string>().empty() && isText(body, "os") &&
                          body.contains("timeZone") && body["timeZone"].is_number_integer() && isText(body, "IDFA") &&
                          isText(body, "appsFlyerId") && isText(body, "app");
    if (!complete) return refused(answer, 400, "uuid, os, timeZone (a number), IDFA, appsFlyerId and app are required");
    auto uuid = body["uuid"].get<std::string>();
    auto& accounts = state_.accounts;
    auto known = state_.deviceUsers.find(uuid);
    entry["user"] = known == state_.deviceUsers.end() ? "new" : "known";
    if (known == state_.deviceUsers.end()) {
        // The id comes from the position, "user-1" for the first. Accounts are marked deleted and
        // never taken out, so ids do not repeat and stored indexes stay right.
        accounts.push_back({"user-" + std::to_string(accounts.size() + 1), "", "", backendNow()});
        known = state_.deviceUsers.emplace(uuid, accounts.size() - 1).first;
    }
    issue(known->second, answer);
    return 200;
}

// Trades a current refresh token for a new pair and retires the old one, so each refresh token
// works once.
int BackendLoopbackServer::refresh(const JSON& body, JSON& entry, JSON& answer) {
    if (!isText(body, "refresh")) return refused(answer, 400, "refresh is required");
    auto token = body["refresh"].get<std::string>();
    auto state = stateOf(state_.refresh, token);
    entry["refreshToken"] = state;
    // The user of a deleted account is gone: the app signs the device up anew.
    if (state == "revoked") return refused(answer, 403, "The user no longer exists");
    if (state != "current") return refused(answer, 401, "The refresh token is not valid");
    // The reference stays good while issue adds entries, because inserting into a std::map does
    // not move the others.
    auto& old = state_.refresh.at(digest(token));
    old.state = "rotated";
    // The partner is the digest of the access token issued in the same pair. Both halves are
    // retired together, so a pair is written to the state file whole or not at all.
    state_.access.at(old.partner).state = "rotated";
    issue(old.account, answer);
    return 200;
}

// Finds the account by the identity token's subject, or creates it. The email is taken only at
// creation, and later sign-ins do not update it. After a deletion the same subject gets a new
// account, since appleAccount passes over deleted ones.
int BackendLoopbackServer::signIn(const JSON& body, JSON& entry, JSON& answer) {
    auto claims = isText(body, "token") ? identityClaims(body["token"].get<std::string>()) : std::nullopt;
    entry["identityToken"] = claims ? "valid" : "invalid";
    if (!claims) return refused(answer, 401, "The identity token is not valid");
    auto subject = (*claims)["sub"].get<std::string>();
    auto account = appleAccount(subject);
    entry["appleAccount"] = account ? "known" : "new";
    if (!account) {
        // A missing email, or one that is not text, becomes empty and does not stop the sign-in.
        auto email = isText(*claims, "email") ? (*claims)["email"].get<std::string>() : "";
        auto& accounts = state_.accounts;
        accounts.push_back({"user-" + std::to_string(accounts.size() + 1), subject, email, backendNow()});
        account = accounts.size() - 1;
    }
    issue(*account, answer);
    return 200;
}

// Deletes the Apple account and revokes its tokens. The findings go into the record before any
// refusal is returned, so a refused request still shows the state of every token.
int BackendLoopbackServer::signOut(const httplib::Request& request, const JSON& body, JSON& entry, JSON& answer) {
    auto claims = isText(body, "token") ? identityClaims(body["token"].get<std::string>()) : std::nullopt;
    std::optional<std::size_t> account;
    if (claims) account = appleAccount((*claims)["sub"].get<std::string>());
    // "unknown" means that the token could be read but no live account has its subject.
    entry["identityToken"] = !claims ? "invalid" : account ? "signed in" : "unknown";
    std::optional<std::string> refreshToken;
    if (isText(body, "refresh_token")) refreshToken = body["refresh_token"].get<std::string>();
    auto refreshState = stateOf(state_.refresh, refreshToken);
    entry["refreshToken"] = refreshState;
    // The three tokens name one Apple account: the bearer's session, the refresh token's, the identity's.
    const bool oneAccount = account && refreshState == "current" &&
                            state_.refresh.at(digest(*refreshToken)).account == *account &&
                            state_.access.at(digest(*bearerOf(request))).account == *account;
    // The lookups above rest on the tests before them: the refresh token is known once its state
    // is "current", and serve lets a sign-out through only with a current bearer, so at() finds
    // both digests.
    entry["oneAccount"] = oneAccount;
    if (!account) return refused(answer, 400, "The identity token names no account");
    if (refreshState != "current") return refused(answer, 401, "The refresh token is not valid");
    if (!oneAccount) return refused(answer, 403, "The tokens belong to different accounts");
    // Marked and not erased, because tokens and devices point to accounts by index.
    state_.accounts[*account].deleted = true;
    // Covers rotated tokens as well, so any refresh token still held for this account now gets the
    // 403 that tells the app its user is gone, not a 401.
    for (auto* tokens : {&state_.access, &state_.refresh})
        for (auto& [token, held] : *tokens)
            if (held.account == *account) held.state = "revoked";
    entry["deleted"] = true;
    return 200;
}

// Only the record is filled in; state_ is left alone, so the update causes no write to the state
// file. A body with a pushToken counts as that kind even if the other fields are there too.
int BackendLoopbackServer::updateUser(const JSON& body, JSON& entry, JSON& answer) {
    if (isText(body, "pushToken")) {
        entry["update"] = "pushToken";
        entry["pushToken"] = body["pushToken"];  // not a secret: the record shows which device it names
    }
    else if (isText(body, "fbp") && isText(body, "fbc") && isText(body, "ua")) entry["update"] = "capi";
    else return refused(answer, 400, "pushToken, or fbp, fbc and ua, are required");
    return 200;
}

// Says "none" for no token, "unknown" for one that is not held, and otherwise the stored
// "current", "rotated" or "revoked".
std::string BackendLoopbackServer::stateOf(const std::map<std::string, Token>& tokens, const std::optional<std::string>& token) {
    if (!token) return "none";
    auto found = tokens.find(digest(*token));
    return found == tokens.end() ? "unknown" : found->second.state;
}

// The SHA-256 of the token in hex, which is the key of both token maps. The same token always
// gives the same 64 characters, so lookup needs no plain copy.
std::string BackendLoopbackServer::digest(const std::string& token) {
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    // sodium_bin2hex also writes a terminating zero, so the buffer has 65 characters for 64
    // digits, and the last is removed afterwards.
    std::string text(sizeof hash * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), hash, sizeof hash);
    text.pop_back();
    return text;
}

std::optional<std::string> BackendLoopbackServer::bearerOf(const httplib::Request& request) {
    // A missing header reads as empty text and falls through to the next form, as does a scheme
    // other than "Bearer ".
    auto header = request.get_header_value("Authorization");
    if (header.rfind("Bearer ", 0) == 0) return header.substr(7);
    // The old refresh names its header after the scheme.
    if (request.has_header("Bearer")) return request.get_header_value("Bearer");
    return std::nullopt;
}

// Returns the claims when the text has exactly two dots, its middle part decodes to a JSON object
// and that object has a non-empty "sub"; otherwise nothing.
std::optional<JSON> BackendLoopbackServer::identityClaims(const std::string& identityToken) {
    auto first = identityToken.find('.');
    // Passes npos on when there is no first dot, so one test below covers both. In "a.b.c" the
    // dots are at 1 and 3, and the payload is the one character from 2.
    auto second = first == std::string::npos ? first : identityToken.find('.', first + 1);
    if (second == std::string::npos || identityToken.find('.', second + 1) != std::string::npos) return std::nullopt;
    auto payload = base64URLDecode(identityToken.substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    auto claims = JSON::parse(*payload, nullptr, false);
    // An empty subject must not get through: device accounts hold an empty appleSubject, and
    // appleAccount would take one of them for the match.
    if (!claims.is_object() || !isText(claims, "sub") || claims["sub"].get<std::string>().empty()) return std::nullopt;
    return claims;
}

// Searches in order and passes over deleted accounts, so a subject that signed in again is found
// under its newer account.
std::optional<std::size_t> BackendLoopbackServer::appleAccount(const std::string& subject) const {
    const auto& accounts = state_.accounts;
    for (std::size_t i = 0; i < accounts.size(); ++i)
        if (!accounts[i].deleted && accounts[i].appleSubject == subject) return i;
    return std::nullopt;
}

// Creates a pair of tokens for the account, stores their digests and puts the plain tokens in the
// answer, their only way out. Earlier pairs are left as they are; refresh retires the old one
// itself before it calls this.
void BackendLoopbackServer::issue(std::size_t account, JSON& answer) {
    const auto& user = state_.accounts[account];
    // The random jti keeps two tokens of one account apart when they are issued in the same
    // second; equal tokens would share one digest and overwrite each other's entry.
    JSON claims{{"internalId", user.id},      {"email", user.email},           {"fullName", ""},
                {"created_at", user.createdAt}, {"iat", std::time(nullptr)}, {"jti", randomHex(16)}};
    // Three parts joined by dots, as in a JWT, with the signature left empty, hence the dot at the
    // end.
    auto access = base64URLEncode(R"({"alg":"none","typ":"JWT"})") + "." + base64URLEncode(claims.dump()) + ".";
    auto refresh = "brt-" + randomHex(24);
    // Each half stores the other's digest, which is how refresh gets from a refresh token to the
    // access token it must retire.
    state_.access[digest(access)] = {account, "current", digest(refresh)};
    state_.refresh[digest(refresh)] = {account, "current", digest(access)};
    answer = {{"token", access}, {"refresh", refresh}};
}

// Accounts are written in order because devices and tokens name them by their position in this
// array.
JSON BackendLoopbackServer::State::toJSON() const {
    JSON json{{"accounts", JSON::array()}, {"deviceUsers", JSON::object()}, {"access", JSON::object()}, {"refresh", JSON::object()}};
    for (const auto& account : accounts)
        json["accounts"].push_back({{"id", account.id},
                                    {"appleSubject", account.appleSubject},
                                    {"email", account.email},
                                    {"createdAt", account.createdAt},
                                    {"deleted", account.deleted}});
    for (const auto& [uuid, account] : deviceUsers) json["deviceUsers"][uuid] = account;
    // Rotated tokens are left out. After a restart they read as "unknown", which is refused with
    // the same 401, and the file does not grow with each refresh.
    for (const auto& [key, tokens] : {std::pair{"access", &access}, std::pair{"refresh", &refresh}})
        for (const auto& [token, held] : *tokens)
            if (held.state != "rotated") json[key][token] = {{"account", held.account}, {"state", held.state}, {"partner", held.partner}};
    return json;
}

// Builds a whole state or throws StateError; missing keys and wrong types end there too, through
// the JSON exceptions. The accounts must be read first, as every index is checked against them.
BackendLoopbackServer::State BackendLoopbackServer::State::fromJSON(const JSON& json) {
    State state;
    try {
        for (const auto& account : json.at("accounts"))
            state.accounts.push_back({account.at("id").get<std::string>(), account.at("appleSubject").get<std::string>(),
                                      account.at("email").get<std::string>(), account.at("createdAt").get<std::string>(),
                                      account.at("deleted").get<bool>()});
        // With three accounts, index 3 is refused. A negative number turns into a huge unsigned
        // one and fails the same test.
        auto accountAt = [&](const JSON& index) {
            auto n = index.get<std::size_t>();
            if (n >= state.accounts.size()) throw StateError("a session or device names account " + std::to_string(n) + ", which it lacks");
            return n;
        };
        for (const auto& [uuid, account] : json.at("deviceUsers").items()) state.deviceUsers[uuid] = accountAt(account);
        for (const auto& [key, tokens] : {std::pair{"access", &state.access}, std::pair{"refresh", &state.refresh}})
            for (const auto& [token, held] : json.at(key).items()) {
                auto kind = held.at("state").get<std::string>();
                // "rotated" is refused as well, since toJSON never writes it.
                if (kind != "current" && kind != "revoked") throw StateError("a token is \"" + kind + "\"");
                (*tokens)[token] = {accountAt(held.at("account")), kind, held.at("partner").get<std::string>()};
            }
    } catch (const nlohmann::json::exception& error) {
        throw StateError(error.what());
    }
    return state;
}

// Loads the state from the file and uses that file from then on. A missing file means an empty
// start, and it is first written when a request changes something. Any failure throws before the
// server's own state is touched.
void BackendLoopbackServer::keepStateIn(std::filesystem::path file) {
    State read;
    try {
        auto bytes = foundation::fileio::readRegularFile(file, foundation::readbounds::serviceState);
        auto json = JSON::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (!json.is_object()) throw StateError("it is no JSON object");
        read = State::fromJSON(json);
    } catch (const foundation::FileError& error) {
        // Only a file that is not there is accepted; one that exists but cannot be read must stop
        // the start, or the next change would overwrite it.
        if (error.fileCode() != foundation::FileError::fileReadNoSuchFile)
            throw StateError(file.string() + " cannot be read: " + error.what());
    } catch (const StateError& error) {
        throw StateError(file.string() + " holds no backend state: " + error.what());
    }
    // Reading and checking are done without the lock, which is needed only for the exchange.
    std::lock_guard lock(mutex_);
    state_ = std::move(read);
    stateFile_ = std::move(file);
}

// Writes the whole state to the file and returns whether the change may stand. Without a state
// file it always may. serve calls this with the mutex held, so it must not lock again.
bool BackendLoopbackServer::keep() const {
    if (!stateFile_) return true;
    const auto text = state_.toJSON().dump(1) + "\n";
    // Past what a start reads back, it would not be read again.
    if (text.size() > foundation::readbounds::serviceState) return false;
    try {
        // The mode 0600 lets only the file's owner read and write it.
        foundation::fileio::writeFileAtomically(
            *stateFile_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0600);
        return true;
    } catch (const foundation::FileError& error) {
        // The reason goes to the error output, because the client learns only that the change
        // could not be kept.
        std::cerr << "backend-loopback-server: the state cannot be kept: " << error.what() << "\n";
        return false;
    }
}

}  // namespace loopback
