// gmail-loopback-server --port-file F [--mailbox N] [--senders S] [--hostile] [--token T]
//     [--paging stuck|endless] [--refuse ROUTE:STATUS[:TIMES[:RETRY_AFTER]]]... [--broken-ids]
//     [--settings FILE] [--record FILE] [--seconds T] [--max-requests R]
// Serves a generated mailbox on 127.0.0.1 until SIGTERM/SIGINT, the time limit or the request limit.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Tools/LoopbackSupport/LoopbackSupport.hpp"
#include "tests/Support/GmailLoopbackServer.hpp"

namespace {

using loopback::writeFile;

// Returns the exit status as well as printing, so main can end with "return usage(...)" for bad
// options and for failed file writes alike.
int usage(const std::string& message) {
    std::cerr << "gmail-loopback-server: " << message << "\n"
              << "usage: gmail-loopback-server --port-file F [--mailbox N] [--senders S] [--hostile] [--token T]\n"
                 "       [--paging stuck|endless] [--refuse ROUTE:STATUS[:TIMES[:RETRY_AFTER]]]... [--broken-ids]\n"
                 "       [--settings FILE] [--record FILE] [--seconds T] [--max-requests R]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    loopback::Options options;
    options.maxRequests = 20000;
    std::string token;
    // A negative sender count stands for "not given" and is worked out from the mailbox size once
    // the options are read.
    long mailbox = 3000, senders = -1;
    bool hostile = false, brokenIDs = false;
    using Server = nimbora::testing::GmailLoopbackServer;
    auto paging = Server::Paging::normal;
    // Refusals are collected here first because the server they apply to is built only after the
    // whole command line has been read.
    struct Refusal {
        Server::Route route;
        int status;
        std::size_t times;
        std::optional<std::string> retryAfter;
    };
    std::vector<Refusal> refusals;
    // ROUTE:STATUS[:TIMES[:RETRY_AFTER]], TIMES 1 unless given.
    auto refusal = [](const std::string& text) {
        auto fields = loopback::colonFields(text);
        auto route = Server::routeNamed(fields[0]);
        if (!route || fields.size() < 2 || fields.size() > 4) throw std::invalid_argument("--refuse " + text);
        // ROUTE:503:3:10 gives status 503, three times, with "10" kept as text for retryAfter;
        // ROUTE:503 alone gives one time and no retryAfter.
        Refusal made{*route, std::stoi(fields[1]), fields.size() > 2 ? std::stoul(fields[2]) : 1, std::nullopt};
        if (fields.size() > 3) made.retryAfter = fields[3];
        if (made.status < 100 || made.status > 599) throw std::invalid_argument("--refuse " + text);
        return made;
    };
    // Handles the options particular to this tool; returning false marks an option it does not
    // know. value() is called only in the branches whose option takes an argument.
    auto problem = loopback::readOptions(argc, argv, options, [&](const std::string& option, const auto& value) {
        if (option == "--mailbox") mailbox = std::stol(value());
        else if (option == "--senders") senders = std::stol(value());
        else if (option == "--hostile") hostile = true;
        else if (option == "--broken-ids") brokenIDs = true;
        else if (option == "--refuse") refusals.push_back(refusal(value()));
        else if (option == "--paging") {
            // Kept in a local because both comparisons must look at the same argument.
            auto named = value();
            if (named == "stuck") paging = Server::Paging::stuckToken;
            else if (named == "endless") paging = Server::Paging::endless;
            else throw std::invalid_argument("--paging is stuck or endless");
        }
        else if (option == "--token") token = value();
        else return false;
        return true;
    });
    if (problem) return usage(*problem);
    const std::string &portFile = options.portFile, &settingsFile = options.settingsFile, &recordFile = options.recordFile;
    const long seconds = options.seconds, maxRequests = options.maxRequests;
    // The upper bound also keeps the later cast of the mailbox size to int free of loss.
    if (mailbox < 0 || mailbox > 1000000) return usage("a figure is out of range");
    // One sender for every ten messages, and at least one: 3000 messages give 300 senders, 5
    // messages give 1.
    if (senders < 0) senders = std::max(1L, mailbox / 10);

    nimbora::testing::GmailLoopbackServer server(
        nimbora::testing::GmailLoopbackServer::sampleMailbox(static_cast<int>(mailbox), static_cast<int>(senders), hostile),
        static_cast<std::size_t>(maxRequests));
    // Without --token the server keeps whatever it accepts by default.
    if (!token.empty()) server.acceptToken(token);
    server.setPaging(paging);
    if (brokenIDs) server.listBrokenIDs();
    // Applied in command-line order, before the server starts, so the first request already meets
    // them.
    for (const auto& each : refusals) server.refuse(each.route, each.status, each.times, each.retryAfter);
    if (!recordFile.empty()) {
        // The record is written once straight away, so the file exists before any request, and
        // again at each change the server reports.
        auto write = loopback::recordWriter(recordFile, [&server] { return server.record(); });
        server.onChange([write] { write(); });
        write();
    }
    // Set up before the server starts, so that a stop signal during the remaining setup is caught
    // too.
    loopback::catchStopSignals();
    server.start();

    // The settings need the server's URLs, so they are pointed at it only after start().
    if (!settingsFile.empty()) {
        auto failed = loopback::pointSettings(settingsFile, {{"gmailUsersBaseURL", server.url("/gmail/v1/users")},
                                                             {"googleAPIsRootURL", server.url("")},
                                                             {"googleTokenURL", server.url("/token")}});
        if (failed) return usage(*failed);
    }
    // Written last: once the port file appears, the server has been started and the settings, if
    // any, already lead to it.
    if (!writeFile(portFile, std::to_string(server.port()) + "\n")) return usage("cannot write " + portFile);
    std::cerr << "gmail-loopback-server: " << mailbox << " messages from " << senders << " senders on "
              << server.url("") << "\n";

    // The request count is compared with the same limit that was given to the server's
    // constructor.
    loopback::serveUntilStopped(seconds, [&server, maxRequests] {
        return server.requestCount() >= static_cast<std::size_t>(maxRequests);
    });
    server.stop();
    return 0;
}
