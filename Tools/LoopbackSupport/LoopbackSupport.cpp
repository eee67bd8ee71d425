#include "Tools/LoopbackSupport/LoopbackSupport.hpp"

#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace loopback {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

}  // namespace

std::optional<std::string> readOptions(int argc, char** argv, Options& options, const OwnOptions& own, bool withRecord) {
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string option = argv[i];
            std::function<std::string()> value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value");
                return argv[++i];
            };
            if (option == "--port-file") options.portFile = value();
            else if (option == "--settings") options.settingsFile = value();
            else if (option == "--record" && withRecord) options.recordFile = value();
            else if (option == "--seconds") options.seconds = std::stol(value());
            else if (option == "--max-requests") options.maxRequests = std::stol(value());
            else if (!own(option, value)) return "unknown option " + option;
        }
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    if (options.portFile.empty()) return "--port-file is required";
    if (options.seconds <= 0 || options.maxRequests <= 0) return "a figure is out of range";
    return std::nullopt;
}

std::vector<std::string> colonFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (auto colon = text.find(':');; colon = text.find(':', start)) {
        fields.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return fields;
        start = colon + 1;
    }
}

bool writeFile(const std::string& path, const std::string& text) {
    try {
        foundation::fileio::writeFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        return true;
    } catch (const foundation::FileError&) {
        return false;
    }
}

std::function<bool()> recordWriter(std::string path, std::function<nlohmann::json()> snapshot) {
    auto writing = std::make_shared<std::mutex>();
    return [writing, path = std::move(path), snapshot = std::move(snapshot)] {
        std::lock_guard lock(*writing);
        return writeFile(path, snapshot().dump(2) + "\n");
    };
}

std::optional<std::string> pointSettings(const std::string& path, const nlohmann::json& values) {
    auto settings = nlohmann::json::object();
    try {
        auto bytes = foundation::fileio::readRegularFile(path, foundation::readbounds::buildSettings);
        settings = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    } catch (const foundation::FileError& error) {
        if (error.fileCode() != foundation::FileError::fileReadNoSuchFile) return path + " cannot be read: " + error.what();
    }
    if (!settings.is_object()) return path + " is not a JSON object";
    settings.update(values);
    if (!writeFile(path, settings.dump(2) + "\n")) return "cannot write " + path;
    return std::nullopt;
}

void catchStopSignals() {
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
}

void serveUntilStopped(long seconds, const std::function<bool()>& finished) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!stopRequested && std::chrono::steady_clock::now() < limit && !finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace loopback
