// backend-loopback-server --port-file F [--state FILE] [--refuse ROUTE[:STATUS[:TIMES]]]... [--settings FILE]
//     [--record FILE] [--seconds T] [--max-requests R]
// Serves the app's backend on 127.0.0.1 until SIGTERM/SIGINT, the time limit or the request limit;
// with --state, the accounts and sessions are kept in FILE from one start to the next.
#include <iostream>
#include <string>
#include <vector>

#include "Tools/BackendLoopbackServer/BackendLoopbackServer.hpp"
#include "Tools/LoopbackSupport/LoopbackSupport.hpp"

namespace {

// Returning the exit status lets main write "return usage(...)". Bad options and files that cannot
// be written end with 2, while a state file that cannot be read ends with 1.
int usage(const std::string& message) {
    std::cerr << "backend-loopback-server: " << message << "\n"
              << "usage: backend-loopback-server --port-file F [--state FILE] [--refuse ROUTE[:STATUS[:TIMES]]]...\n"
                 "       [--settings FILE] [--record FILE] [--seconds T] [--max-requests R]\n"
                 "       ROUTE: signup, refresh, signin, signout, user or any; STATUS 500 and TIMES 1 unless given\n";
    return 2;
}

// The defaults are what a --refuse option without a status or a count leaves in place.
struct Refusal {
    loopback::BackendLoopbackServer::Route route;
    int status = 500;
    std::size_t times = 1;
};

// "signup:503:3" makes the next three sign-ups answer 503, and "signup" alone makes one answer
// 500. An unknown route, a fourth field or a status outside 100 to 599 throws invalid_argument.
Refusal refusalFrom(const std::string& text) {
    auto fields = loopback::colonFields(text);
    auto route = loopback::BackendLoopbackServer::routeNamed(fields[0]);
    if (!route || fields.size() > 3) throw std::invalid_argument("--refuse " + text);
    Refusal made{*route};
    if (fields.size() > 1) made.status = std::stoi(fields[1]);
    if (fields.size() > 2) made.times = std::stoul(fields[2]);
    if (made.status < 100 || made.status > 599) throw std::invalid_argument("--refuse " + text);
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    loopback::Options options;
    std::vector<Refusal> refusals;
    std::string stateFile;
    // The callback answers true when it took the option and false when the name is neither of its
    // two; value() is called only after a name has matched.
    auto problem = loopback::readOptions(argc, argv, options, [&](const std::string& option, const auto& value) {
        if (option == "--state") stateFile = value();
        else if (option == "--refuse") refusals.push_back(refusalFrom(value()));
        else return false;
        return true;
    });
    if (problem) return usage(*problem);
    const std::string &portFile = options.portFile, &settingsFile = options.settingsFile, &recordFile = options.recordFile;
    const long seconds = options.seconds, maxRequests = options.maxRequests;

    // The same limit goes to the server and to the stop condition at the end of main.
    loopback::BackendLoopbackServer server(static_cast<std::size_t>(maxRequests));
    for (const auto& each : refusals) server.refuse(each.route, each.status, each.times);
    if (!stateFile.empty()) {
        try {
            // This has to come before server.start(), which is why the state is read ahead of the
            // record and the settings.
            server.keepStateIn(stateFile);
        } catch (const loopback::BackendLoopbackServer::StateError& error) {
            // Never thrown away: the accounts in it are a person's to keep or move aside.
            std::cerr << "backend-loopback-server: " << error.what() << "; move it aside to start without accounts\n";
            return 1;
        }
    }
    if (!recordFile.empty()) {
        auto write = loopback::recordWriter(recordFile, [&server] { return server.record(); });
        server.onChange([write] { write(); });
        // The first write happens before any request, so a path that cannot be written ends the
        // run at once and a reader finds a record even when nothing has called yet.
        if (!write()) return usage("cannot write " + recordFile);
    }
    loopback::catchStopSignals();
    server.start();
    if (!settingsFile.empty())
        if (auto failed = loopback::pointSettings(settingsFile, {{"backendBaseURL", server.url("")}})) return usage(*failed);
    // The port file comes last: a script that waits for it finds the server started and the
    // settings file already pointing at it.
    if (!loopback::writeFile(portFile, std::to_string(server.port()) + "\n")) return usage("cannot write " + portFile);
    std::cerr << "backend-loopback-server: the backend on " << server.url("") << "\n";

    // The condition counts requests that have arrived: with a limit of 3 it turns true once
    // requestCount() reaches 3.
    loopback::serveUntilStopped(seconds, [&server, maxRequests] {
        return server.requestCount() >= static_cast<std::size_t>(maxRequests);
    });
    server.stop();
    return 0;
}
