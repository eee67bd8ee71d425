#include "Vevizor_Nimbora/Services/Email/GmailUnsubscriber.hpp"

#include <charconv>
#include <unordered_set>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/PerEnvironment.hpp"
#include "Platform/Rx/FirstValue.hpp"
#include "Platform/Rx/RxError.hpp"
#include "Vevizor_Nimbora/API/APIService.hpp"
#include "Vevizor_Nimbora/API/GmailAnswers.hpp"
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

// One walk over a listing's pages. A server can answer every page with the same next token, or with
// new tokens over the same ids: the walk ends at a token it has followed before or at a page that
// lists nothing it has not listed already, instead of asking forever.
class GmailListingWalk {
public:
    explicit GmailListingWalk(std::optional<std::string> first) : token_(std::move(first)) {
        if (token_) tokens_.insert(*token_);
    }
    // The page to ask for next; none once the walk is done.
    const std::optional<std::string>& token() const { return token_; }
    bool done() const { return done_; }
    // Takes the answer for token(): its ids not listed before in this walk, in order.
    std::vector<std::string> take(const EmailMessagesList& page) {
        std::vector<std::string> fresh;
        for (const auto& id : page.ids)
            if (ids_.insert(id).second) fresh.push_back(id);
        token_ = page.nextPageToken;
        if (!token_) done_ = true;
        else if (fresh.empty() || !tokens_.insert(*token_).second) {
            foundation::debugPrint("Gmail listing ended: the next page brings nothing new");
            token_.reset();
            done_ = true;
        }
        return fresh;
    }

private:
    std::optional<std::string> token_;
    std::unordered_set<std::string> tokens_;
    std::unordered_set<std::string> ids_;
    bool done_ = false;
};

}  // namespace

GmailUnsubscriber::Operations GmailUnsubscriber::Operations::gmail() {
    Operations operations;
    // Each sends one request and rethrows its failure as it is.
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
                                     Operations operations, CacheBounds bounds)
    : foundation::Actor("nimbora.vevizor.gmailUnsubscriber"),
      sendersStream_(foundation::AsyncStream<Senders>::makeStream(
          foundation::AsyncStream<Senders>::Buffering::bufferingNewest(1))),
      isScanningStream_(
          foundation::AsyncStream<bool>::makeStream(foundation::AsyncStream<bool>::Buffering::bufferingNewest(1))),
      storage_(std::move(storage)),
      loadingTimeTracker_(std::move(loadingTimeTracker)),
      analyticsService_(std::move(analyticsService)),
      fileManagerCommunicator_(std::move(fileManagerCommunicator)),
      operations_(std::move(operations)),
      bounds_(bounds) {}

std::shared_ptr<GmailUnsubscriber> GmailUnsubscriber::make(
    std::shared_ptr<EmailVevizorStorage> storage, std::shared_ptr<TimeTracker> loadingTimeTracker,
    std::shared_ptr<AnalyticsServiceProtocol> analyticsService,
    std::shared_ptr<FileManagerCommunicator> fileManagerCommunicator, Operations operations, CacheBounds bounds) {
    return std::shared_ptr<GmailUnsubscriber>(new GmailUnsubscriber(std::move(storage), std::move(loadingTimeTracker),
                                                                    std::move(analyticsService),
                                                                    std::move(fileManagerCommunicator),
                                                                    std::move(operations), bounds));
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

namespace {
// A save that failed or was refused changes nothing: the next one rewrites the file whole.
void reportRefusal(const std::variant<foundation::URL, std::exception_ptr>& saved, const std::string& name) {
    if (auto* error = std::get_if<std::exception_ptr>(&saved))
        foundation::debugPrint("Gmail cache " + name + " not saved: " + foundation::localizedDescription(*error));
}
}  // namespace

void GmailUnsubscriber::saveSenders() const {
    if (sendersStorageKey_)
        reportRefusal(fileManagerCommunicator_->save(senders_, *sendersStorageKey_, bounds_.senders), *sendersStorageKey_);
}

void GmailUnsubscriber::saveMarked() const {
    if (markedSenderEmailsStorageKey_)
        reportRefusal(fileManagerCommunicator_->save(markedSenderEmails_, *markedSenderEmailsStorageKey_, bounds_.marked),
                      *markedSenderEmailsStorageKey_);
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

    // Both files are read back as input anything may have put there (a link, a FIFO, an endless
    // file): bounded, and moved aside when damaged, so the next save does not write over them.
    isCacheEmpty_ = true;
    if (sendersStorageKey_) {
        auto stored = fileManagerCommunicator_->retrieve<Senders>(*sendersStorageKey_, bounds_.senders);
        if (auto* map = std::get_if<Senders>(&stored)) {
            senders_ = std::move(*map);
            isCacheEmpty_ = false;
        }
    }
    if (markedSenderEmailsStorageKey_) {
        auto stored = fileManagerCommunicator_->retrieve<std::set<std::string>>(*markedSenderEmailsStorageKey_, bounds_.marked);
        if (auto* set = std::get_if<std::set<std::string>>(&stored)) markedSenderEmails_ = std::move(*set);
    }
    // A senders file older than the dealt-with one (its save refused, or cut short) still holds
    // senders dealt with since: they are never listed again.
    for (const auto& email : markedSenderEmails_) senders_.erase(email);
    // A name written before names were bounded is cut as a scan cuts it.
    for (auto& [email, messages] : senders_)
        for (auto& message : messages)
            if (message.sender.name.size() > gmail::maximumSenderNameCharacters)
                message.sender.name = gmail::boundedSenderName(message.sender.name);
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
        GmailListingWalk walk(std::move(pageToken));
        while (true) {
            setScanning(true);
            if (isCacheEmpty_) loadingTimeTracker_->begin();
            auto page = co_await operations_.messageIDsLister(me, scanPageSize, std::nullopt, walk.token());
            if (superseded()) co_return;

            std::unordered_set<std::string> known;
            for (const auto& [email, messages] : senders_)
                for (const auto& message : messages) known.insert(message.id);
            std::vector<std::string> fresh;
            for (auto& id : walk.take(page))
                if (known.insert(id).second) fresh.push_back(std::move(id));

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

            if (walk.done()) break;
            if (isCacheEmpty_) {
                if (auto seconds = loadingTimeTracker_->finish()) {
                    logAnalyticsEvent("email_loaded", {{"loading_time", foundation::Value(doubleText(*seconds))}});
                    isCacheEmpty_ = false;
                }
            }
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
    GmailListingWalk walk(std::nullopt);
    do {
        auto page = co_await operations_.messageIDsLister(me, trashListPageSize, listQuery(email), walk.token());
        auto fresh = walk.take(page);
        ids.insert(ids.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    } while (!walk.done());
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
