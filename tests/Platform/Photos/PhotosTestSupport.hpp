#pragma once

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/DispatchQueue.hpp"
#include "Platform/Foundation/RunLoop.hpp"
#include "Platform/Photos/Library.hpp"

namespace photos::testing {

// A test device whose prompts answer as given, with its library opened and authorised.
struct LibraryFixture {
    explicit LibraryFixture(std::string deletionAnswer = "allow", std::string authorizationAnswer = "ask")
        : device(device::TestDevice::Options{
              .manualClock = true,
              .configure =
                  [=](device::DeviceSettings& settings) {
                      settings.prompts.setDefault(device::PromptKind::photoDeletion, deletionAnswer);
                      settings.prompts.setDefault(device::PromptKind::photoAuthorization, authorizationAnswer);
                  },
          }),
          library(Library::open(device.folder().photoLibraryDirectory(), device.shared())) {
        library->setAuthorization(AuthorizationStatus::authorized);
    }

    std::string add(TestAsset asset) {
        std::string id;
        library->edit([&](LibraryEditor& editor) { id = editor.add(std::move(asset)); });
        return id;
    }

    // Runs a change and pumps main until its completion arrived.
    struct Outcome {
        bool success = false;
        std::exception_ptr error;
        std::string queueLabel;
        bool onMain = true;
    };
    Outcome change(std::function<void()> block) {
        auto outcome = std::make_shared<Outcome>();
        auto done = std::make_shared<std::atomic<bool>>(false);
        library->performChanges(std::move(block), [=](bool success, std::exception_ptr error) {
            outcome->success = success;
            outcome->error = error;
            outcome->onMain = foundation::isMainThread();
            *done = true;
        });
        foundation::RunLoop::main().runUntil([&] { return done->load(); });
        return *outcome;
    }

    std::vector<std::string> ids(const std::shared_ptr<FetchResult>& result) const {
        std::vector<std::string> out;
        for (const auto& asset : result->objects()) out.push_back(asset->localIdentifier());
        return out;
    }

    device::TestDevice device;
    std::shared_ptr<Library> library;
};

// A kill test's child (tests/Support/ChildProcess) gets "<index>|<device folder>", as killArgument
// makes it: openLibraryToBeKilled installs that device as the app's and opens its library with a hook
// that kills the process at points[index].
inline std::string killArgument(size_t index, const device::TestDevice& device) {
    return std::to_string(index) + "|" + device.folder().root.string();
}

inline std::shared_ptr<Library> openLibraryToBeKilled(const std::string& argument, const std::vector<FaultPoint>& points) {
    const auto separator = argument.find('|');
    const auto point = points.at(std::stoul(argument.substr(0, separator)));
    auto device = device::Device::open(argument.substr(separator + 1));
    device->install(device::ProcessRole::app, {});
    return Library::open(device->folder().photoLibraryDirectory(), device, [point](FaultPoint reached) {
        if (reached == point) ::kill(::getpid(), SIGKILL);
        return false;
    });
}

// Every media file below `folder`, relative, sorted.
inline std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            auto name = entry.path().lexically_relative(folder).string();
            // The index and the kept thumbnails are the library's own, not media.
            if (name.rfind("Photos.sqlite", 0) != 0 && name.rfind("Thumbnails/", 0) != 0) files.push_back(name);
        }
    std::sort(files.begin(), files.end());
    return files;
}

// Records every change it is given, with the queue it came on.
class RecordingObserver final : public ChangeObserver {
public:
    void photoLibraryDidChange(const std::shared_ptr<Change>& change) override {
        std::lock_guard lock(mutex);
        changes.push_back(change);
        labels.push_back(foundation::currentQueueLabel());
        onMain = onMain || foundation::isMainThread();
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return changes.size();
    }
    std::mutex mutex;
    std::vector<std::shared_ptr<Change>> changes;
    std::vector<std::string> labels;
    bool onMain = false;
};

}  // namespace photos::testing
