/*
 * Turns the screen's taps, the account, the network state and the engine's two streams into what
 * the e-mail screen shows. The relays hold the state: the constructor derives the outputs from
 * them, and bind() subscribes to the sources that change them. An account with an address starts a
 * cache load and a scan, whose outcome goes to the success and failure relays, while the senders
 * arrive separately on the engine's stream and rebuild the rows. Long-running work holds the model
 * weakly, so a closed screen is not kept alive by a scan or an open sign-in.
 */
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorViewModel.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/PercentEncoding.hpp"
#include "Platform/Net/NetError.hpp"
#include "Platform/Rx/Scheduler.hpp"
#include "Vevizor_Nimbora/Services/Analytic/AnalyticsViewModelBindable.hpp"
#include "Vevizor_Nimbora/Services/Email/EmailVevizorStorage.hpp"

namespace vevizor {

namespace {
using Kind = EmailVevizorViewModel::Tap::Kind;
using Row = EmailVevizorViewModel::Row;
using EmailSenderSection = EmailVevizorViewModel::Section;

// The tap's payload is dropped: subscribers learn only that a tap of this kind came.
rx::Observable<rx::Unit> tapsOf(const rx::Observable<EmailVevizorViewModel::Tap>& taps, Kind kind) {
    return taps.filter([kind](const EmailVevizorViewModel::Tap& tap) { return tap.kind == kind; })
        .map([](const EmailVevizorViewModel::Tap&) { return rx::Unit{}; });
}
}  // namespace

bool EmailVevizorViewModel::Tap::operator==(const Tap& other) const {
    if (kind != other.kind) return false;
    if (kind == Kind::googleSignIn) return presenting == other.presenting;
    // Two row models for the same address make equal taps. If either row is null the pointers are
    // compared, which is true only when both are null.
    if (kind == Kind::cellUnsubscribe) return row && other.row ? row->identity() == other.row->identity() : row == other.row;
    return true;
}

std::shared_ptr<EmailVevizorViewModel> EmailVevizorViewModel::make(Services services) {
    auto model = std::make_shared<EmailVevizorViewModel>(std::move(services));
    // Binding needs a weak reference to the model, which exists only once a shared_ptr owns it, so
    // it cannot be done in the constructor. A model made without make() reacts to nothing.
    model->bind();
    return model;
}

EmailVevizorViewModel::EmailVevizorViewModel(Services services) : services_(std::move(services)) {
    // A row's events are bound when its streams are made, which only a row that is shown or acted on does.
    if (auto analytics = services_.analytics)
        rowBinding_ = std::make_shared<const EmailVevizorCellViewModel::Binding>(
            [analytics](const EmailVevizorCellViewModel& row, rx::DisposeBag& bag) { analytics->bindEmailVevizorCellAnalytics(row, bag); });
    const rx::Observable<EmailSenderSection> sections = dataSourceSubject_;
    const rx::Observable<bool> scanning = isScanningSubject_;
    const rx::Observable<bool> authorized = isUserAuthorizedSubject_;
    const rx::Observable<bool> scanned = lastScanSucceededSubject_;
    const rx::Observable<std::optional<ScanFailure>> failures = scanFailureSubject_;
    output_ = Output{
        .dataSource = dataSourceSubject_.asDriver(),
        .isScanning = isScanningSubject_.asDriver(),
        .isUserAuthorized = isUserAuthorizedSubject_.asDriver(),
        .showUnsubscribeConfirmation = showUnsubscribeConfirmationSubject_,
        .showUnsubscribeSettings = tapsOf(input_.tap, Kind::settings),
        .showNoInternetConnection = showNoInternetConnectionSubject_,
        .showPolicy = tapsOf(input_.tap, Kind::policy),
        // A scan that failed found nothing out: "No email subscriptions found" would be a claim.
        .isEmptyStateShown = rx::combineLatest(sections, scanning, authorized, scanned)
                                 .map([](const std::tuple<EmailSenderSection, bool, bool, bool>& latest) {
                                     const auto& [section, isScanning, signedIn, succeeded] = latest;
                                     // The relays start as scanning and not succeeded, so nothing
                                     // is claimed at launch. Signed in, with a scan that ended
                                     // well and zero rows, this is true; one listed row or a new
                                     // scan makes it false.
                                     return !isScanning && section.items.empty() && signedIn && succeeded;
                                 })
                                 .asDriver(false),
        .scanFailure = rx::combineLatest(failures, scanning, authorized)
                           .map([](const std::tuple<std::optional<ScanFailure>, bool, bool>& latest) {
                               const auto& [failure, isScanning, signedIn] = latest;
                               // The outcome of a scan and the scanning flag come from different
                               // tasks, so a stored failure is held back until the flag has gone
                               // false too. Signing out hides it without clearing it.
                               return !isScanning && signedIn ? failure : std::nullopt;
                           })
                           .asDriver(std::optional<ScanFailure>()),
    };
}

EmailVevizorViewModel::ScanFailure EmailVevizorViewModel::scanFailure(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the type behind an exception_ptr is found out. The pointer must not be
        // null; startScan() calls this inside a catch block, where there is a current exception.
        std::rethrow_exception(error);
    } catch (const net::NetError& failure) {
        // A NetError of another kind leaves the handler and ends at the last return, as every
        // other exception does.
        if (failure.kind() == net::NetError::Kind::underlying) return ScanFailure::offline;
    } catch (...) {
    }
    return ScanFailure::failed;
}

