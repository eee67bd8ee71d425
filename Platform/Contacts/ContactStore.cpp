#include "Platform/Contacts/ContactStore.hpp"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Platform/Device/Device.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"

namespace contacts {

namespace fs = std::filesystem;

namespace {

std::mutex stateMutex;  // one read or write of the decision at a time in this process

device::Device& currentDevice() {
    auto device = device::Device::current();
    if (!device) foundation::fatalError("No device is installed: the address book needs one");
    return *device;
}

fs::path stateFile() { return currentDevice().folder().addressBookDirectory() / "Authorization.json"; }

AuthorizationStatus readStatus(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return AuthorizationStatus::notDetermined;
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("status") || !json["status"].is_number_integer())
        return AuthorizationStatus::notDetermined;
    auto value = json["status"].get<int64_t>();
    return value >= 0 && value <= 4 ? static_cast<AuthorizationStatus>(value) : AuthorizationStatus::notDetermined;
}

void writeStatus(const fs::path& file, AuthorizationStatus status) {
    fs::create_directories(file.parent_path());
    auto temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << nlohmann::json{{"status", static_cast<int64_t>(status)}}.dump();
    }
    fs::rename(temporary, file);
}

std::optional<AuthorizationStatus> statusForAnswer(const std::string& answer) {
    if (answer == "allow") return AuthorizationStatus::authorized;
    if (answer == "deny") return AuthorizationStatus::denied;
    if (answer == "restricted") return AuthorizationStatus::restricted;
    return std::nullopt;
}

bool grants(AuthorizationStatus status) {
    return status == AuthorizationStatus::authorized || status == AuthorizationStatus::limited;
}

}  // namespace

AuthorizationStatus ContactStore::authorizationStatus(EntityType) {
    auto file = stateFile();
    std::lock_guard lock(stateMutex);
    return readStatus(file);
}

void ContactStore::requestAccess(EntityType type, std::function<void(bool, std::optional<foundation::Error>)> completion) {
    auto worker = foundation::DispatchQueue::global(foundation::QualityOfService::userInitiated);
    auto answer = [worker, completion](bool granted) {
        worker->async([completion, granted] {
            if (completion) completion(granted, std::nullopt);
        });
    };
    auto current = authorizationStatus(type);
    if (current != AuthorizationStatus::notDetermined) return answer(grants(current));
    auto file = stateFile();
    currentDevice().presentPrompt(device::PromptKind::contacts, {{"entity", "contacts"}},
                                  [file, answer](const device::PromptAnswer& reply) {
                                      auto status = statusForAnswer(reply.value);
                                      if (status) {
                                          std::lock_guard lock(stateMutex);
                                          writeStatus(file, *status);
                                      }
                                      answer(status && grants(*status));
                                  });
}

}  // namespace contacts
