/*
 * Describes each Gmail request to the network layer: address, path, method, body and headers,
 * chosen by the variant case held in value_. The access token is not part of the value; headers()
 * asks a process-wide provider for it at each call, so an endpoint built earlier picks up the
 * current token. Batch requests depend on headers() and batchBody using the same boundary.
 */
#include "Vevizor_Nimbora/API/GmailEndpoint.hpp"

#include <mutex>

#include "Platform/Net/BuildSettings.hpp"
#include "Vevizor_Nimbora/API/GmailAnswers.hpp"
#include "Vevizor_Nimbora/API/Overloaded.hpp"
#include "Vevizor_Nimbora/Application/Constants.hpp"
#include "Platform/Services/GoogleSignIn.hpp"

namespace vevizor {

namespace {

// Guards the provider both when it is replaced and while it runs. The mutex is not recursive, so a
// provider must not call setAccessTokenProvider or headers().
std::mutex providerMutex;
// Returns a reference to the one shared provider, created on first use; callers hold providerMutex
// while they use it.
GmailEndpoint::AccessTokenProvider& tokenProvider() {
    static GmailEndpoint::AccessTokenProvider provider = []() -> std::optional<std::string> {
        auto user = sdk::GoogleSignIn::shared()->currentUser();
        if (!user) return std::nullopt;
        return user->accessToken().tokenString;
    };
    return provider;
}

}  // namespace

void GmailEndpoint::setAccessTokenProvider(AccessTokenProvider provider) {
    std::lock_guard lock(providerMutex);
    tokenProvider() = std::move(provider);
}

foundation::URL GmailEndpoint::baseURL() const {
    auto settings = net::BuildSettings::shared();
    // The batch path is not below a user, so it starts from the API root, while the other cases
    // begin with the user id and need the users base.
    if (std::holds_alternative<Messages>(value_)) return settings->requireURL(SettingKey::googleAPIsRootURL);
    return settings->requireURL(SettingKey::gmailUsersBaseURL);
}

std::string GmailEndpoint::path() const {
    return std::visit(Overloaded{
                          [](const MessagesIDs& c) { return c.userID + "/messages"; },
                          [](const Messages&) { return std::string("batch/gmail/v1"); },
                          [](const CreateFilter& c) { return c.userID + "/settings/filters"; },
                          [](const BatchTrashModify& c) { return c.userID + "/messages/batchModify"; },
                      },
                      value_);
}

net::Method GmailEndpoint::method() const {
    return std::holds_alternative<MessagesIDs>(value_) ? net::Method::get : net::Method::post;
}

net::Task GmailEndpoint::task() const {
    return std::visit(
        Overloaded{
            [](const MessagesIDs& c) {
                nlohmann::ordered_json query{{"maxResults", c.maxResults}};
                // Absent options are left out of the query altogether, not sent as null or empty
                // values.
                if (c.pageToken) query["pageToken"] = *c.pageToken;
                if (c.query) query["q"] = *c.query;
                return net::Task::requestParameters(std::move(query), net::ParameterEncoding::urlQuery);
            },
            [](const Messages& c) {
                return net::Task::requestData(foundation::Data::fromString(batchBody(c.userID, c.messageIDs)));
            },
            [](const CreateFilter& c) {
                // The filter acts on mail matching the query by adding the TRASH label, and leaves
                // chats out.
                return net::Task::requestJSON(nlohmann::json{
                    {"criteria", {{"query", c.query}, {"excludeChats", true}}},
                    {"action", {{"addLabelIds", {"TRASH"}}}},
                });
            },
            [](const BatchTrashModify& c) {
                return net::Task::requestJSON(nlohmann::json{{"ids", c.messageIDs}, {"addLabelIds", {"TRASH"}}});
            },
        },
        value_);
}

std::optional<foundation::HTTPHeaders> GmailEndpoint::headers() const {
    std::optional<std::string> token;
    {
        std::lock_guard lock(providerMutex);
        token = tokenProvider()();
    }
    // Without a token the header is still written, as "Bearer " with nothing after it.
    foundation::HTTPHeaders fields{{"Authorization", "Bearer " + token.value_or("")}};
    if (std::holds_alternative<Messages>(value_))
        fields["Content-Type"] = std::string("multipart/mixed; boundary=") + batchBoundary;
    return fields;
}

// Writes one embedded GET for each accepted id, with the id as Content-ID. For the ids "a1" and "b
// c" the body holds one part, for "a1", and the closing line; for no ids, just the closing line.
std::string GmailEndpoint::batchBody(const std::string& userID, const std::vector<std::string>& messageIDs) {
    std::string body;
    for (const auto& id : messageIDs) {
        if (!gmail::isPlainMessageID(id)) continue;
        body += std::string("--") + batchBoundary + "\nContent-Type: application/http\nContent-ID: <" + id + ">\n\n";
        // The empty line ends the embedded request's header block, as HTTP requires, before the
        // next delimiter. Only From and Date are asked for, the two headers that messagesFromBatch
        // reads.
        body += "GET /gmail/v1/users/" + userID + "/messages/" + id +
                "?format=metadata&metadataHeaders=from&metadataHeaders=date\n\n";
    }
    // The trailing "--" marks the end of the multipart body, so it is written once, after the
    // loop.
    body += std::string("--") + batchBoundary + "--";
    return body;
}

}  // namespace vevizor
