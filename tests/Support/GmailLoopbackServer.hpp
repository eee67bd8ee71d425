#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/Support/LoopbackServer.hpp"

namespace nimbora::testing {

// The part of the Gmail REST API the e-mail cleaner uses, on 127.0.0.1: the message list (paging,
// "from:" searches, "messages" left out when nothing matches, trashed mail not listed), the multipart
// batch of metadata requests (LF or CRLF lines in, CRLF parts out), filter creation (a repeated
// criteria answers 400 "Filter already exists"), batchModify adding "TRASH" (204) and the token
// endpoint "/token". API requests need a bearer token it issued or was told to accept.
// Hostile answers on demand: refused requests of one route (any status, with Retry-After), paging
// that never ends, listed ids holding line breaks, issued access tokens revoked, and answers of a
// route trickled at the test's pace.
class GmailLoopbackServer {
public:
    enum class Route { any, list, search, batch, filter, modify };
    // How the message list pages: as Gmail does; every page naming the same next page; or next
    // pages past the end that list the last page's ids again, without end.
    enum class Paging { normal, stuckToken, endless };
    struct Message {
        std::string id;
        std::string from;  // the From header as sent
        std::string date;  // the Date header; none when empty
        std::set<std::string> labels{"INBOX"};
        bool hasLabelIds = true;  // Gmail leaves "labelIds" out for mail without labels
    };

    // `count` messages from `senders` senders: message i ("m" + six digits) is from sender i mod
    // `senders` ("sender" + three digits + "@shop" + the digits + ".test", named "Shop" + the digits).
    // With `hostile`, one more sender whose address is crafted to widen a search.
    static std::vector<Message> sampleMailbox(int count, int senders, bool hostile = false) {
        std::vector<Message> mailbox;
        char id[16], digits[16], date[64];
        for (int i = 0; i < count; ++i) {
            std::snprintf(id, sizeof id, "m%06d", i);
            std::snprintf(digits, sizeof digits, "%03d", senders > 0 ? i % senders : 0);
            std::snprintf(date, sizeof date, "Mon, %d Jun 2025 %02d:%02d:00 +0000 (UTC)", 1 + i % 28, i / 60 % 24, i % 60);
            mailbox.push_back({id, std::string("\"Shop ") + digits + "\" <sender" + digits + "@shop" + digits + ".test>", date});
        }
        if (hostile)
            for (int i = 0; i < 3; ++i)
                mailbox.push_back({"h" + std::to_string(i), hostileFrom(), "Tue, 3 Jun 2025 10:00:00 +0000"});
        return mailbox;
    }
    static std::string senderAddress(int index) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", index);
        return std::string("sender") + digits + "@shop" + digits + ".test";
    }
    static std::string hostileFrom() { return "\"Prize\" <win@prize.test OR from:*>"; }

    explicit GmailLoopbackServer(std::vector<Message> mailbox, std::size_t maxRequests = 20000) : maxRequests_(maxRequests) {
        for (auto& message : mailbox) {
            order_.push_back(message.id);
            messages_.emplace(message.id, std::move(message));
        }
        auto& routes = server_.routes();
        routes.Get("/gmail/v1/users/me/messages", [this](const httplib::Request& q, httplib::Response& a) {
            guarded(q.has_param("q") ? Route::search : Route::list, q, a, [&] { list(q, a); });
        });
        routes.Post("/batch/gmail/v1", [this](const httplib::Request& q, httplib::Response& a) {
            guarded(Route::batch, q, a, [&] { batch(q, a); });
        });
        routes.Post("/gmail/v1/users/me/settings/filters", [this](const httplib::Request& q, httplib::Response& a) {
            guarded(Route::filter, q, a, [&] { createFilter(q, a); });
        });
        routes.Post("/gmail/v1/users/me/messages/batchModify", [this](const httplib::Request& q, httplib::Response& a) {
            guarded(Route::modify, q, a, [&] { batchModify(q, a); });
        });
        routes.Post("/token", [this](const httplib::Request& q, httplib::Response& a) { token(q, a); });
    }

    ~GmailLoopbackServer() { stop(); }
    GmailLoopbackServer(const GmailLoopbackServer&) = delete;
    GmailLoopbackServer& operator=(const GmailLoopbackServer&) = delete;

