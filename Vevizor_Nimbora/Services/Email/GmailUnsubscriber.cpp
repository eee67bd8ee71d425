#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"

#include <charconv>
#include <unordered_set>

#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Rx/FirstValue.hpp"
#include "Platform/Rx/RxError.hpp"
#include "Vevizor_Nimbora/API/APIService.hpp"
#include "Vevizor_Nimbora/AlgorithmSandbox/FileManagerCommunicator.hpp"
#include "Vevizor_Nimbora/Application/DependencyContainer.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsEvent.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsService.hpp"
#include "Vevizor_Nimbora/Services/Analytic/InstallTimeTracker.hpp"
#include "Vevizor_Nimbora/Services/DefaultStorage.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"

namespace vevizor {

namespace {

constexpr const char* me = "me";

template <class T>
T required(std::optional<T> value) {
    if (!value) throw rx::RxError(rx::RxError::Kind::noElements);
    return std::move(*value);
}

// Swift's text of a Double: the shortest form that reads back, with ".0" on whole numbers.
std::string doubleText(double value) {
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    if (text.find_first_of(".eE") == std::string::npos && text.find_first_of("0123456789") != std::string::npos)
        text += ".0";
    return text;
}

std::vector<std::vector<std::string>> chunked(const std::vector<std::string>& ids, std::size_t size) {
    std::vector<std::vector<std::string>> chunks;
    for (std::size_t start = 0; start < ids.size(); start += size)
        chunks.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(start),
                            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), start + size)));
    return chunks;
}

}  // namespace

GmailUnsubscriber::Operations GmailUnsubscriber::Operations::gmail() {
    Operations operations;
    operations.messageIDsLister = [](std::string userID, int64_t maxResults, std::optional<std::string> query,
                                     std::optional<std::string> pageToken) -> foundation::Task<EmailMessagesList> {
        auto api = DependencyContainer::shared().gmailService();
        co_return required(co_await rx::firstValue(api->messageIDs(userID, maxResults, query, pageToken)));
    };
    operations.messagesGetter = [](std::string userID,
                                   std::vector<std::string> ids) -> foundation::Task<std::vector<EmailMessage>> {
        auto api = DependencyContainer::shared().gmailService();
        co_return co_await rx::value(api->messages(userID, ids));
    };
    operations.filterCreator = [](std::string userID, std::string query) -> foundation::Task<void> {
        auto api = DependencyContainer::shared().gmailService();
        required(co_await rx::firstValue(api->createFilter(userID, query)));
    };
    operations.batchTrashModifier = [](std::string userID, std::vector<std::string> ids) -> foundation::Task<void> {
        auto api = DependencyContainer::shared().gmailService();
        required(co_await rx::firstValue(api->batchTrashModify(userID, ids)));
    };
    return operations;
}

GmailUnsubscriber::GmailUnsubscriber(std::shared_ptr<EmailVevizorStorage> storage,
                                     std::shared_ptr<TimeTracker> loadingTimeTracker,
                                     std::shared_ptr<AnalyticsServiceProtocol> analyticsService,
                                     std::shared_ptr<FileManagerCommunicator> fileManagerCommunicator,
                                     Operations operations)
    : foundation::Actor("nimbora.vevizor.gmailUnsubscriber"),
      sendersStream_(foundation::AsyncStream<Senders>::makeStream(
          foundation::AsyncStream<Senders>::Buffering::bufferingNewest(1))),
      isScanningStream_(
          foundation::AsyncStream<bool>::makeStream(foundation::AsyncStream<bool>::Buffering::bufferingNewest(1))),
      storage_(std::move(storage)),
      loadingTimeTracker_(std::move(loadingTimeTracker)),
      analyticsService_(std::move(analyticsService)),
      fileManagerCommunicator_(std::move(fileManagerCommunicator)),
      operations_(std::move(operations)) {}

std::shared_ptr<GmailUnsubscriber> GmailUnsubscriber::make(
    std::shared_ptr<EmailVevizorStorage> storage, std::shared_ptr<TimeTracker> loadingTimeTracker,
    std::shared_ptr<AnalyticsServiceProtocol> analyticsService,
    std::shared_ptr<FileManagerCommunicator> fileManagerCommunicator, Operations operations) {
    return std::shared_ptr<GmailUnsubscriber>(new GmailUnsubscriber(std::move(storage), std::move(loadingTimeTracker),
                                                                    std::move(analyticsService),
                                                                    std::move(fileManagerCommunicator),
                                                                    std::move(operations)));
}

std::shared_ptr<GmailUnsubscriber> GmailUnsubscriber::shared() {
    static foundation::PerEnvironment<GmailUnsubscriber> instance;
    return instance.get([] {
        return make(DefaultStorage::shared(), LoadingTimeTracker::shared(),
                    DependencyContainer::shared().analyticsService(), std::make_shared<FileManagerCommunicator>(),
                    Operations::gmail());
    });
}

bool GmailUnsubscriber::isPlainAddress(const std::string& email) {
    auto at = email.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == email.size() || email.find('@', at + 1) != std::string::npos)
        return false;
    if (email.front() == '-') return false;
    for (unsigned char c : email) {
        if (c >= 'a' && c <= 'z') continue;
        if (c >= 'A' && c <= 'Z') continue;
        if (c >= '0' && c <= '9') continue;
        // What an address may hold besides letters and digits, less every character Gmail's search reads.
        if (std::string_view("@._%+-!#$&*/=?^`~").find(static_cast<char>(c)) != std::string_view::npos) continue;
        return false;
    }
    return true;
}

std::optional<std::string> GmailUnsubscriber::safeFileName(const std::string& name) {
    if (name.empty() || name.front() == '.') return std::nullopt;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return std::nullopt;
    return name;
}

