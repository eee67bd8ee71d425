#include "Platform/Foundation/URLSession.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>
#include <unordered_map>
#include <utility>

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include "Platform/Foundation/Clock.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/ThreadPool.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/SystemInfo.hpp"
#include "Platform/Foundation/URL.hpp"

namespace foundation {

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> nextTaskIdentifier{1};
std::atomic<bool> transfersCountAsWork{false};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
    return scheme;
}

std::string describe(URLError::Code code) {
    switch (code) {
        case URLError::cancelled: return "cancelled";
        case URLError::badURL: return "bad URL";
        case URLError::timedOut: return "The request timed out.";
        case URLError::unsupportedURL: return "unsupported URL";
        case URLError::cannotFindHost: return "A server with the specified hostname could not be found.";
        case URLError::cannotConnectToHost: return "Could not connect to the server.";
        case URLError::networkConnectionLost: return "The network connection was lost.";
        case URLError::badServerResponse: return "The server returned an invalid response.";
        case URLError::notConnectedToInternet: return "The Internet connection appears to be offline.";
        case URLError::fileDoesNotExist: return "The requested URL was not found on this server.";
        case URLError::dataLengthExceedsMaximum: return "The resource exceeds the maximum size.";
        case URLError::secureConnectionFailed:
            return "An SSL error has occurred and a secure connection to the server cannot be made.";
        case URLError::cannotCreateFile: return "The file could not be created.";
        case URLError::cannotWriteToFile: return "The file could not be written.";
        case URLError::unknown: break;
    }
    return "An unknown error occurred.";
}

URLError::Code codeFor(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_HOST: return URLError::cannotFindHost;
        case CURLE_COULDNT_CONNECT: return URLError::cannotConnectToHost;
        case CURLE_OPERATION_TIMEDOUT: return URLError::timedOut;
        case CURLE_URL_MALFORMAT: return URLError::badURL;
        case CURLE_UNSUPPORTED_PROTOCOL: return URLError::unsupportedURL;
        case CURLE_FILE_COULDNT_READ_FILE: return URLError::fileDoesNotExist;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE: return URLError::networkConnectionLost;
        case CURLE_WEIRD_SERVER_REPLY: return URLError::badServerResponse;
        case CURLE_WRITE_ERROR: return URLError::cannotWriteToFile;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE: return URLError::secureConnectionFailed;
        default: return URLError::unknown;
    }
}

