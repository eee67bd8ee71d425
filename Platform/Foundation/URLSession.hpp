#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Data.hpp"
#include "Platform/Foundation/Error.hpp"
#include "Platform/Foundation/Object.hpp"

namespace foundation {

class DispatchQueue;
class URL;
class URLSession;
class URLResponse;
class URLError;

// The body and response of a finished data task, or its error (body and response then empty).
using URLSessionDataCompletion =
    std::function<void(std::optional<Data>, std::shared_ptr<URLResponse>, std::optional<URLError>)>;

// Orders header names without regard to case, as HTTP does.
struct CaseInsensitiveLess {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};
using HTTPHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

// What a transfer failed with, with the platform's codes.
class URLError : public Error {
public:
    enum Code : long {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        badServerResponse = -1011,
        notConnectedToInternet = -1009,
        fileDoesNotExist = -1100,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
        cannotCreateFile = -3000,
        cannotWriteToFile = -3003,
    };
    static constexpr const char* errorDomain = "NSURLErrorDomain";

    explicit URLError(Code code, std::string failingURL = "");
    Code errorCode() const { return static_cast<Code>(code()); }
    const std::string& failingURL() const { return failingURL_; }

private:
    std::string failingURL_;
};

struct URLRequest {
    URLRequest() = default;
    URLRequest(std::string url) : url(std::move(url)) {}
    URLRequest(const char* url) : url(url) {}
    URLRequest(const URL& url);

    std::string url;
    std::string httpMethod = "GET";
    HTTPHeaders allHTTPHeaderFields;
    std::optional<Data> httpBody;
    // Seconds without any bytes moving before the transfer fails with timedOut; none takes the
    // session's timeoutIntervalForRequest.
    std::optional<double> timeoutInterval;
    // Seconds the whole task may take, however its bytes move, before it fails with timedOut; none
    // takes the session's timeoutIntervalForResource. Every task has this deadline.
    std::optional<double> timeoutIntervalForResource;

    // Replaces the field (any case); addValue appends to it with ", ". A field whose name or value holds
    // a line break is not sent, so no value can add headers of its own.
    void setValue(std::string value, const std::string& field);
    void addValue(const std::string& value, const std::string& field);
    std::optional<std::string> value(std::string_view field) const;
};

// A response to a file URL; HTTP responses are HTTPURLResponse.
class URLResponse : public Object {
public:
    URLResponse(std::string url, int64_t expectedContentLength) : url_(std::move(url)), expected_(expectedContentLength) {}
    const std::string& url() const { return url_; }
    // -1 when the length is unknown.
    int64_t expectedContentLength() const { return expected_; }

private:
    std::string url_;
    int64_t expected_;
};

class HTTPURLResponse final : public URLResponse {
public:
    HTTPURLResponse(std::string url, int64_t statusCode, HTTPHeaders headers, int64_t expectedContentLength)
        : URLResponse(std::move(url), expectedContentLength), statusCode_(statusCode), headers_(std::move(headers)) {}
    int64_t statusCode() const { return statusCode_; }
    // Header names compare without regard to case; repeated headers are joined with ", ".
    const HTTPHeaders& allHeaderFields() const { return headers_; }
    std::optional<std::string> value(std::string_view field) const;

private:
    int64_t statusCode_;
    HTTPHeaders headers_;
};

struct URLSessionConfiguration {
    static URLSessionConfiguration defaultConfiguration() { return {}; }
    // Seconds without any bytes moving before a task fails with timedOut (real time).
    double timeoutIntervalForRequest = 60;
    // Seconds a task may take from its start to its end however its bytes move, before it fails with
    // timedOut: a peer that trickles keeps the idle timeout from firing, not this one. A request may
    // name its own. Measured on the process clock (a test's manual clock moves it); a transfer that
    // counts as the app's work holds that clock still until it ends, so it is measured in real time.
    // A minute, so that no request of the process waits for ever on a peer that keeps it talking.
    double timeoutIntervalForResource = 60;
    HTTPHeaders httpAdditionalHeaders;
    // A data task's body is kept in memory: a longer one ends the task with dataLengthExceedsMaximum
    // as soon as it passes the bound.
    int64_t maximumDataTaskBodyBytes = 64ll << 20;
    // The same for a download's file: an announced length past it fails before anything is written, a
    // body that grows past it fails there; the file is removed either way.
    int64_t maximumDownloadBytes = std::numeric_limits<int64_t>::max();
};

class URLSessionTask : public Object {
public:
    enum class State { suspended, running, canceling, completed };

    ~URLSessionTask() override;
    uint64_t taskIdentifier() const { return identifier_; }
    const URLRequest& originalRequest() const { return request_; }
    std::string taskDescription() const;
    void setTaskDescription(std::string description);
    State state() const;
    // The server's answer once the transfer has ended without an error (the HTTP status, headers and
    // announced length); none before that and after a failure. Set before any completion or delegate
    // callback of the task runs.
    std::shared_ptr<URLResponse> response() const;

