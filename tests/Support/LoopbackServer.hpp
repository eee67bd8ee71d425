#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nimbora::testing {

// An HTTP server on 127.0.0.1 at a free port, for the test's lifetime. Handlers are cpp-httplib's;
// every request is logged. Reads and writes give up after a few seconds, so a stuck client or handler
// cannot hold a test for long.
class LoopbackServer {
public:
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
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<LoggedRequest> log_;
    std::condition_variable released_;
    bool isReleased_ = false;
};

}  // namespace nimbora::testing