double seconds() {
    // Transport timeouts are real time, whatever clock the rest of the process runs on.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

fs::path temporaryDirectory() {
    std::error_code error;
    auto home = environment().homeDirectory;
    if (!home.empty() && fs::is_directory(home / "tmp", error)) return home / "tmp";
    return fs::temp_directory_path(error);
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

URLError::URLError(Code code, std::string failingURL)
    : Error(errorDomain, code, describe(code)), failingURL_(std::move(failingURL)) {}

URLRequest::URLRequest(const URL& url) : url(url.absoluteString()) {}

void URLRequest::setValue(std::string value, const std::string& field) {
    allHTTPHeaderFields.erase(field);
    allHTTPHeaderFields.emplace(field, std::move(value));
}

void URLRequest::addValue(const std::string& value, const std::string& field) {
    auto found = allHTTPHeaderFields.find(field);
    if (found == allHTTPHeaderFields.end()) {
        allHTTPHeaderFields.emplace(field, value);
    } else {
        found->second += ", " + value;
    }
}

std::optional<std::string> URLRequest::value(std::string_view field) const {
    auto found = allHTTPHeaderFields.find(field);
    if (found == allHTTPHeaderFields.end()) return std::nullopt;
    return found->second;
}

std::optional<std::string> HTTPURLResponse::value(std::string_view field) const {
    auto found = headers_.find(field);
    if (found == headers_.end()) return std::nullopt;
    return found->second;
}

// ---------------------------------------------------------------------------------------------------
// The transport: one thread driving a curl multi handle.

struct URLSessionTask::Transfer {
    std::shared_ptr<URLSessionTask> task;  // kept alive while the transfer runs
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url;
    std::string requestBody;
    bool isHTTP = false;

    Data body;
    std::FILE* file = nullptr;
    fs::path location;

    HTTPHeaders responseHeaders;
    int64_t expected = -1;
    bool expectedKnown = false;
    int64_t written = 0;

    double idleTimeout = 60;
    double resourceTimeout = 0;
    int64_t maximumBody = 0;
    double lastActivity = 0;
    // When the task started, on the process clock of then and in real time.
    std::shared_ptr<Clock> clock;
    double startedOnClock = 0, startedReal = 0;
    curl_off_t lastDown = 0, lastUp = 0;
    std::optional<URLError> failure;  // set by a callback that aborted the transfer
    bool countedAsWork = false;       // holds one unit of background activity until it finishes

    ~Transfer() {
        if (file) std::fclose(file);
        if (!location.empty()) {
            std::error_code ignored;
            fs::remove(location, ignored);
        }
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }

    // How long the task has run. A transfer that counts as work holds a manual clock still until it
    // ends: it is measured in real time.
    double age() const { return countedAsWork ? seconds() - startedReal : clock->monotonic() - startedOnClock; }

    void readExpectedLength() {
        if (expectedKnown) return;
        expectedKnown = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
            expected = length;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* context) {
        auto* transfer = static_cast<Transfer*>(context);
        std::string_view line(data, size * count);
        transfer->lastActivity = seconds();
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        // Each status line starts a response of its own (redirects, 100 Continue): keep the last one.
        if (line.substr(0, 5) == "HTTP/") {
            transfer->responseHeaders.clear();
            transfer->expectedKnown = false;
            return size * count;
        }
        auto colon = line.find(':');
        if (colon == std::string_view::npos) return size * count;
        std::string name(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        auto found = transfer->responseHeaders.find(name);
        if (found == transfer->responseHeaders.end()) {
            transfer->responseHeaders.emplace(std::move(name), std::string(value));
        } else {
            found->second += ", " + std::string(value);
        }
        return size * count;
    }

    static size_t onData(char* data, size_t size, size_t count, void* context) {
        auto* transfer = static_cast<Transfer*>(context);
        size_t bytes = size * count;
        transfer->lastActivity = seconds();
        transfer->readExpectedLength();
        const int64_t held = transfer->task->download_ ? transfer->written : static_cast<int64_t>(transfer->body.count());
        // An announced length past the bound fails before anything is kept.
        if (transfer->expected > transfer->maximumBody ||
            static_cast<uint64_t>(held) + bytes > static_cast<uint64_t>(transfer->maximumBody)) {
            transfer->failure = URLError(URLError::dataLengthExceedsMaximum, transfer->url);
            return 0;
        }
        if (!transfer->task->download_) {
            transfer->body.append(data, bytes);
            return bytes;
        }
        if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
            transfer->failure = URLError(URLError::cannotWriteToFile, transfer->url);
            return 0;
        }
        transfer->written += static_cast<int64_t>(bytes);
        auto session = transfer->task->session_;
        auto task = std::static_pointer_cast<URLSessionDownloadTask>(transfer->task);
        int64_t total = transfer->written, expected = transfer->expected;
        session->delegateQueue_->async([session, task, bytes, total, expected] {
            if (auto delegate = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(session->delegate()))
                delegate->didWriteData(*session, *task, static_cast<int64_t>(bytes), total, expected);
        });
        return bytes;
    }

    std::shared_ptr<URLResponse> response() {
        char* effective = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        std::string finalURL = effective ? effective : url;
        readExpectedLength();
        if (!isHTTP) {
            int64_t length = expected >= 0 ? expected : written + static_cast<int64_t>(body.count());
            return std::make_shared<URLResponse>(finalURL, length);
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        return std::make_shared<HTTPURLResponse>(finalURL, status, std::move(responseHeaders), expected);
    }

    // On the transport thread, when the transfer has ended in any way.
    static void finished(std::shared_ptr<Transfer> transfer, std::optional<URLError> error) {
        auto task = transfer->task;
        std::optional<Data> body;
        std::shared_ptr<URLResponse> response;
        fs::path location;
        if (transfer->file) {
            if (std::fclose(transfer->file) != 0 && !error) error = URLError(URLError::cannotWriteToFile, transfer->url);
            transfer->file = nullptr;
        }
        if (!error) {
            response = transfer->response();
            if (task->download_) {
                location = std::exchange(transfer->location, fs::path());  // removed after the delegate saw it
            } else {
                body = std::move(transfer->body);
            }
        } else if (!transfer->location.empty()) {
            // A failed download's file is gone before anyone hears of the failure.
            std::error_code ignored;
            fs::remove(std::exchange(transfer->location, fs::path()), ignored);
        }
        URLSessionTask::deliverOutcome(task, std::move(body), std::move(response), std::move(error), std::move(location));
    }

    static int onProgress(void* context, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
        auto* transfer = static_cast<Transfer*>(context);
        if (down != transfer->lastDown || up != transfer->lastUp) {
            transfer->lastDown = down;
            transfer->lastUp = up;
            transfer->lastActivity = seconds();
        }
        return 0;
    }
};

namespace {

class Transport {
public:
    using Transfer = URLSessionTask::Transfer;

    static Transport& shared() {
        static Transport transport;
        return transport;
    }

    void start(std::shared_ptr<Transfer> transfer) {
        if (transfersCountAsWork.load()) {
            transfer->countedAsWork = true;
            detail::Activity::begin();
        }
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
        curl_multi_wakeup(multi_);
    }

    void cancel(std::shared_ptr<Transfer> transfer) {
        std::lock_guard lock(mutex_);
        cancelled_.push_back(std::move(transfer));
        curl_multi_wakeup(multi_);
    }

private:
    Transport() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Transport() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            curl_multi_wakeup(multi_);
        }
        thread_.join();
        for (auto& [easy, transfer] : running_) curl_multi_remove_handle(multi_, easy);
        running_.clear();
        incoming_.clear();
        cancelled_.clear();
        curl_multi_cleanup(multi_);
    }

    void run() {
        while (true) {
            std::deque<std::shared_ptr<Transfer>> incoming, cancelled;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
                incoming.swap(incoming_);
                cancelled.swap(cancelled_);
            }
            for (auto& transfer : incoming) {
                transfer->lastActivity = seconds();
                running_[transfer->easy] = transfer;
                curl_multi_add_handle(multi_, transfer->easy);
            }
            for (auto& transfer : cancelled)
                if (running_.count(transfer->easy)) finish(transfer, URLError(URLError::cancelled, transfer->url));

            int active = 0;
            curl_multi_perform(multi_, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                auto found = running_.find(message->easy_handle);
                if (found == running_.end()) continue;
                auto transfer = found->second;
                std::optional<URLError> error;
                if (transfer->failure) {
                    error = transfer->failure;
                } else if (message->data.result != CURLE_OK) {
                    error = URLError(codeFor(message->data.result), transfer->url);
                }
                finish(transfer, error);
            }

            double now = seconds();
            std::vector<std::shared_ptr<Transfer>> idle;
            for (auto& [easy, transfer] : running_)
                if (now - transfer->lastActivity > transfer->idleTimeout || transfer->age() > transfer->resourceTimeout)
                    idle.push_back(transfer);
            for (auto& transfer : idle) finish(transfer, URLError(URLError::timedOut, transfer->url));

            curl_multi_poll(multi_, nullptr, 0, running_.empty() ? 1000 : 20, nullptr);
        }
    }

    void finish(const std::shared_ptr<Transfer>& transfer, std::optional<URLError> error) {
        curl_multi_remove_handle(multi_, transfer->easy);
        running_.erase(transfer->easy);
        struct Ended {
            bool counted;
            ~Ended() {
                if (counted) detail::Activity::end();
            }
        } ended{std::exchange(transfer->countedAsWork, false)};
        Transfer::finished(transfer, std::move(error));
    }

    std::mutex mutex_;
    std::deque<std::shared_ptr<Transfer>> incoming_, cancelled_;
    bool stopping_ = false;
    CURLM* multi_ = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> running_;  // transport thread only
    std::thread thread_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------

URLSessionTask::URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request, bool download,
                               URLSessionDataCompletion completion)
    : request_(std::move(request)),
      identifier_(nextTaskIdentifier++),
      download_(download),
      session_(std::move(session)),
      completion_(std::move(completion)) {}

URLSessionTask::~URLSessionTask() = default;

std::string URLSessionTask::taskDescription() const {
    std::lock_guard lock(mutex_);
    return description_;
}

void URLSessionTask::setTaskDescription(std::string description) {
    std::lock_guard lock(mutex_);
    description_ = std::move(description);
}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::shared_ptr<URLResponse> URLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

bool URLSessionTask::complete(std::shared_ptr<URLSession>& session, URLSessionDataCompletion& completion) {
    std::lock_guard lock(mutex_);
    if (state_ == State::completed) return false;
    state_ = State::completed;
    transfer_.reset();
    session = std::move(session_);
    completion = std::move(completion_);
    return true;
}

void URLSessionTask::deliverOutcome(std::shared_ptr<URLSessionTask> task, std::optional<Data> body,
                                    std::shared_ptr<URLResponse> response, std::optional<URLError> error,
                                    fs::path location) {
    std::shared_ptr<URLSession> session;
    URLSessionDataCompletion completion;
    if (!task->complete(session, completion)) {
        if (!location.empty()) {
            std::error_code ignored;
            fs::remove(location, ignored);
        }
        return;
    }
    {
        std::lock_guard lock(task->mutex_);
        task->response_ = response;
    }
    auto queue = session->delegateQueue_;
    queue->async([task, session, completion = std::move(completion), body = std::move(body),
                  response = std::move(response), error = std::move(error), location = std::move(location)]() mutable {
        auto delegate = session->delegate();
        if (!location.empty()) {
            if (auto downloads = std::dynamic_pointer_cast<URLSessionDownloadDelegate>(delegate))
                downloads->didFinishDownloadingTo(*session, static_cast<URLSessionDownloadTask&>(*task), location);
            std::error_code ignored;
            fs::remove(location, ignored);
        }
        if (completion) {
            completion(std::move(body), std::move(response), std::move(error));
        } else if (delegate) {
            delegate->didCompleteWithError(*session, *task, error);
        }
        session->taskEnded(task->identifier_);
    });
}

void URLSessionTask::resume() {
    auto self = sharedAs<URLSessionTask>();
    std::shared_ptr<Transfer> transfer;
    std::shared_ptr<URLSession> session;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::suspended) return;
        state_ = State::running;
        session = session_;
    }
    const std::string& url = request_.url;
    std::string scheme = schemeOf(url);
    auto fail = [&](URLError::Code code) { deliverOutcome(self, std::nullopt, nullptr, URLError(code, url), {}); };
    if (scheme.empty()) return fail(URLError::badURL);
    if (scheme != "http" && scheme != "https" && scheme != "file") return fail(URLError::unsupportedURL);
    if (scheme != "file" && !SystemInfo::shared()->isNetworkReachable()) return fail(URLError::notConnectedToInternet);

    transfer = std::make_shared<Transfer>();
    transfer->task = self;
    transfer->url = url;
    transfer->isHTTP = scheme != "file";
    if (download_) {
        // Named as every temporary file of the process is, so what a kill leaves is removed as a leftover
        // when the app starts again.
        auto location = fileio::temporaryPathFor(temporaryDirectory() / "download");
        // Made only in the device's own tmp, never through a link in its place.
        int fd = -1;
        try {
            auto folder = fileio::OpenFolder::openParentWithin(environment().deviceFolder, location, "URL session downloads");
            fd = ::openat(folder ? folder->fd() : AT_FDCWD, folder ? location.filename().c_str() : location.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } catch (const FileError&) {
            return fail(URLError::cannotCreateFile);
        }
        if (fd < 0 || !(transfer->file = ::fdopen(fd, "wb"))) {
            if (fd >= 0) ::close(fd);
            return fail(URLError::cannotCreateFile);
        }
        transfer->location = location;
    }

    const auto& configuration = session->configuration();
    transfer->idleTimeout = request_.timeoutInterval.value_or(configuration.timeoutIntervalForRequest);
    // The one deadline rule of every request: its own, else its session's.
    transfer->resourceTimeout = request_.timeoutIntervalForResource.value_or(configuration.timeoutIntervalForResource);
    transfer->maximumBody = download_ ? configuration.maximumDownloadBytes : configuration.maximumDataTaskBodyBytes;
    transfer->clock = Clock::currentShared();
    transfer->startedOnClock = transfer->clock->monotonic();
    transfer->startedReal = seconds();
    CURL* easy = transfer->easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy from the host's environment
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);

    const std::string& method = request_.httpMethod;
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || request_.httpBody) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (request_.httpBody || method == "POST" || method == "PUT" || method == "PATCH") {
            if (request_.httpBody) transfer->requestBody.assign(request_.httpBody->stringView());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->requestBody.c_str());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->requestBody.size()));
        }
    }
    HTTPHeaders headers = configuration.httpAdditionalHeaders;
    for (const auto& [name, value] : request_.allHTTPHeaderFields) headers.insert_or_assign(name, value);
    auto unsafe = [](const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; };
    for (const auto& [name, value] : headers) {
        if (name.empty() || unsafe(name) || unsafe(value)) continue;
        // "Name;" is how curl sends a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    {
        std::lock_guard lock(mutex_);
        if (state_ != State::running) return;  // cancelled meanwhile
        transfer_ = transfer;
    }
    Transport::shared().start(std::move(transfer));
}