    // Starts the transfer; a started task ignores it. With the device offline the task fails at once
    // with notConnectedToInternet (file URLs still load).
    void resume();
    // Ends the task with `cancelled` unless it has completed.
    void cancel();

    struct Transfer;  // the transport's record of a running task

protected:
    URLSessionTask(std::shared_ptr<URLSession> session, URLRequest request, bool download,
                   URLSessionDataCompletion completion);

private:
    friend class URLSession;
    friend struct Transfer;
    // Ends the task once: marks it completed and hands over what delivering its outcome needs.
    bool complete(std::shared_ptr<URLSession>& session, URLSessionDataCompletion& completion);
    // Completes the task and reports the outcome on the delegate queue: the downloaded file first,
    // then the completion handler or the delegate's didCompleteWithError.
    static void deliverOutcome(std::shared_ptr<URLSessionTask> task, std::optional<Data> body,
                               std::shared_ptr<URLResponse> response, std::optional<URLError> error,
                               std::filesystem::path location);

    URLRequest request_;
    const uint64_t identifier_;
    const bool download_;
    mutable std::mutex mutex_;
    std::shared_ptr<URLSession> session_;  // released once the task has completed
    URLSessionDataCompletion completion_;
    std::string description_;
    std::shared_ptr<URLResponse> response_;
    State state_ = State::suspended;
    std::shared_ptr<Transfer> transfer_;
};

class URLSessionDataTask final : public URLSessionTask {
public:
    using URLSessionTask::URLSessionTask;
};

class URLSessionDownloadTask final : public URLSessionTask {
public:
    using URLSessionTask::URLSessionTask;
};

// Every callback runs on the session's delegate queue, in the order the transfer produced them.
class URLSessionDelegate {
public:
    virtual ~URLSessionDelegate() = default;
    // Once per task without a completion handler, after everything else of that task.
    virtual void didCompleteWithError(URLSession&, URLSessionTask&, const std::optional<URLError>&) {}
};

class URLSessionDownloadDelegate : public URLSessionDelegate {
public:
    // After each piece written; `totalBytesExpectedToWrite` is -1 when the server gave no length.
    virtual void didWriteData(URLSession&, URLSessionDownloadTask&, int64_t /*bytesWritten*/,
                              int64_t /*totalBytesWritten*/, int64_t /*totalBytesExpectedToWrite*/) {}
    // The downloaded body, whatever the HTTP status. `location` is removed once this returns.
    virtual void didFinishDownloadingTo(URLSession&, URLSessionDownloadTask&, const std::filesystem::path& location) = 0;
};

// HTTP(S) and file:// loading over one transfer thread. Completions and delegate callbacks run on the
// delegate queue: the one given, or a serial queue the session makes for itself.
class URLSession : public Object {
public:
    using DataCompletion = URLSessionDataCompletion;

    static std::shared_ptr<URLSession> shared();
    // Whether a transfer counts as background work in flight until its outcome is queued, so that the
    // main loop's idle and a manual clock's advance wait for it. Off by default: tests script their
    // servers against virtual time (an answer held for a day while the clock moves on). A program run
    // on a manual clock against real peers (the console's tours) turns it on.
    static void setTransfersCountAsWork(bool counted);
    // The delegate is held strongly until the session is invalidated and its tasks have ended.
    static std::shared_ptr<URLSession> make(URLSessionConfiguration configuration = {},
                                            std::shared_ptr<URLSessionDelegate> delegate = nullptr,
                                            std::shared_ptr<DispatchQueue> delegateQueue = nullptr);
    ~URLSession() override;

    // `completion` gets the body and response, or the error (body and response then empty). A task
    // made without one reports to the delegate's didCompleteWithError instead.
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, DataCompletion completion = nullptr);
    // Reports through the download delegate.
    std::shared_ptr<URLSessionDownloadTask> downloadTask(URLRequest request);

    const URLSessionConfiguration& configuration() const { return configuration_; }
    const std::shared_ptr<DispatchQueue>& delegateQueue() const { return delegateQueue_; }
    std::shared_ptr<URLSessionDelegate> delegate() const;

    // No new tasks; running ones finish, then the delegate is let go.
    void finishTasksAndInvalidate();
    // No new tasks; running ones are cancelled, then the delegate is let go.
    void invalidateAndCancel();

private:
    friend class URLSessionTask;
    friend struct URLSessionTask::Transfer;
    URLSession(URLSessionConfiguration configuration, std::shared_ptr<URLSessionDelegate> delegate,
               std::shared_ptr<DispatchQueue> delegateQueue);
    void taskEnded(uint64_t identifier);

    URLSessionConfiguration configuration_;
    std::shared_ptr<DispatchQueue> delegateQueue_;
    mutable std::mutex mutex_;
    std::shared_ptr<URLSessionDelegate> delegate_;
    bool invalidated_ = false;
    std::map<uint64_t, std::weak_ptr<URLSessionTask>> tasks_;
};

}  // namespace foundation
