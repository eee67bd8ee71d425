#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Net/Transport.hpp"

namespace net {

// A transport for virtual-time tests: scripted answers per method and URL path, each after a delay
// measured on the clock (so a manual clock decides when it arrives), delivered on a serial queue of
// its own like a real session's. Every request is logged.
class FakeTransport final : public Transport, public std::enable_shared_from_this<FakeTransport> {
public:
    struct Answer {
        int64_t statusCode = 200;
        foundation::HTTPHeaders headers;
        foundation::Data body;
        double delay = 0;  // seconds on the clock
        std::optional<foundation::URLError::Code> error;
        bool never = false;  // no answer until cancelled

        static Answer status(int64_t statusCode, std::string body = "", foundation::HTTPHeaders headers = {});
        static Answer json(int64_t statusCode, const nlohmann::json& body);
        static Answer failure(foundation::URLError::Code code);
        static Answer silence();
        Answer after(double seconds) const;
    };

    static std::shared_ptr<FakeTransport> make();

    // Answers for requests with this method and URL path, used in order; the last one repeats.
    void enqueue(const std::string& method, const std::string& path, Answer answer);
    // For requests that match no route (default: 404 with an empty body).
    void setFallback(Answer answer);

    std::vector<foundation::URLRequest> requests() const;
    // Requests sent and neither answered nor cancelled yet.
    size_t pendingCount() const;

    std::shared_ptr<Cancellable> send(const foundation::URLRequest& request, Completion completion) override;

private:
    FakeTransport();
    Answer answerFor(const foundation::URLRequest& request);

    struct Exchange;
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::deque<Answer>> routes_;
    Answer fallback_ = Answer::status(404);
    std::vector<foundation::URLRequest> log_;
    std::vector<std::weak_ptr<Exchange>> inFlight_;
    std::shared_ptr<foundation::DispatchQueue> queue_;
};

}  // namespace net
