#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Platform/Net/TargetType.hpp"

namespace vevizor {

// The Gmail REST API requests of the e-mail cleaning. Hosts are the "gmailUsersBaseURL" and
// "googleAPIsRootURL" build settings; every request carries the signed-in user's access token.
class GmailEndpoint final : public net::TargetType {
public:
    struct MessagesIDs {
        std::string userID;
        int64_t maxResults = 0;
        std::optional<std::string> query;
        std::optional<std::string> pageToken;
    };
    struct Messages {
        std::string userID;
        std::vector<std::string> messageIDs;
    };
    struct CreateFilter {
        std::string userID;
        std::string query;
    };
    struct BatchTrashModify {
        std::string userID;
        std::vector<std::string> messageIDs;
    };
    using Case = std::variant<MessagesIDs, Messages, CreateFilter, BatchTrashModify>;

    static constexpr const char* batchBoundary = "batch_boundary";

    static GmailEndpoint messagesIDs(std::string userID, int64_t maxResults, std::optional<std::string> query,
                                     std::optional<std::string> pageToken) {
        return GmailEndpoint(MessagesIDs{std::move(userID), maxResults, std::move(query), std::move(pageToken)});
    }
    static GmailEndpoint messages(std::string userID, std::vector<std::string> messageIDs) {
        return GmailEndpoint(Messages{std::move(userID), std::move(messageIDs)});
    }
    static GmailEndpoint createFilter(std::string userID, std::string query) {
        return GmailEndpoint(CreateFilter{std::move(userID), std::move(query)});
    }
    static GmailEndpoint batchTrashModify(std::string userID, std::vector<std::string> messageIDs) {
        return GmailEndpoint(BatchTrashModify{std::move(userID), std::move(messageIDs)});
    }

    explicit GmailEndpoint(Case value) : value_(std::move(value)) {}
    const Case& value() const { return value_; }

    foundation::URL baseURL() const override;
    std::string path() const override;
    net::Method method() const override;
    net::Task task() const override;
    std::optional<foundation::HTTPHeaders> headers() const override;

    // The multipart body of a metadata batch (lines end in a line feed). Ids that are no plain token
    // (gmail::isPlainMessageID) get no part: they would write lines of their own into the body.
    static std::string batchBody(const std::string& userID, const std::vector<std::string>& messageIDs);

    // Where the access token comes from when a request is built (default: the signed-in Google user).
    using AccessTokenProvider = std::function<std::optional<std::string>()>;
    static void setAccessTokenProvider(AccessTokenProvider provider);

private:
    Case value_;
};

}  // namespace vevizor