EmailVevizorViewModel::~EmailVevizorViewModel() {
    // The stream loops would notice that the model is gone only at their next value, so they are
    // cancelled rather than left waiting for one.
    for (const auto& task : streamTasks_) task.cancel();
}

rx::Observable<EmailVevizorAnalyticsPresentable::Tap> EmailVevizorViewModel::taps() const {
    using Event = EmailVevizorAnalyticsPresentable::Tap;
    return input_.tap.compactMap([](const Tap& tap) -> std::optional<Event> {
        switch (tap.kind) {
        case Kind::googleSignIn: return Event::googleSignIn;
        case Kind::settings: return Event::settings;
        case Kind::policy: return Event::policy;
        case Kind::fakeSenders: return Event::fakeSenders;
        // Row taps reach analytics through cellUnsubscribeTaps() instead, so reporting them here
        // would count them twice. A retry gives no event.
        case Kind::cellUnsubscribe:
        case Kind::retryScan: return std::nullopt;
        }
        return std::nullopt;
    });
}

void EmailVevizorViewModel::bind() {
    // The subscriptions live in the model's own dispose bag, so a strong capture in them would
    // form a cycle and the model would never be released.
    auto weak = weakAs<EmailVevizorViewModel>();
    services_.reachability
        .subscribe([weak](bool reachable) {
            if (auto self = weak.lock()) self->reachable_ = reachable;
        })
        .disposed(disposeBag);
    input_.tap.filter([](const Tap& tap) { return tap.kind == Kind::cellUnsubscribe && tap.row; })
        .subscribe([weak](const Tap& tap) {
            if (auto self = weak.lock()) self->handleUnsubscribeRequest(tap.row);
        })
        .disposed(disposeBag);
    input_.unsubscribeConfirmed
        .subscribe([](const Row& row) {
            // The row does the unsubscribing through its own input. Both the confirmation sheet
            // and the "don't ask again" path in handleUnsubscribeRequest() end here.
            if (row) row->input().unsubscribe.onNext({});
        })
        .disposed(disposeBag);
    input_.tap.filter([](const Tap& tap) { return tap.kind == Kind::googleSignIn; })
        .observeOn(rx::MainScheduler::asyncInstance())
        .subscribe([weak](const Tap& tap) {
            // Delivered on the main thread, because signIn() changes signInTap_ without a lock.
            if (auto self = weak.lock()) self->signIn(tap.presenting);
        })
        .disposed(disposeBag);
    services_.accounts->accounts()
        .subscribe([weak](const GoogleAccountState& account) {
            auto self = weak.lock();
            if (!self) return;
            // Published before the account is followed: on sign-out, clearing the list first would
            // leave a moment with no rows and the user still signed in, and the empty state could
            // flash.
            self->isUserAuthorizedSubject_.accept(account.signedIn);
            self->followAccount(account);
        })
        .disposed(disposeBag);
    // A failed scan is tried again at the screen's next appearance and on its Try Again.
    rx::merge(rx::Observable<rx::Unit>(viewSubject), tapsOf(input_.tap, Kind::retryScan))
        .subscribe([weak](const rx::Unit&) {
            if (auto self = weak.lock()) self->retryFailedScan();
        })
        .disposed(disposeBag);

    std::weak_ptr<EmailVevizorViewModel> weakSelf = weak;
    streamTasks_.push_back(foundation::Task<void>::run([weakSelf, stream = services_.engine->sendersValues()]() -> foundation::Task<void> {
        while (auto senders = co_await stream.next()) {
            // The strong reference lasts for one value only. While the loop waits for the next
            // one, nothing here keeps the model alive.
            auto self = weakSelf.lock();
            if (!self) co_return;
            self->rebuild(*senders);
        }
    }));
    // This stream is read by a task of its own, so its values have no fixed order against the
    // senders'. Outputs that combine the two must cope with either coming first.
    streamTasks_.push_back(foundation::Task<void>::run([weakSelf, stream = services_.engine->isScanningValues()]() -> foundation::Task<void> {
        while (auto scanning = co_await stream.next()) {
            auto self = weakSelf.lock();
            if (!self) co_return;
            self->isScanningSubject_.accept(*scanning);
        }
    }));
}

