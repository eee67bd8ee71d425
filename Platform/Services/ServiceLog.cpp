#include "Platform/Services/ServiceLog.hpp"

#include <unistd.h>

#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/Environment.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/FileError.hpp"
#include "Platform/Foundation/FileIO.hpp"
#include "Platform/Foundation/ReadBounds.hpp"

namespace sdk {

foundation::JSON ServiceCall::toJSON() const {
    return foundation::JSON{{"sequence", sequence}, {"service", service}, {"call", call},
                            {"arguments", arguments},  {"thread", thread},   {"time", time.timeIntervalSinceReferenceDate()}};
}

foundation::JSON toJSON(const Parameters& parameters) {
    auto json = foundation::JSON::object();
    for (const auto& [key, value] : parameters) json[key] = foundation::json::fromValue(value);
    return json;
}

ServiceLog& ServiceLog::shared() {
    static ServiceLog log;
    return log;
}

// An empty path means the environment has no home directory; fileFor passes it on, and
// ServiceState takes it as the sign to work in memory.
std::filesystem::path ServiceLog::directory() {
    const auto& home = foundation::environment().homeDirectory;
    if (home.empty()) return {};
    return home / "Library" / "Services";
}

std::optional<foundation::fileio::OpenFolder> ServiceLog::openFolder(bool create) {
    return foundation::fileio::OpenFolder::openOwn(foundation::environment().deviceFolder, directory(), create,
                                                   "The service stand-ins' records");
}

std::filesystem::path ServiceLog::fileFor(const std::string& service) {
    auto folder = directory();
    return folder.empty() ? folder : folder / (service + ".jsonl");
}

// The caller must already hold mutex_, which is why no lock is taken here. next_ is not reset, so
// numbering runs on: after five calls in one environment, the first call of the next has sequence
// 6.
void ServiceLog::resetIfStale() const {
    auto generation = foundation::environmentGeneration();
    if (generation_ == generation) return;
    generation_ = generation;
    calls_.clear();
}

void ServiceLog::record(std::string service, std::string call, foundation::JSON arguments) {
    ServiceCall entry;
    entry.service = std::move(service);
    entry.call = std::move(call);
    entry.arguments = std::move(arguments);
    // Queue label and time are taken before the lock, so waiting for another thread does not shift
    // them. The sequence is taken under the lock and is therefore the true order of the list.
    entry.thread = foundation::currentQueueLabel();
    entry.time = foundation::Date();
    std::lock_guard lock(mutex_);
    resetIfStale();
    entry.sequence = next_++;
    auto file = fileFor(entry.service);
    // With an empty path or a folder that cannot be opened, the call is kept in memory only.
    if (auto folder = file.empty() ? std::nullopt : openFolder(true)) {
        try {
            const int fd = foundation::fileio::openForAppending(*folder, file.filename().string());
            const auto line = foundation::json::serialize(entry.toJSON()) + '\n';
            [[maybe_unused]] auto written = ::write(fd, line.data(), line.size());
            ::close(fd);
        } catch (const foundation::Error& error) {
            foundation::systemLog("ServiceLog: " + error.localizedDescription());
        }
    }
    // The move comes last because the file name and the written line are both made from entry.
    calls_.push_back(std::move(entry));
}

std::vector<ServiceCall> ServiceLog::calls(const std::optional<std::string>& service) const {
    std::lock_guard lock(mutex_);
    resetIfStale();
    if (!service) return calls_;
    std::vector<ServiceCall> matching;
    for (const auto& call : calls_)
        if (call.service == *service) matching.push_back(call);
    return matching;
}

// calls takes the lock and returns copies, so this loop runs without holding it.
std::vector<std::string> ServiceLog::callNames(const std::optional<std::string>& service) const {
    std::vector<std::string> names;
    for (const auto& call : calls(service)) names.push_back(call.service + "." + call.call);
    return names;
}

void ServiceLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// Without a folder, with no regular file, or with text that is not a JSON object, the result is an
// empty object, so callers can look up and set members straight away.
foundation::JSON ServiceState::read() const {
    std::lock_guard lock(mutex_);
    auto folder = ServiceLog::directory();
    if (folder.empty()) {
        if (generation_ != foundation::environmentGeneration()) {
            generation_ = foundation::environmentGeneration();
            memory_ = foundation::JSON::object();
        }
        return memory_;
    }
    auto open = ServiceLog::openFolder(false);
    if (!open) return foundation::JSON::object();
    foundation::fileio::removeLeftoverTemporaryFilesOnce(*open);
    const auto name = service_ + ".state.json";
    if (!open->isRegularFile(name)) return foundation::JSON::object();
    try {
        auto bytes = foundation::fileio::readRegularFileAt(*open, name, foundation::readbounds::serviceState);
        auto json = foundation::json::parse(std::string(bytes.begin(), bytes.end()));
        return json.is_object() ? json : foundation::JSON::object();
    } catch (const std::exception&) {
        return foundation::JSON::object();
    }
}

// Replaces the whole state: a caller that changes one member has to read first and write
// everything back. Unlike record, it throws when the folder cannot be opened.
void ServiceState::write(const foundation::JSON& state) const {
    std::lock_guard lock(mutex_);
    auto folder = ServiceLog::directory();
    if (folder.empty()) {
        // Stamping the generation here keeps the next read from taking the new state for a stale
        // one and emptying it.
        generation_ = foundation::environmentGeneration();
        memory_ = state;
        return;
    }
    auto open = ServiceLog::openFolder(true);
    if (!open) throw foundation::FileError::notAFolder(folder);
    foundation::fileio::removeLeftoverTemporaryFilesOnce(*open);
    auto text = foundation::json::serialize(state);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    foundation::fileio::writeFileAtomicallyAt(*open, service_ + ".state.json", bytes, 0600);
}

}  // namespace sdk
