#pragma once

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Task.hpp"
#include "Platform/Rx/Rx.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorCellViewModel.hpp"
#include "Vevizor_Nimbora/Flows/EmailVevizor/EmailVevizorEngine.hpp"
#include "Vevizor_Nimbora/Parents/BaseViewModel.hpp"
#include "Vevizor_Nimbora/Parents/ViewModelInput.hpp"
#include "Vevizor_Nimbora/Services/Analytic/EmailVevizorAnalyticsPresentable.hpp"
#include "Vevizor_Nimbora/Views/UIKit/AnimatableSection.hpp"

namespace vevizor {

class AnalyticsViewModelBindable;
class EmailVevizorStorage;

// The e-mail tab's model: the senders with at least two messages, newest first, one row model each
// kept across updates; whether a Google user is signed in, a scan runs and the empty state shows;
// sign-in, the network check and the confirmation rule of an unsubscribe request.
class EmailVevizorViewModel final : public BaseViewModel, public EmailVevizorAnalyticsPresentable {
public:
    using Row = std::shared_ptr<EmailVevizorCellViewModel>;
    using Section = AnimatableSection<Row>;

    // Why the last scan failed, as far as the screen tells it: no answer came (the connection), or
    // anything else (Gmail refused or failed the request).
    enum class ScanFailure { offline, failed };
    static ScanFailure scanFailure(const std::exception_ptr& error);

    struct Tap {
        enum class Kind { googleSignIn, cellUnsubscribe, settings, policy, fakeSenders, retryScan };
        Kind kind = Kind::settings;
        std::shared_ptr<foundation::Object> presenting;  // googleSignIn
        Row row;                                         // cellUnsubscribe

        static Tap googleSignIn(std::shared_ptr<foundation::Object> presenting) { return {Kind::googleSignIn, std::move(presenting), nullptr}; }
        static Tap cellUnsubscribe(Row row) { return {Kind::cellUnsubscribe, nullptr, std::move(row)}; }
        static Tap settings() { return {Kind::settings, nullptr, nullptr}; }
        static Tap policy() { return {Kind::policy, nullptr, nullptr}; }
        static Tap fakeSenders() { return {Kind::fakeSenders, nullptr, nullptr}; }
        // Try Again on the failure state: the scan runs again.
        static Tap retryScan() { return {Kind::retryScan, nullptr, nullptr}; }
        bool operator==(const Tap& other) const;
    };
    struct Input {
        ViewModelInput<Tap> tap;
        // The row whose unsubscribe the user confirmed on the sheet.
        ViewModelInput<Row> unsubscribeConfirmed;
    };
    struct Output {
        rx::Driver<Section> dataSource;
        rx::Driver<bool> isScanning;
        rx::Driver<bool> isUserAuthorized;
        rx::Observable<Row> showUnsubscribeConfirmation;
        rx::Observable<rx::Unit> showUnsubscribeSettings;
        rx::Observable<rx::Unit> showNoInternetConnection;
        rx::Observable<rx::Unit> showPolicy;
        rx::Driver<bool> isEmptyStateShown;
        // Why the last scan failed, while signed in and no scan runs; none otherwise.
        rx::Driver<std::optional<ScanFailure>> scanFailure;
    };
    struct Services {
        std::shared_ptr<EmailVevizorStorage> storage;
        std::shared_ptr<EmailVevizorEngine> engine;
        std::shared_ptr<GoogleAccountProviding> accounts;
        // Whether the network is reachable now, then every change.
        rx::Observable<bool> reachability;
        std::shared_ptr<AnalyticsViewModelBindable> analytics;
        // Scheme and host of the favicon service; none: rows without icons.
        std::optional<std::string> faviconBaseURL;
    };

    static std::shared_ptr<EmailVevizorViewModel> make(Services services);
    explicit EmailVevizorViewModel(Services services);
    ~EmailVevizorViewModel() override;

    const Input& input() const { return input_; }
    const Output& output() const { return output_; }
    Section currentSection() const { return dataSourceSubject_.value(); }

    // The favicon service's address for a sender domain, the domain percent-encoded; none when it
    // does not form a URL.
    static std::optional<foundation::URL> faviconURL(const std::string& base, const std::string& domain);
    // The rows for a senders map, reusing the rows of `current` by address (see rebuild).
    Section rows(const EmailVevizorEngine::Senders& senders, const std::vector<Row>& current, std::vector<Row>& made) const;

    rx::Observable<bool> isUserAuthorized() const override { return isUserAuthorizedSubject_; }
    rx::Observable<EmailVevizorAnalyticsPresentable::Tap> taps() const override;
    rx::Observable<rx::Unit> cellUnsubscribeTaps() const override { return cellUnsubscribeAnalyticsTap_; }
    rx::Observable<bool> signInResults() const override { return signInResultSubject_; }
    rx::Observable<rx::Unit> signInModalViews() const override { return signInModalViewSubject_; }

private:
    void bind();
    void handleUnsubscribeRequest(const Row& row);
    void signIn(std::shared_ptr<foundation::Object> presenting);
    void followAccount(const GoogleAccountState& account);
    void startScan(std::string email, bool loadCache);
    // Scans the followed account again after a failed scan, unless one runs.
    void retryFailedScan();
    void rebuild(const EmailVevizorEngine::Senders& senders);

    const Services services_;
    std::shared_ptr<const EmailVevizorCellViewModel::Binding> rowBinding_;
    rx::BehaviorRelay<Section> dataSourceSubject_{Section{}};
    rx::BehaviorRelay<bool> isScanningSubject_{true};
    rx::BehaviorRelay<bool> isUserAuthorizedSubject_{false};
    rx::PublishSubject<Row> showUnsubscribeConfirmationSubject_;
    rx::PublishSubject<rx::Unit> showNoInternetConnectionSubject_;
    rx::PublishSubject<rx::Unit> signInModalViewSubject_;
    rx::PublishSubject<bool> signInResultSubject_;
    // The newest sign-in tap (main thread): an older sign-in's answer is dropped.
    uint64_t signInTap_ = 0;
    rx::PublishSubject<rx::Unit> cellUnsubscribeAnalyticsTap_;
    std::atomic<bool> reachable_{true};
    // The account being followed and whether its last scan failed: a failed scan is tried again at
    // the screen's next appearance, so the list does not stay stale.
    std::mutex accountMutex_;
    std::optional<std::string> accountEmail_;
    std::atomic<bool> lastScanFailed_{false};
    rx::BehaviorRelay<std::optional<ScanFailure>> scanFailureSubject_{std::nullopt};
    // The latest scan ended and did not fail; false while one runs, so a failure never flashes the
    // empty state before its error arrives.
    rx::BehaviorRelay<bool> lastScanSucceededSubject_{false};
    std::vector<foundation::Task<void>> streamTasks_;
    Input input_;
    Output output_;
};

}  // namespace vevizor
