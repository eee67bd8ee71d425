#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nimbora::testing {

// An HTTP server on 127.0.0.1 at a free port, for the test's lifetime. Handlers are cpp-httplib's, or
// scripted answers per route (`answer`) with faults: any status, a slow answer held until release()
// (or its limit), a dropped connection. Every request is logged. Reads and writes give up after a few
// seconds, so a stuck client or handler cannot hold a test for long.
class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        httplib::Headers headers;
        // Slow: the answer waits until release() or this many seconds, whichever comes first.
        double holdSeconds = 0;
        // The connection closes after the headers, before the promised body.
        bool drop = false;

        static Answer json(int status, std::string body) { return Answer{status, std::move(body)}; }
        static Answer text(int status, std::string body) { return Answer{status, std::move(body), "text/plain"}; }
        static Answer slow(double holdSeconds, Answer then) {
            then.holdSeconds = holdSeconds;
            return then;
        }
        static Answer dropped() {
            Answer answer;
            answer.drop = true;
            return answer;
        }
    };

    // An answer let out one byte per step() the test takes (after each move of its manual clock, say),
    // so a peer trickles exactly as fast as the test says and never by the machine's time. close()
    // ends every answer it paces, cut short. Each answer gives up after a minute without a step, so a
    // failed test cannot hold the server.
    class Trickle {
    public:
        void step() {
            std::lock_guard lock(mutex_);
            ++allowed_;
            changed_.notify_all();
        }
        void close() {
            std::lock_guard lock(mutex_);
            closed_ = true;
            changed_.notify_all();
        }
        // Replaces the answer's body with the same bytes at the pace of `trickle` (on the server's thread).
        static void pace(const std::shared_ptr<Trickle>& trickle, httplib::Response& response) {
            auto body = std::make_shared<std::string>(std::move(response.body));
            auto type = response.get_header_value("Content-Type");
            response.body.clear();
            response.headers.erase("Content-Type");
            response.set_content_provider(body->size(), type, [trickle, body](size_t offset, size_t, httplib::DataSink& sink) {
                std::unique_lock lock(trickle->mutex_);
                if (!trickle->changed_.wait_for(lock, std::chrono::minutes(1),
                                                [&] { return trickle->closed_ || trickle->taken_ < trickle->allowed_; }) ||
                    trickle->closed_)
                    return false;
                ++trickle->taken_;
                lock.unlock();
                const bool written = sink.write(body->data() + offset, 1);
                lock.lock();
                trickle->sent_ += written;
                return written;
            });
        }
        // The bytes written to the peer so far, over every answer paced.
        std::size_t sent() const {
            std::lock_guard lock(mutex_);
            return sent_;
        }

    private:
        mutable std::mutex mutex_;
        std::condition_variable changed_;
        std::size_t allowed_ = 0, taken_ = 0, sent_ = 0;
        bool closed_ = false;
    };

    struct LoggedRequest {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;
    };

    LoopbackServer() {
        server_.set_read_timeout(5, 0);
        server_.set_write_timeout(5, 0);
        // One request per connection: stopping never waits for an idle keep-alive connection.
        server_.set_keep_alive_max_count(1);
        // Logged before the response goes out: a client holding its answer finds its request here.
        server_.set_post_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            log_.push_back({request.method, request.path, request.headers, request.body});
        });
    }
    ~LoopbackServer() { stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return server_; }

    // Scripted answers for `method` ("GET", "POST", "PUT", "DELETE", "PATCH") and the exact `path`, used
    // in order; the last one repeats. Add routes before start().
    void answer(const std::string& method, const std::string& path, Answer answer) {
        bool known;
        {
            std::lock_guard lock(mutex_);
            auto& queue = answers_[{method, path}];
            known = !queue.empty();
            queue.push_back(std::move(answer));
        }
        if (known) return;
        // Routes are regular expressions: the path matches only itself.
        std::string pattern;
        for (char c : path) {
            if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos) pattern += '\\';
            pattern += c;
        }
        auto handler = [this, key = std::make_pair(method, path)](const httplib::Request&, httplib::Response& response) {
            serve(nextAnswer(key), response);
        };
        if (method == "GET") server_.Get(pattern, handler);
        else if (method == "POST") server_.Post(pattern, handler);
        else if (method == "PUT") server_.Put(pattern, handler);
        else if (method == "DELETE") server_.Delete(pattern, handler);
        else if (method == "PATCH") server_.Patch(pattern, handler);
        else throw std::invalid_argument("LoopbackServer::answer: unsupported method " + method);
    }

    // Binds (the socket listens from here on, so no request is lost) and serves on a thread of its own.
    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("The loopback server could not bind");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that is running.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!server_.is_running() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        release();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // The requests handled so far, in order.
    std::vector<LoggedRequest> requests() const {
        std::lock_guard lock(mutex_);
        return log_;
    }

    // For handlers that must hold a response back: blocks until release() or `limitSeconds` passed.
    bool waitForRelease(double limitSeconds = 5) {
        std::unique_lock lock(mutex_);
        return released_.wait_for(lock, std::chrono::duration<double>(limitSeconds), [this] { return isReleased_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        isReleased_ = true;
        released_.notify_all();
    }

private:
    Answer nextAnswer(const std::pair<std::string, std::string>& key) {
        std::lock_guard lock(mutex_);
        auto& queue = answers_[key];
        Answer next = queue.front();
        if (queue.size() > 1) queue.pop_front();
        return next;
    }

    void serve(const Answer& answer, httplib::Response& response) {
        if (answer.holdSeconds > 0) waitForRelease(answer.holdSeconds);
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) response.set_header(name, value);
        if (answer.drop) {
            response.set_content_provider(
                64, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        response.set_content(answer.body, answer.contentType);
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<LoggedRequest> log_;
    std::condition_variable released_;
    bool isReleased_ = false;
    std::map<std::pair<std::string, std::string>, std::deque<Answer>> answers_;
};

}  // namespace nimbora::testing
