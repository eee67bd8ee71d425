// gmail-loopback-server --port-file F [--mailbox N] [--senders S] [--hostile] [--token T]
//     [--paging stuck|endless] [--refuse ROUTE:STATUS[:TIMES[:RETRY_AFTER]]]... [--broken-ids]
//     [--settings FILE] [--record FILE] [--seconds T] [--max-requests R]
// Serves a generated mailbox on 127.0.0.1 until SIGTERM/SIGINT, the time limit or the request limit.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tests/Support/GmailLoopbackServer.hpp"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// Written whole to a new file, then moved over the old one: a reader never sees half a file.
bool writeFile(const std::string& path, const std::string& text) {
    auto temporary = path + ".partial";
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!(out << text)) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

int usage(const std::string& message) {
    std::cerr << "gmail-loopback-server: " << message << "\n"
              << "usage: gmail-loopback-server --port-file F [--mailbox N] [--senders S] [--hostile] [--token T]\n"
                 "       [--paging stuck|endless] [--refuse ROUTE:STATUS[:TIMES[:RETRY_AFTER]]]... [--broken-ids]\n"
                 "       [--settings FILE] [--record FILE] [--seconds T] [--max-requests R]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string portFile, settingsFile, recordFile, token;
    long mailbox = 3000, senders = -1, seconds = 600, maxRequests = 20000;
    bool hostile = false, brokenIDs = false;
    using Server = nimbora::testing::GmailLoopbackServer;
    auto paging = Server::Paging::normal;
    struct Refusal {
        Server::Route route;
        int status;
        std::size_t times;
        std::optional<std::string> retryAfter;
    };
    std::vector<Refusal> refusals;
    // ROUTE:STATUS[:TIMES[:RETRY_AFTER]], TIMES 1 unless given.
    auto refusal = [](const std::string& text) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (auto colon = text.find(':'); ; colon = text.find(':', start)) {
            fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        auto route = Server::routeNamed(fields[0]);
        if (!route || fields.size() < 2 || fields.size() > 4) throw std::invalid_argument("--refuse " + text);
        Refusal made{*route, std::stoi(fields[1]), fields.size() > 2 ? std::stoul(fields[2]) : 1, std::nullopt};
        if (fields.size() > 3) made.retryAfter = fields[3];
        if (made.status < 100 || made.status > 599) throw std::invalid_argument("--refuse " + text);
        return made;
    };
    try {
        for (int i = 1; i < argc; ++i) {
            std::string option = argv[i];
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
                return argv[++i];
            };
            if (option == "--port-file") portFile = next();
            else if (option == "--mailbox") mailbox = std::stol(next());
            else if (option == "--senders") senders = std::stol(next());
            else if (option == "--hostile") hostile = true;
            else if (option == "--broken-ids") brokenIDs = true;
            else if (option == "--refuse") refusals.push_back(refusal(next()));
            else if (option == "--paging") {
                auto value = next();
                if (value == "stuck") paging = Server::Paging::stuckToken;
                else if (value == "endless") paging = Server::Paging::endless;
                else return usage("--paging is stuck or endless");
            }
            else if (option == "--token") token = next();
            else if (option == "--settings") settingsFile = next();
            else if (option == "--record") recordFile = next();
            else if (option == "--seconds") seconds = std::stol(next());
            else if (option == "--max-requests") maxRequests = std::stol(next());
            else return usage("unknown option " + option);
        }
    } catch (const std::exception& error) {
        return usage(error.what());
    }
    if (portFile.empty()) return usage("--port-file is required");
    if (mailbox < 0 || mailbox > 1000000 || seconds <= 0 || maxRequests <= 0) return usage("a figure is out of range");
    if (senders < 0) senders = std::max(1L, mailbox / 10);

    nimbora::testing::GmailLoopbackServer server(
        nimbora::testing::GmailLoopbackServer::sampleMailbox(static_cast<int>(mailbox), static_cast<int>(senders), hostile),
        static_cast<std::size_t>(maxRequests));
    if (!token.empty()) server.acceptToken(token);
    server.setPaging(paging);
    if (brokenIDs) server.listBrokenIDs();
    for (const auto& each : refusals) server.refuse(each.route, each.status, each.times, each.retryAfter);
    if (!recordFile.empty()) {
        server.onChange([&server, recordFile] { writeFile(recordFile, server.record().dump(2) + "\n"); });
        writeFile(recordFile, server.record().dump(2) + "\n");
    }
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    server.start();

    if (!settingsFile.empty()) {
        nlohmann::json settings = nlohmann::json::object();
        std::ifstream in(settingsFile);
        if (in) settings = nlohmann::json::parse(in, nullptr, false);
        if (!settings.is_object()) return usage(settingsFile + " is not a JSON object");
        settings["gmailUsersBaseURL"] = server.url("/gmail/v1/users");
        settings["googleAPIsRootURL"] = server.url("");
        settings["googleTokenURL"] = server.url("/token");
        if (!writeFile(settingsFile, settings.dump(2) + "\n")) return usage("cannot write " + settingsFile);
    }
    if (!writeFile(portFile, std::to_string(server.port()) + "\n")) return usage("cannot write " + portFile);
    std::cerr << "gmail-loopback-server: " << mailbox << " messages from " << senders << " senders on "
              << server.url("") << "\n";

    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!stopRequested && std::chrono::steady_clock::now() < limit &&
           server.requestCount() < static_cast<std::size_t>(maxRequests))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