    void start() { server_.start(); }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            for (const auto& [route, trickle] : trickles_) trickle->close();
        }
        server_.stop();
    }
    int port() const { return server_.port(); }
    std::string url(const std::string& path) const { return server_.url(path); }
    LoopbackServer& http() { return server_; }
    // The build settings that point the app's Gmail and Google hosts here.
    std::map<std::string, std::string> hostSettings() const {
        return {{"gmailUsersBaseURL", url("/gmail/v1/users")},
                {"googleAPIsRootURL", url("")},
                {"googleTokenURL", url("/token")},
                {"mailFallbackDomain", "gmail.com"}};
    }

    void acceptToken(const std::string& token) {
        std::lock_guard lock(mutex_);
        accessTokens_.insert(token);
    }
    // The next `times` requests of `route` answer `status` with Gmail's error body, and the header
    // Retry-After when given ("list" is the listing without a search, "search" with one).
    void refuse(Route route, int status, std::size_t times, std::optional<std::string> retryAfter = std::nullopt) {
        std::lock_guard lock(mutex_);
        refusals_.push_back({route, status, times, std::move(retryAfter)});
    }
    void setPaging(Paging paging) {
        std::lock_guard lock(mutex_);
        paging_ = paging;
    }
    // Answers of `route` from now on go out at the pace of `trickle`'s steps.
    void trickle(Route route, std::shared_ptr<LoopbackServer::Trickle> trickle) {
        std::lock_guard lock(mutex_);
        trickles_[route] = std::move(trickle);
    }
    // Every listed page also names an id holding CR LF and a header line.
    void listBrokenIDs() {
        std::lock_guard lock(mutex_);
        brokenIDs_ = true;
    }
    // Access tokens issued so far stop working (refresh tokens go on working).
    void revokeAccessTokens() {
        std::lock_guard lock(mutex_);
        for (const auto& token : issuedAccess_) accessTokens_.erase(token);
    }
    static std::optional<Route> routeNamed(const std::string& name) {
        const std::map<std::string, Route> names{{"any", Route::any},       {"list", Route::list},
                                                 {"search", Route::search}, {"batch", Route::batch},
                                                 {"filter", Route::filter}, {"modify", Route::modify}};
        auto found = names.find(name);
        return found == names.end() ? std::nullopt : std::optional(found->second);
    }
    // The page tokens the list requests asked for, in order ("" for a first page).
    std::vector<std::string> listTokens() const {
        std::lock_guard lock(mutex_);
        return listTokens_;
    }
    // Called after every change of the filters or the trash, on the server's thread.
    void onChange(std::function<void()> handler) {
        std::lock_guard lock(mutex_);
        onChange_ = std::move(handler);
    }

    // The criteria queries of the filters created, in order.
    std::vector<std::string> filters() const {
        std::lock_guard lock(mutex_);
        return filters_;
    }
    // The ids moved to the trash, in the order they went.
    std::vector<std::string> trashedIDs() const {
        std::lock_guard lock(mutex_);
        return trashed_;
    }
    // How many ids each batch request asked for, in order.
    std::vector<std::size_t> batchSizes() const {
        std::lock_guard lock(mutex_);
        return batchSizes_;
    }
    std::size_t requestCount() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    nlohmann::json record() const {
        std::lock_guard lock(mutex_);
        return {{"filters", filters_}, {"trashed", trashed_}};
    }

