// animation-loopback-server --port-file F [--settings FILE] [--cut NAME]... [--seconds T] [--max-requests R]
// Serves GET /animations/<Name> for the ten charging animations (Triangles ... Lines), each a short
// looping clip drawn in the app's palette, on 127.0.0.1 until SIGTERM/SIGINT, the time limit or the
// request limit. --cut NAME
// answers that animation with its full length announced and the connection closed halfway, as a
// dropped download. --settings points the file's "animationStorageBaseURL" at this server.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Platform/UI/AssetCatalog.hpp"
#include "Tools/Artwork/ChargingClips.hpp"
#include "Tools/Artwork/ColorLookup.hpp"

namespace {

namespace fs = std::filesystem;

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

// The clips, drawn and encoded once at start, in the colours of the app's own catalogue.
std::map<std::string, std::string> makeClips() {
    artwork::ColorLookup colors(ui::AssetCatalog::load(NIMBORA_APP_RESOURCES));
    std::map<std::string, std::string> clips;
    for (const auto& name : artwork::chargingClipNames()) {
        auto bytes = artwork::chargingClip(name, colors);
        clips[name] = std::string(bytes.begin(), bytes.end());
    }
    return clips;
}

int usage(const std::string& message) {
    std::cerr << "animation-loopback-server: " << message << "\n"
              << "usage: animation-loopback-server --port-file F [--settings FILE] [--cut NAME]... [--seconds T] "
                 "[--max-requests R]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string portFile, settingsFile;
    std::set<std::string> cut;
    long seconds = 600, maxRequests = 2000;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string option = argv[i];
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
                return argv[++i];
            };
            if (option == "--port-file") portFile = next();
            else if (option == "--settings") settingsFile = next();
            else if (option == "--cut") cut.insert(next());
            else if (option == "--seconds") seconds = std::stol(next());
            else if (option == "--max-requests") maxRequests = std::stol(next());
            else return usage("unknown option " + option);
        }
    } catch (const std::exception& error) {
        return usage(error.what());
    }
    if (portFile.empty()) return usage("--port-file is required");
    if (seconds <= 0 || maxRequests <= 0) return usage("a figure is out of range");

    const auto clips = makeClips();
    httplib::Server server;
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_max_count(1);
    std::atomic<long> requests{0};
    server.Get(R"(/animations/([A-Za-z]+))", [&](const httplib::Request& request, httplib::Response& response) {
        ++requests;
        auto found = clips.find(request.matches[1].str());
        if (found == clips.end()) {
            response.status = 404;
            response.set_content("no such animation", "text/plain");
            return;
        }
        const std::string& body = found->second;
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
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::thread listener([&server] { server.listen_after_bind(); });

    if (!settingsFile.empty()) {
        nlohmann::json settings = nlohmann::json::object();
        std::ifstream in(settingsFile);
        if (in) settings = nlohmann::json::parse(in, nullptr, false);
        if (!settings.is_object()) settings = nlohmann::json::object();
        settings["animationStorageBaseURL"] = "http://127.0.0.1:" + std::to_string(port);
        if (!writeFile(settingsFile, settings.dump(2) + "\n")) return usage("could not write " + settingsFile);
    }
    if (!writeFile(portFile, std::to_string(port) + "\n")) return usage("could not write " + portFile);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!stopRequested && std::chrono::steady_clock::now() < deadline && requests.load() < maxRequests)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    server.stop();
    listener.join();
    return 0;
}