void EmailVevizorViewModel::handleUnsubscribeRequest(const Row& row) {
    // Sent before the network check, so a tap refused for lack of a connection is still counted.
    cellUnsubscribeAnalyticsTap_.onNext({});
    // Until the network service has given its first value, the network is taken to be reachable.
    if (!reachable_) {
        showNoInternetConnectionSubject_.onNext({});
        return;
    }
    // With confirmation switched off, the row is sent as if the sheet had confirmed it, so one
    // subscription serves both cases.
    if (services_.storage->emailUnsubscribeSettings().dontAskConfirmationAgain) input_.unsubscribeConfirmed.onNext(row);
    else showUnsubscribeConfirmationSubject_.onNext(row);
}

void EmailVevizorViewModel::signIn(std::shared_ptr<foundation::Object> presenting) {
    std::weak_ptr<EmailVevizorViewModel> weak = weakAs<EmailVevizorViewModel>();
    // Each tap takes the next number. If tap 1 is still waiting when tap 2 arrives, signInTap_ is
    // 2 and tap 1 stops at its next check without reporting a result.
    const uint64_t tap = ++signInTap_;
    (void)foundation::Task<void>::runOnMain([weak, presenting, tap]() -> foundation::Task<void> {
        auto self = weak.lock();
        if (!self || self->signInTap_ != tap) co_return;
        auto accounts = self->services_.accounts;
        self->signInModalViewSubject_.onNext({});
        // The model is let go before the wait, since sign-in can stay open as long as the user
        // likes. The accounts object was copied out above for that reason.
        self.reset();
        bool granted = false;
        try {
            co_await accounts->signIn(presenting);
            granted = true;
        } catch (...) {
            foundation::debugPrint("Google sign-in failed: " + foundation::localizedDescription(std::current_exception()));
        }
        self = weak.lock();
        // Both facts must be checked again, as the model may have gone or a newer tap may have
        // come during the wait.
        if (!self || self->signInTap_ != tap) co_return;
        if (!granted) {
            self->signInResultSubject_.onNext(false);
            co_return;
        }
        // Stored before the events below go out, so whoever receives them already reads the new
        // value.
        if (!self->services_.storage->userWasSignedInWithGoogle()) self->services_.storage->setUserWasSignedInWithGoogle(true);
        self->onView().onNext({});
        self->signInResultSubject_.onNext(true);
    });
}

void EmailVevizorViewModel::followAccount(const GoogleAccountState& account) {
    {
        std::lock_guard lock(accountMutex_);
        accountEmail_ = account.email;
    }
    // Covers signing out as well as a signed-in user whose profile has no address: there is no
    // account to scan, so the list is emptied.
    if (!account.email) {
        dataSourceSubject_.accept(EmailSenderSection{});
        return;
    }
    // The old rows stay until the engine publishes its next senders; rebuild() then drops those
    // that are not among them.
    startScan(*account.email, true);
}

void EmailVevizorViewModel::retryFailedScan() {
    // After a scan that succeeded, an appearance of the screen does nothing. The flag is also set
    // by a cancelled scan, so that one is tried again too.
    if (!lastScanFailed_ || isScanningSubject_.value()) return;
    std::optional<std::string> email;
    {
        std::lock_guard lock(accountMutex_);
        email = accountEmail_;
    }
    // The address was copied out, so the lock is not held while the scan starts.
    if (email) startScan(*email, false);
}

void EmailVevizorViewModel::startScan(std::string email, bool loadCache) {
    std::weak_ptr<EmailVevizorViewModel> weak = weakAs<EmailVevizorViewModel>();
    // Both results are cleared before the task starts, so the outcome of the previous scan cannot
    // show beside the new one.
    lastScanSucceededSubject_.accept(false);
    scanFailureSubject_.accept(std::nullopt);
    (void)foundation::Task<void>::run([weak, engine = services_.engine, email = std::move(email), loadCache]() -> foundation::Task<void> {
        std::optional<ScanFailure> failure;
        bool cancelled = false;
        try {
            // An error while loading the cache skips the scan and counts as the failure of the
            // whole run.
            if (loadCache) co_await engine->loadCache(email);
            co_await engine->scan();
        } catch (const foundation::CancellationError&) {
            // A cancellation has no message for the user, but it is no success either: neither the
            // failure nor the empty state shows, and lastScanFailed_ allows a retry.
            cancelled = true;
        } catch (...) {
            failure = scanFailure(std::current_exception());
        }
        if (auto self = weak.lock()) {
            self->lastScanFailed_ = failure.has_value() || cancelled;
            self->lastScanSucceededSubject_.accept(!failure && !cancelled);
            self->scanFailureSubject_.accept(failure);
        }
    });
}

