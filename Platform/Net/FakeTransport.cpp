/*
 * Answers requests from a script instead of a network. Sending logs the request, picks an answer
 * by method and path and schedules its delivery on the transport's own queue; cancelling schedules
 * a cancelled error on that same queue. Both paths share one exchange, and whichever takes its
 * completion first is the one that reports. The transport's mutex guards the routes, the fallback,
 * the log and the in-flight list, while an exchange has a lock of its own.
 */
#include "Platform/Net/FakeTransport.hpp"

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/URL.hpp"

namespace net {

using foundation::URLError;

struct FakeTransport::Exchange {
    std::mutex mutex;
    bool done = false;
    Completion completion;

    // Hands the completion over once; later calls get nothing.
    Completion take() {
        std::lock_guard lock(mutex);
        if (done) return nullptr;
        done = true;
        // The caller runs the completion after this lock is released, so a completion may itself
        // ask for `pendingCount`, which locks the exchange again.
        return std::move(completion);
    }
    bool isDone() {
        std::lock_guard lock(mutex);
        return done;
    }
};

FakeTransport::Answer FakeTransport::Answer::status(int64_t statusCode, std::string body, foundation::HTTPHeaders headers) {
    Answer answer;
    answer.statusCode = statusCode;
    answer.body = foundation::Data::fromString(body);
    answer.headers = std::move(headers);
    return answer;
}

FakeTransport::Answer FakeTransport::Answer::json(int64_t statusCode, const nlohmann::json& body) {
    return status(statusCode, body.dump(), {{"Content-Type", "application/json"}});
}

FakeTransport::Answer FakeTransport::Answer::failure(URLError::Code code) {
    Answer answer;
    answer.error = code;
    return answer;
}

FakeTransport::Answer FakeTransport::Answer::silence() {
    Answer answer;
    answer.never = true;
    return answer;
}

FakeTransport::Answer FakeTransport::Answer::after(double seconds) const {
    Answer answer = *this;
    answer.delay = seconds;
    return answer;
}

std::shared_ptr<FakeTransport> FakeTransport::make() { return std::shared_ptr<FakeTransport>(new FakeTransport()); }

FakeTransport::FakeTransport() : queue_(foundation::DispatchQueue::make("net.fake-transport")) {}

void FakeTransport::enqueue(const std::string& method, const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    routes_[{method, path}].push_back(std::move(answer));
}

void FakeTransport::setFallback(Answer answer) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(answer);
}

std::vector<foundation::URLRequest> FakeTransport::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

size_t FakeTransport::pendingCount() const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    // Only the scheduled delivery and the cancel token own an exchange, so an entry expires once
    // both are gone and is then not counted.
    for (const auto& weak : inFlight_)
        if (auto exchange = weak.lock(); exchange && !exchange->isDone()) ++count;
    return count;
}

// Takes no lock itself: the caller must hold `mutex_`.
FakeTransport::Answer FakeTransport::answerFor(const foundation::URLRequest& request) {
    auto url = foundation::URL::string(request.url);
    // A URL that does not parse is matched by its whole text.
    std::string path = url ? url->path() : request.url;
    auto found = routes_.find({request.httpMethod, path});
    if (found == routes_.end() || found->second.empty()) return fallback_;
    Answer answer = found->second.front();
    // With A then B queued, the first request gets A and removes it; the second gets B, which
    // stays for the third and later ones.
    if (found->second.size() > 1) found->second.pop_front();
    return answer;
}

std::shared_ptr<Cancellable> FakeTransport::send(const foundation::URLRequest& request, Completion completion) {
    auto exchange = std::make_shared<Exchange>();
    exchange->completion = std::move(completion);
    Answer answer;
    {
        std::lock_guard lock(mutex_);
        log_.push_back(request);
        inFlight_.push_back(exchange);
        answer = answerFor(request);
    }
    auto url = request.url;
    auto queue = queue_;
    // Captures copies, because it runs after `send` has returned.
    auto deliver = [exchange, answer, url] {
        auto completion = exchange->take();
        if (!completion) return;
        if (answer.error) return completion(std::nullopt, nullptr, URLError(*answer.error, url));
        auto response = std::make_shared<foundation::HTTPURLResponse>(url, answer.statusCode, answer.headers,
                                                                      static_cast<int64_t>(answer.body.count()));
        completion(answer.body, response, std::nullopt);
    };
    if (!answer.never) {
        if (answer.delay > 0)
            queue->asyncAfter(answer.delay, deliver);
        else
            queue->async(deliver);
    }
    // The error goes through the queue, so the completion does not run inside `cancel`. A delayed
    // answer that fires later finds the completion taken and does nothing.
    return std::make_shared<CancellableToken>([exchange, queue, url] {
        queue->async([exchange, url] {
            if (auto completion = exchange->take()) completion(std::nullopt, nullptr, URLError(URLError::cancelled, url));
        });
    });
}

}  // namespace net
