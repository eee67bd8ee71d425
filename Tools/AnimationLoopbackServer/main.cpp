// animation-loopback-server --port-file F [--settings FILE] [--cut NAME]... [--hold NAME]... [--clips DIR]
//                           [--seconds T] [--max-requests R]
// Serves GET /animations/<Name> for the ten charging animations (Triangles ... Lines), each a short
// looping clip drawn in the app's palette, on 127.0.0.1 until SIGTERM/SIGINT, the time limit or the
// request limit. --cut NAME
// answers that animation with its full length announced and the connection closed halfway, as a
// dropped download. --hold NAME answers its first request (the app's probe) whole and every later one
// with half the clip, then holds the connection until the server stops: a download under way for as
// long as a test needs. --settings points the file's "animationStorageBaseURL" at this server.
// --clips DIR keeps the drawn clips in DIR: a later start reads them from there instead of drawing
// them again (the tours key DIR by this program's build).
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Platform/UI/AssetCatalog.hpp"
#include "Tools/Artwork/ChargingClips.hpp"
#include "Tools/Artwork/ColorLookup.hpp"
#include "Tools/LoopbackSupport/LoopbackSupport.hpp"

namespace {

namespace fs = std::filesystem;

// The clips kept in `folder` by an earlier start; none unless it holds every one.
std::optional<std::map<std::string, std::string>> keptClips(const fs::path& folder) {
    std::map<std::string, std::string> clips;
    for (const auto& name : artwork::chargingClipNames()) {
        std::ifstream in(folder / (name + ".mp4"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.eof() || bytes.empty()) return std::nullopt;
        clips[name] = std::move(bytes);
    }
    return clips;
}

// The clips, drawn and encoded once at start in the colours of the app's own catalogue (drawing them
// is most of a start), or read from `folder` where an earlier start kept them.
std::map<std::string, std::string> makeClips(const std::string& folder) {
    if (!folder.empty()) {
        if (auto kept = keptClips(folder)) return *kept;
    }
    artwork::ColorLookup colors(ui::AssetCatalog::load(NIMBORA_APP_RESOURCES));
    std::map<std::string, std::string> clips;
    for (const auto& name : artwork::chargingClipNames()) {
        auto bytes = artwork::chargingClip(name, colors);
        clips[name] = std::string(bytes.begin(), bytes.end());
    }
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        // Each written whole: a start beside this one reads all of a clip or draws them itself.
        for (const auto& [name, bytes] : clips)
            if (!loopback::writeFile((fs::path(folder) / (name + ".mp4")).string(), bytes))
                std::cerr << "animation-loopback-server: could not keep " << name << " in " << folder << "\n";
    }
    return clips;
}

int usage(const std::string& message) {
    std::cerr << "animation-loopback-server: " << message << "\n"
              << "usage: animation-loopback-server --port-file F [--settings FILE] [--cut NAME]... [--hold NAME]... "
                 "[--clips DIR] [--seconds T] [--max-requests R]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    loopback::Options options;
    std::set<std::string> cut, held;
    std::string clipsFolder;
    auto problem = loopback::readOptions(
        argc, argv, options,
        [&cut, &held, &clipsFolder](const std::string& option, const auto& value) {
            if (option == "--cut") cut.insert(value());
            else if (option == "--hold") held.insert(value());
            else if (option == "--clips") clipsFolder = value();
            else return false;
            return true;
        },
        false);
    if (problem) return usage(*problem);
    const std::string &portFile = options.portFile, &settingsFile = options.settingsFile;
    const long seconds = options.seconds, maxRequests = options.maxRequests;

    const auto clips = makeClips(clipsFolder);
    httplib::Server server;
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_max_count(1);
    std::atomic<long> requests{0};
    std::atomic<bool> stopping{false};
    std::mutex heldMutex;
    std::map<std::string, int> heldRequests;
    server.Get(R"(/animations/([A-Za-z]+))", [&](const httplib::Request& request, httplib::Response& response) {
        ++requests;
        auto found = clips.find(request.matches[1].str());
        if (found == clips.end()) {
            response.status = 404;
            response.set_content("no such animation", "text/plain");
            return;
        }
        const std::string& body = found->second;
        if (held.count(found->first)) {
            std::lock_guard lock(heldMutex);
            if (heldRequests[found->first]++ > 0) {
                response.set_content_provider(body.size(), "video/mp4", [&body, &stopping](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset < body.size() / 2) return sink.write(body.data() + offset, body.size() / 2 - offset);
                    while (!stopping.load() && sink.is_writable()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return false;
                });
                return;
            }
        }
        if (!cut.count(found->first)) {
            response.set_content(body, "video/mp4");
            return;
        }
        // The whole length is announced; half of it is sent before the connection goes.
        response.set_content_provider(body.size(), "video/mp4", [&body](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset >= body.size() / 2) return false;
            sink.write(body.data() + offset, body.size() / 2 - offset);
            return true;
        });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return usage("could not bind a port on 127.0.0.1");
    loopback::catchStopSignals();
    std::thread listener([&server] { server.listen_after_bind(); });

    auto failed = settingsFile.empty() ? std::nullopt
                                       : loopback::pointSettings(settingsFile, {{"animationStorageBaseURL",
                                                                                 "http://127.0.0.1:" + std::to_string(port)}});
    if (!failed && !loopback::writeFile(portFile, std::to_string(port) + "\n")) failed = "could not write " + portFile;
    if (failed) {
        server.stop();
        listener.join();
        return usage(*failed);
    }

    loopback::serveUntilStopped(seconds, [&requests, maxRequests] { return requests.load() >= maxRequests; });
    stopping = true;
    server.stop();
    listener.join();
    return 0;
}