void URLSessionTask::cancel() {
    auto self = sharedAs<URLSessionTask>();
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::completed || state_ == State::canceling) return;
        state_ = State::canceling;
        transfer = transfer_;
    }
    if (transfer) {
        Transport::shared().cancel(std::move(transfer));
    } else {
        deliverOutcome(self, std::nullopt, nullptr, URLError(URLError::cancelled, request_.url), {});
    }
}

// ---------------------------------------------------------------------------------------------------

URLSession::URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
                       std::shared_ptr<DispatchQueue> delegateQueue)
    : configuration_(std::move(configuration)),
      delegateQueue_(delegateQueue ? std::move(delegateQueue) : DispatchQueue::make("URLSession.delegateQueue")),
      delegate_(std::move(delegate)) {
}

URLSession::~URLSession() = default;

void URLSession::setTransfersCountAsWork(bool counted) { transfersCountAsWork = counted; }

std::shared_ptr<URLSession> URLSession::shared() {
    static std::shared_ptr<URLSession> session = make();
    return session;
}

std::shared_ptr<URLSession> URLSession::make(URLSessionConfiguration configuration,
                                             std::shared_ptr<URLSessionDelegate> delegate,
                                             std::shared_ptr<DispatchQueue> delegateQueue) {
    return std::shared_ptr<URLSession>(new URLSession(std::move(configuration), std::move(delegate), std::move(delegateQueue)));
}