std::optional<foundation::URL> EmailVevizorViewModel::faviconURL(const std::string& base, const std::string& domain) {
    // The domain comes from a mail header: escaped, it cannot add query items of its own.
    auto escaped = foundation::addingPercentEncoding(domain, foundation::CharacterSet::alphanumerics().inserting("-._~"));
    if (!escaped) return std::nullopt;
    // Only letters, digits and "-._~" stay as they are: the domain "a&b.example" is sent as
    // "a%26b.example", still one value of the query.
    return foundation::URL::string(base + "/s2/favicons?domain=" + *escaped + "&sz=256");
}

// Starts from the current rows, updates or adds one per sender, then filters and sorts. Row
// objects that stay are the same ones as before, so their streams and state survive an update.
EmailSenderSection EmailVevizorViewModel::rows(const EmailVevizorEngine::Senders& senders, const std::vector<Row>& current,
                                    std::vector<Row>& made) const {
    // Each step is one pass, the sort aside: a cache of hundreds of thousands of senders comes in
    // whole at launch, and every page of a scan rebuilds the rows again.
    struct Placed {
        Row row;
        foundation::Date newest;
        int64_t count = 0;
    };
    std::vector<Placed> working;
    working.reserve(current.size());
    // Maps an address to its index in `working`. The keys are views, so the text behind identity()
    // must outlive the lookups; `working` holds the rows until then, and entries are only appended
    // while the map is in use.
    std::unordered_map<std::string_view, size_t> byAddress;
    byAddress.reserve(current.size());
    for (const auto& row : current) {
        auto item = row->emailUnscubscribeItem();
        byAddress.emplace(row->identity(), working.size());
        working.push_back({row, item.lastMessageSentDate, item.messagesCount});
    }
    for (const auto& [email, messages] : senders) {
        // front() and the dereferenced maximum below are undefined for an empty vector.
        if (messages.empty()) continue;
        const auto& first = messages.front();
        // The messages need not be in date order. The name and domain come from the first one, the
        // date from the newest.
        auto newest = std::max_element(messages.begin(), messages.end(), [](const EmailMessage& a, const EmailMessage& b) {
                          return a.sentDate < b.sentDate;
                      })->sentDate;
        EmailUnsubscribeItem item{email, first.sender.name,
                                  services_.faviconBaseURL ? faviconURL(*services_.faviconBaseURL, first.sender.domain) : std::nullopt,
                                  static_cast<int64_t>(messages.size()), newest};
        if (auto existing = byAddress.find(email); existing != byAddress.end()) {
            auto& placed = working[existing->second];
            // The date and count are taken before the item is moved into the row.
            placed.newest = item.lastMessageSentDate;
            placed.count = item.messagesCount;
            placed.row->replaceItem(std::move(item));
        } else if (item.messagesCount >= 2) {  // a new row with fewer would be dropped below at once
            auto count = item.messagesCount;
            auto row = EmailVevizorCellViewModel::make(std::move(item), services_.engine, rowBinding_);
            made.push_back(row);
            byAddress.emplace(row->identity(), working.size());
            working.push_back({std::move(row), newest, count});
        }
    }
    // Drops rows whose sender is gone or has fallen below two messages. With a at 5 messages, b
    // down from 3 to 1 and c missing from the map, only a is left.
    std::erase_if(working, [&](const Placed& placed) { return placed.count < 2 || !senders.contains(placed.row->identity()); });
    // Being stable, the sort leaves rows with equal dates in their former order, new ones after
    // them, so ties do not swap places at each page of a scan.
    std::stable_sort(working.begin(), working.end(), [](const Placed& a, const Placed& b) { return a.newest > b.newest; });
    std::vector<Row> listed;
    listed.reserve(working.size());
    for (auto& placed : working) listed.push_back(std::move(placed.row));
    return EmailSenderSection(std::move(listed), "emails");
}

void EmailVevizorViewModel::rebuild(const EmailVevizorEngine::Senders& senders) {
    std::vector<Row> made;
    // The listed rows go back in as the starting point. A sender that was dropped and returns gets
    // a new row model.
    dataSourceSubject_.accept(rows(senders, dataSourceSubject_.value().items, made));
}

}  // namespace vevizor
