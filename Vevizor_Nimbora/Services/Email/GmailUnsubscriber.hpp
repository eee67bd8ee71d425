#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Actor.hpp"
#include "Platform/Foundation/AsyncStream.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/ReadBounds.hpp"
#include "Platform/Foundation/Task.hpp"
#include "Vevizor_Nimbora/API/EmailMessage.hpp"

namespace vevizor {

class AnalyticsServiceProtocol;
class EmailVevizorStorage;
class FileManagerCommunicator;
class TimeTracker;

// A sender address that cannot go into a Gmail query as it stands: it could widen what it matches.
class UnsafeSenderAddress : public foundation::Error {
public:
    explicit UnsafeSenderAddress(const std::string& address)
        : foundation::Error("Vevizor.GmailUnsubscriber", 1, "Not a plain e-mail address: " + address) {}
};

// A scan asked for before any account's cache was loaded: there is no account to scan for.
class NoLoadedAccount : public foundation::Error {
public:
    NoLoadedAccount() : foundation::Error("Vevizor.GmailUnsubscriber", 2, "No Gmail account is loaded") {}
};

// The most each cache file of the e-mail engine may hold, read or written: the senders map as far as
// the JSON reader takes a document, the dealt-with senders (at most 254 bytes an address) by tens of
// thousands. A file past its bound reads as damaged; a map past it is not saved, so what is saved
// reads back.
struct GmailCacheBounds {
    std::size_t senders = foundation::readbounds::emailSendersCache;
    std::size_t marked = foundation::readbounds::emailDealtWithSenders;
};

// The e-mail cleaner's engine for the signed-in Gmail account: the messages seen so far grouped by
// sender, the senders dealt with (kept or unsubscribed), both cached per account as JSON files in
// the Documents folder. Publishes the whole map after every change and whether a scan runs, each on a
// stream that keeps only its newest value. An actor: one method step at a time, re-entrant at awaits.
class GmailUnsubscriber final : public foundation::Actor {
public:
    using Senders = std::map<std::string, std::vector<EmailMessage>>;

    // The four Gmail requests, each sent once per call; the user id is always "me".
    struct Operations {
        std::function<foundation::Task<EmailMessagesList>(std::string userID, int64_t maxResults,
                                                          std::optional<std::string> query,
                                                          std::optional<std::string> pageToken)>
            messageIDsLister;
        std::function<foundation::Task<std::vector<EmailMessage>>(std::string userID, std::vector<std::string> ids)>
            messagesGetter;
        std::function<foundation::Task<void>(std::string userID, std::string query)> filterCreator;
        std::function<foundation::Task<void>(std::string userID, std::vector<std::string> ids)> batchTrashModifier;

        // Through the dependency container's Gmail facade, one resolved per call; one request each.
        static Operations gmail();
    };

    static constexpr int64_t scanPageSize = 100;
    static constexpr std::size_t metadataBatchSize = 20;
    static constexpr int64_t trashListPageSize = 500;
    static constexpr std::size_t trashBatchSize = 1000;
    static constexpr double pauseSeconds = 0.5;

    using CacheBounds = GmailCacheBounds;

    static std::shared_ptr<GmailUnsubscriber> make(std::shared_ptr<EmailVevizorStorage> storage,
                                                   std::shared_ptr<TimeTracker> loadingTimeTracker,
                                                   std::shared_ptr<AnalyticsServiceProtocol> analyticsService,
                                                   std::shared_ptr<FileManagerCommunicator> fileManagerCommunicator,
                                                   Operations operations, CacheBounds bounds = {});
    // The app's one engine, made on first use.
    static std::shared_ptr<GmailUnsubscriber> shared();

    // Takes the account's cache: forgets everything held for another account first, reads both files
    // and publishes the map. A scan still running for the previous account drops its results. An
    // address that is no safe file name is held in memory only.
    foundation::Task<void> loadCache(std::string email);
    // This page and every following one; only ids not yet grouped are fetched. The scanning flag is
    // false again at every end, failure included. Without a loaded account it fails at once.
    foundation::Task<void> scan(std::optional<std::string> pageToken = std::nullopt);
    // A filter sending the sender's future mail to the trash; with "moveMessagesToTrash" also the
    // existing mail. Addresses that are not plain fail with UnsafeSenderAddress before any request.
    foundation::Task<void> unsubscribe(std::string email);
    // The sender is dealt with: never grouped again, dropped from the map; both files saved.
    foundation::Task<void> markSenderKept(std::string email);

    // One reader each, for the engine's lifetime.
    foundation::AsyncStream<Senders> sendersValues() const { return sendersStream_.first; }
    foundation::AsyncStream<bool> isScanningValues() const { return isScanningStream_.first; }

    // The state as of the last finished step, read from the actor's executor or once it is idle.
    const Senders& senders() const { return senders_; }
    const std::set<std::string>& markedSenderEmails() const { return markedSenderEmails_; }
    bool isScanning() const { return isScanning_; }
    bool isCacheEmpty() const { return isCacheEmpty_; }
    const std::optional<std::string>& sendersStorageKey() const { return sendersStorageKey_; }
    const std::optional<std::string>& markedSenderEmailsStorageKey() const { return markedSenderEmailsStorageKey_; }

    // A plain address: one "@" with text on both sides, no white space, control characters, quotes,
    // braces, brackets, parentheses, colons, commas or semicolons, and no leading "-".
    static bool isPlainAddress(const std::string& email);
    // The account address as a cache file name, or none when it could leave the folder or hide the file.
    static std::optional<std::string> safeFileName(const std::string& name);
    // The filter's query, "{from: E}", and the listing's, "from:E", for a plain address E.
    static std::string filterQuery(const std::string& email);
    static std::string listQuery(const std::string& email);

private:
    GmailUnsubscriber(std::shared_ptr<EmailVevizorStorage> storage, std::shared_ptr<TimeTracker> loadingTimeTracker,
                      std::shared_ptr<AnalyticsServiceProtocol> analyticsService,
                      std::shared_ptr<FileManagerCommunicator> fileManagerCommunicator, Operations operations,
                      CacheBounds bounds);
    void publishSenders();
    void setScanning(bool value);
    void saveSenders() const;
    void saveMarked() const;

    Senders senders_;
    std::set<std::string> markedSenderEmails_;
    bool isScanning_ = false;
    std::pair<foundation::AsyncStream<Senders>, foundation::AsyncStream<Senders>::Continuation> sendersStream_;
    std::pair<foundation::AsyncStream<bool>, foundation::AsyncStream<bool>::Continuation> isScanningStream_;
    std::optional<std::string> sendersStorageKey_;
    std::optional<std::string> markedSenderEmailsStorageKey_;
    std::shared_ptr<EmailVevizorStorage> storage_;
    std::shared_ptr<TimeTracker> loadingTimeTracker_;
    std::shared_ptr<AnalyticsServiceProtocol> analyticsService_;
    std::shared_ptr<FileManagerCommunicator> fileManagerCommunicator_;
    Operations operations_;
    CacheBounds bounds_;
    bool isCacheEmpty_ = false;
    // Which account the held state belongs to: bumped by every loadCache, read back after every await.
    std::uint64_t generation_ = 0;
    bool hasAccount_ = false;
};

}  // namespace vevizor