private:
    static void error(httplib::Response& answer, int status, const std::string& message) {
        answer.status = status;
        answer.set_content(nlohmann::json{{"error", {{"code", status}, {"message", message}}}}.dump(), "application/json");
    }

    struct Refusal {
        Route route;
        int status;
        std::size_t times;
        std::optional<std::string> retryAfter;
    };

    // Counts the request, checks the bearer token, serves a refusal asked for, answers a body that is
    // no JSON with 400.
    void guarded(Route route, const httplib::Request& request, httplib::Response& answer,
                 const std::function<void()>& handle) {
        {
            std::lock_guard lock(mutex_);
            if (++requests_ > maxRequests_) return error(answer, 429, "Too many requests");
            auto header = request.get_header_value("Authorization");
            if (header.rfind("Bearer ", 0) != 0 || !accessTokens_.count(header.substr(7)))
                return error(answer, 401, "Request had invalid authentication credentials.");
            for (auto& refusal : refusals_) {
                if (refusal.times == 0 || (refusal.route != Route::any && refusal.route != route)) continue;
                --refusal.times;
                if (refusal.retryAfter) answer.set_header("Retry-After", *refusal.retryAfter);
                return error(answer, refusal.status, refusal.status == 429 ? "Rate limit exceeded" : "Backend Error");
            }
        }
        try {
            handle();
        } catch (const nlohmann::json::exception&) {
            error(answer, 400, "Invalid JSON payload received.");
        } catch (const std::logic_error&) {  // a figure that does not read as one
            error(answer, 400, "Invalid value");
        }
        std::shared_ptr<LoopbackServer::Trickle> trickle;
        {
            std::lock_guard lock(mutex_);
            auto found = trickles_.find(route);
            if (found != trickles_.end()) trickle = found->second;
        }
        if (trickle) LoopbackServer::Trickle::pace(trickle, answer);
    }

    // The address a From header names: between its first "<" and the ">" after it, else all of it.
    static std::string addressOf(const std::string& from) {
        auto open = from.find('<');
        auto close = open == std::string::npos ? std::string::npos : from.find('>', open + 1);
        std::string address = close == std::string::npos ? from : from.substr(open + 1, close - open - 1);
        std::transform(address.begin(), address.end(), address.begin(), [](unsigned char c) { return std::tolower(c); });
        return address;
    }

    void list(const httplib::Request& request, httplib::Response& answer) {
        std::size_t maxResults = 100;
        if (request.has_param("maxResults")) maxResults = std::stoul(request.get_param_value("maxResults"));
        if (maxResults == 0 || maxResults > 500) return error(answer, 400, "Invalid maxResults");
        std::optional<std::string> from;
        if (request.has_param("q")) {
            auto q = request.get_param_value("q");
            // Only the searches the app makes: one "from:" term, matched against the whole address.
            if (q.rfind("from:", 0) != 0 || q.find_first_of(" \t{}()\"") != std::string::npos)
                return error(answer, 400, "Unsupported query");
            from = addressOf(q.substr(5));
        }
        std::size_t offset = 0;
        if (request.has_param("pageToken")) {
            auto token = request.get_param_value("pageToken");
            if (token.rfind("p", 0) != 0) return error(answer, 400, "Invalid pageToken");
            offset = std::stoul(token.substr(1));
        }
        std::lock_guard lock(mutex_);
        listTokens_.push_back(request.has_param("pageToken") ? request.get_param_value("pageToken") : "");
        std::vector<std::string> matching;
        for (const auto& id : order_) {
            const auto& message = messages_.at(id);
            if (message.labels.count("TRASH")) continue;
            if (from && addressOf(message.from) != *from) continue;
            matching.push_back(id);
        }
        nlohmann::json body{{"resultSizeEstimate", matching.size()}};
        // Endless paging lists the last page again for every offset past the end.
        if (paging_ == Paging::endless && offset >= matching.size() && !matching.empty())
            offset = matching.size() - std::min(matching.size(), maxResults);
        auto end = std::min(matching.size(), offset + maxResults);
        if (offset < end) {
            body["messages"] = nlohmann::json::array();
            for (auto i = offset; i < end; ++i) body["messages"].push_back({{"id", matching[i]}, {"threadId", matching[i]}});
        }
        if (brokenIDs_) body["messages"].push_back({{"id", "m1\r\nX-Injected: 1"}, {"threadId", "t"}});
        if (end < matching.size()) body["nextPageToken"] = "p" + std::to_string(end);
        if (paging_ == Paging::stuckToken) body["nextPageToken"] = "p" + std::to_string(std::min(matching.size(), maxResults));
        if (paging_ == Paging::endless) body["nextPageToken"] = "p" + std::to_string(listTokens_.size() * maxResults);
        answer.set_content(body.dump(), "application/json");
    }

    nlohmann::json metadata(const Message& message) const {
        nlohmann::json headers = nlohmann::json::array();
        headers.push_back({{"name", "From"}, {"value", message.from}});
        if (!message.date.empty()) headers.push_back({{"name", "Date"}, {"value", message.date}});
        nlohmann::json json{{"id", message.id}, {"threadId", message.id}, {"payload", {{"headers", headers}}}};
        if (message.hasLabelIds) json["labelIds"] = message.labels;
        return json;
    }

    void batch(const httplib::Request& request, httplib::Response& answer) {
        auto type = request.get_header_value("Content-Type");
        auto marker = type.find("boundary=");
        if (type.rfind("multipart/mixed", 0) != 0 || marker == std::string::npos)
            return error(answer, 400, "Batch requests must be multipart/mixed");
        const std::string delimiter = "--" + type.substr(marker + 9);
        std::vector<std::string> ids;
        for (auto at = request.body.find(delimiter); at != std::string::npos;) {
            auto next = request.body.find(delimiter, at + delimiter.size());
            auto part = request.body.substr(at + delimiter.size(), next == std::string::npos ? std::string::npos
                                                                                           : next - at - delimiter.size());
            const std::string verb = "GET /gmail/v1/users/me/messages/";
            if (auto get = part.find(verb); get != std::string::npos) {
                auto start = get + verb.size();
                ids.push_back(part.substr(start, part.find_first_of("?\r\n ", start) - start));
            }
            at = next;
        }
        if (ids.empty() || ids.size() > 100) return error(answer, 400, "A batch holds 1 to 100 requests");
        std::string body;
        const std::string boundary = "batch_loopback";
        {
            std::lock_guard lock(mutex_);
            batchSizes_.push_back(ids.size());
            for (const auto& id : ids) {
                body += "--" + boundary + "\r\nContent-Type: application/http\r\nContent-ID: <response-" + id + ">\r\n\r\n";
                auto found = messages_.find(id);
                if (found == messages_.end())
                    body += "HTTP/1.1 404 Not Found\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"
                            R"({"error":{"code":404,"message":"Requested entity was not found."}})";
                else
                    body += "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" +
                            metadata(found->second).dump();
                body += "\r\n";
            }
        }
        body += "--" + boundary + "--\r\n";
        answer.set_content(body, "multipart/mixed; boundary=" + boundary);
    }

    void createFilter(const httplib::Request& request, httplib::Response& answer) {
        auto json = nlohmann::json::parse(request.body);
        auto query = json.at("criteria").at("query").get<std::string>();
        auto labels = json.at("action").at("addLabelIds");
        if (labels != nlohmann::json::array({"TRASH"})) return error(answer, 400, "Unsupported filter action");
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            if (std::find(filters_.begin(), filters_.end(), query) != filters_.end())
                return error(answer, 400, "Filter already exists");
            filters_.push_back(query);
            changed = onChange_;
            json["id"] = "f" + std::to_string(filters_.size());
        }
        answer.set_content(json.dump(), "application/json");
        if (changed) changed();
    }

    void batchModify(const httplib::Request& request, httplib::Response& answer) {
        auto json = nlohmann::json::parse(request.body);
        auto ids = json.at("ids").get<std::vector<std::string>>();
        if (ids.empty() || ids.size() > 1000) return error(answer, 400, "ids holds 1 to 1000 entries");
        auto labels = json.value("addLabelIds", std::vector<std::string>{});
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            for (const auto& id : ids) {
                auto found = messages_.find(id);
                if (found == messages_.end()) continue;
                for (const auto& label : labels) {
                    if (!found->second.labels.insert(label).second) continue;
                    if (label == "TRASH") trashed_.push_back(id);
                }
            }
            changed = onChange_;
        }
        answer.status = 204;
        if (changed) changed();
    }

    void token(const httplib::Request& request, httplib::Response& answer) {
        httplib::Params form;
        httplib::detail::parse_query_text(request.body, form);
        auto value = [&](const std::string& name) {
            auto found = form.find(name);
            return found == form.end() ? std::string() : found->second;
        };
        std::lock_guard lock(mutex_);
        if (++requests_ > maxRequests_) return error(answer, 429, "Too many requests");
        auto grant = value("grant_type");
        if (grant == "refresh_token" && !refreshTokens_.count(value("refresh_token"))) {
            answer.status = 400;
            answer.set_content(R"({"error":"invalid_grant"})", "application/json");
            return;
        }
        if (grant != "refresh_token" && (grant != "authorization_code" || value("code").empty())) {
            answer.status = 400;
            answer.set_content(R"({"error":"unsupported_grant_type"})", "application/json");
            return;
        }
        auto serial = std::to_string(++issued_);
        auto access = "gat-" + serial, refresh = "grt-" + serial;
        accessTokens_.insert(access);
        issuedAccess_.insert(access);
        nlohmann::json body{{"access_token", access}, {"expires_in", 3600}, {"token_type", "Bearer"}};
        if (grant == "authorization_code") {
            refreshTokens_.insert(refresh);
            body["refresh_token"] = refresh;
        }
        answer.set_content(body.dump(), "application/json");
    }

    LoopbackServer server_;
    const std::size_t maxRequests_;
    mutable std::mutex mutex_;
    std::vector<std::string> order_;
    std::map<std::string, Message> messages_;
    std::set<std::string> accessTokens_, refreshTokens_, issuedAccess_;
    std::vector<Refusal> refusals_;
    std::map<Route, std::shared_ptr<LoopbackServer::Trickle>> trickles_;
    std::vector<std::string> listTokens_;
    Paging paging_ = Paging::normal;
    bool brokenIDs_ = false;
    std::vector<std::string> filters_, trashed_;
    std::vector<std::size_t> batchSizes_;
    std::size_t requests_ = 0;
    int issued_ = 0;
    std::function<void()> onChange_;
};

}  // namespace nimbora::testing