std::string GmailUnsubscriber::filterQuery(const std::string& email) { return "{from: " + email + "}"; }
std::string GmailUnsubscriber::listQuery(const std::string& email) { return "from:" + email; }

void GmailUnsubscriber::publishSenders() { sendersStream_.second.yield(senders_); }

void GmailUnsubscriber::setScanning(bool value) {
    isScanning_ = value;
    isScanningStream_.second.yield(value);
}

void GmailUnsubscriber::saveSenders() const {
    if (sendersStorageKey_) fileManagerCommunicator_->save(senders_, *sendersStorageKey_);
}

void GmailUnsubscriber::saveMarked() const {
    if (markedSenderEmailsStorageKey_) fileManagerCommunicator_->save(markedSenderEmails_, *markedSenderEmailsStorageKey_);
}

foundation::Task<void> GmailUnsubscriber::loadCache(std::string email) {
    auto self = sharedAs<GmailUnsubscriber>();
    co_await isolated();
    // Nothing of another account stays: it would be grouped into and saved under this one's files.
    ++generation_;
    hasAccount_ = true;
    senders_.clear();
    markedSenderEmails_.clear();
    if (isScanning_) setScanning(false);
    auto name = safeFileName(email);
    sendersStorageKey_ = name ? std::optional(*name + "-senders") : std::nullopt;
    markedSenderEmailsStorageKey_ = name ? std::optional(*name + "-markedSenderEmails") : std::nullopt;

    isCacheEmpty_ = true;
    if (sendersStorageKey_) {
        auto stored = fileManagerCommunicator_->retrieve<Senders>(*sendersStorageKey_);
        if (auto* map = std::get_if<Senders>(&stored)) {
            senders_ = std::move(*map);
            isCacheEmpty_ = false;
        }
    }
    if (markedSenderEmailsStorageKey_) {
        auto stored = fileManagerCommunicator_->retrieve<std::set<std::string>>(*markedSenderEmailsStorageKey_);
        if (auto* set = std::get_if<std::set<std::string>>(&stored)) markedSenderEmails_ = std::move(*set);
    }
    publishSenders();
}

foundation::Task<void> GmailUnsubscriber::scan(std::optional<std::string> pageToken) {
    auto self = sharedAs<GmailUnsubscriber>();
    co_await isolated();
    if (!hasAccount_) throw NoLoadedAccount();
    const auto generation = generation_;
    // Another account was loaded meanwhile: this scan's results are not its to keep.
    auto superseded = [this, generation] { return generation != generation_; };
    try {
        auto token = std::move(pageToken);
        while (true) {
            setScanning(true);
            if (isCacheEmpty_) loadingTimeTracker_->begin();
            auto page = co_await operations_.messageIDsLister(me, scanPageSize, std::nullopt, token);
            if (superseded()) co_return;

            std::unordered_set<std::string> known;
            for (const auto& [email, messages] : senders_)
                for (const auto& message : messages) known.insert(message.id);
            std::vector<std::string> fresh;
            for (const auto& id : page.ids)
                if (known.insert(id).second) fresh.push_back(id);

            std::vector<EmailMessage> collected;
            for (auto& chunk : chunked(fresh, metadataBatchSize)) {
                auto messages = co_await operations_.messagesGetter(me, std::move(chunk));
                if (superseded()) co_return;
                collected.insert(collected.end(), std::make_move_iterator(messages.begin()),
                                 std::make_move_iterator(messages.end()));
                co_await foundation::Task<>::sleep(pauseSeconds);
                if (superseded()) co_return;
            }
            for (auto& message : collected) {
                if (markedSenderEmails_.count(message.sender.email)) continue;
                auto email = message.sender.email;
                senders_[email].push_back(std::move(message));
            }
            publishSenders();
            saveSenders();

            if (!page.nextPageToken) break;
            if (isCacheEmpty_) {
                if (auto seconds = loadingTimeTracker_->finish()) {
                    logAnalyticsEvent("email_loaded", {{"loading_time", foundation::Value(doubleText(*seconds))}});
                    isCacheEmpty_ = false;
                }
            }
            token = page.nextPageToken;
        }
        setScanning(false);
    } catch (...) {
        // The flag never stays up after a failure: the screen would say "scanning" for good.
        if (!superseded()) setScanning(false);
        throw;
    }
}

foundation::Task<void> GmailUnsubscriber::unsubscribe(std::string email) {
    auto self = sharedAs<GmailUnsubscriber>();
    co_await isolated();
    // The address comes from a header anyone can write; as a query it must match that sender only.
    if (!isPlainAddress(email)) throw UnsafeSenderAddress(email);
    co_await operations_.filterCreator(me, filterQuery(email));
    analyticsService_->incrementUserProperty(UserProperty::email_unsubscribed_count);
    if (!storage_->emailUnsubscribeSettings().moveMessagesToTrash) co_return;

    std::vector<std::string> ids;
    std::optional<std::string> token;
    do {
        auto page = co_await operations_.messageIDsLister(me, trashListPageSize, listQuery(email), token);
        ids.insert(ids.end(), page.ids.begin(), page.ids.end());
        token = page.nextPageToken;
    } while (token);
    for (auto& chunk : chunked(ids, trashBatchSize)) {
        co_await operations_.batchTrashModifier(me, std::move(chunk));
        co_await foundation::Task<>::sleep(pauseSeconds);
    }
}

foundation::Task<void> GmailUnsubscriber::markSenderKept(std::string email) {
    auto self = sharedAs<GmailUnsubscriber>();
    co_await isolated();
    markedSenderEmails_.insert(email);
    senders_.erase(email);
    publishSenders();
    saveSenders();
    saveMarked();
}

}  // namespace vevizor