std::shared_ptr<URLSessionDelegate> URLSession::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, DataCompletion completion) {
    auto task = std::shared_ptr<URLSessionDataTask>(
        new URLSessionDataTask(sharedAs<URLSession>(), std::move(request), false, std::move(completion)));
    std::lock_guard lock(mutex_);
    if (invalidated_) fatalError("A task was created in a URL session that has been invalidated");
    tasks_[task->taskIdentifier()] = task;
    return task;
}

std::shared_ptr<URLSessionDownloadTask> URLSession::downloadTask(URLRequest request) {
    auto task = std::shared_ptr<URLSessionDownloadTask>(
        new URLSessionDownloadTask(sharedAs<URLSession>(), std::move(request), true, nullptr));
    std::lock_guard lock(mutex_);
    if (invalidated_) fatalError("A task was created in a URL session that has been invalidated");
    tasks_[task->taskIdentifier()] = task;
    return task;
}

void URLSession::taskEnded(uint64_t identifier) {
    std::shared_ptr<URLSessionDelegate> released;
    std::lock_guard lock(mutex_);
    tasks_.erase(identifier);
    if (invalidated_ && tasks_.empty()) released = std::move(delegate_);
}

void URLSession::finishTasksAndInvalidate() {
    std::shared_ptr<URLSessionDelegate> released;
    std::lock_guard lock(mutex_);
    invalidated_ = true;
    std::erase_if(tasks_, [](const auto& entry) { return entry.second.expired(); });
    if (tasks_.empty()) released = std::move(delegate_);
}

void URLSession::invalidateAndCancel() {
    std::vector<std::shared_ptr<URLSessionTask>> live;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [identifier, weak] : tasks_)
            if (auto task = weak.lock()) live.push_back(task);
    }
    for (const auto& task : live) task->cancel();
    finishTasksAndInvalidate();
}

}  // namespace foundation
