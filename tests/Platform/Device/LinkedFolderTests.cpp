#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "Platform/Device/Device.hpp"
#include "Platform/Device/DeviceLog.hpp"
#include "Platform/Device/TestDevice.hpp"
#include "Platform/Foundation/Diagnostics.hpp"
#include "Platform/Foundation/Keychain.hpp"
#include "Platform/Foundation/UserDefaults.hpp"
#include "tests/Support/TemporaryDirectory.hpp"

namespace linked_folder_tests {

namespace fs = std::filesystem;

// Every entry of a folder with the start of its bytes: what must stay as it was.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries[entry.path().filename().string()] =
            entry.is_directory() ? "(a folder)" : nimbora::testing::fileContents(entry.path()).substr(0, 40);
    return entries;
}

// A folder outside the device holding what each store would write, sweep or remove in its own folder:
// a file to keep, a leftover of an atomic write (of a process long gone), a value file, a suite file,
// the log and the keychain's items.
void fillOutside(const fs::path& outside) {
    fs::create_directories(outside);
    for (const char* name : {"keep.txt", ".keep.txt.tmp-999999999-1-2", "big-1.json", "probe.json", "system.log",
                             "keychain.sealed", "prompts.jsonl"})
        std::ofstream(outside / name) << "outside " << name;
}

void replaceWithLink(const fs::path& place, const fs::path& target) {
    fs::remove_all(place);
    fs::create_directories(place.parent_path());
    fs::create_symlink(target, place);
}

struct Case {
    const char* place;  // below the device's folder
    std::function<void(device::TestDevice&)> use;
};

// A folder of the device whose place holds a link to a folder outside: the launch's clean-up, the
// defaults, the keychain and the log neither sweep, write nor remove anything there, and the refusal
// is logged; the stores still answer (without a file) instead of failing the process.
TEST(LinkedFolderTests, AFolderOfTheDeviceThatIsALinkIsRefusedAndNothingOutsideIsTouched) {
    auto relaunch = [](device::TestDevice& device) { device.device().install(device::ProcessRole::app, {}); };
    auto useDefaults = [relaunch](device::TestDevice& device) {
        relaunch(device);
        auto suite = foundation::UserDefaults::suite("probe");
        suite->set(std::string(64 * 1024, 'v'), "big");  // large enough for a file of its own
        suite->set(int64_t(1), "small");
        suite->synchronize();
        relaunch(device);  // the next open sweeps the values folder
        foundation::UserDefaults::suite("probe")->synchronize();
    };
    const std::vector<Case> cases{
        {"Containers/App/tmp", relaunch},
        {"Containers/App/Library/Preferences/probe.values", useDefaults},
        {"Containers/App/Library/Preferences", useDefaults},
        {"Containers/App/Library", useDefaults},
        {"Containers", useDefaults},
        {"Keychain",
         [](device::TestDevice&) {
             EXPECT_EQ(foundation::Keychain::shared()->add("pin", "1234"), foundation::KeychainStatus::failure);
             EXPECT_EQ(foundation::Keychain::shared()->read("pin").status, foundation::KeychainStatus::failure);
         }},
        {"Logs",
         [](device::TestDevice& device) {
             device::DeviceLog log(device.folder().logFile(), nullptr);
             foundation::systemLog("a line for the device log");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        nimbora::testing::TemporaryDirectory outside;
        fillOutside(outside.path());
        const auto before = snapshot(outside.path());
        foundation::LogCapture log(foundation::LogChannel::systemLog);
        {
            device::TestDevice device;
            replaceWithLink(device.folder().root / c.place, outside.path());
            c.use(device);
        }
        EXPECT_EQ(snapshot(outside.path()), before);
        EXPECT_TRUE(log.contains("is a link or not a folder")) << testing::PrintToString(log.lines());
    }
}

// The files the device appends to (its log, the prompt record) are opened without following a link,
// without blocking and only when regular: a link to a file outside is not written through, and a FIFO
// (read or not) neither takes the lines nor holds the launch.
TEST(LinkedFolderTests, AnAppendedFileIsWrittenOnlyWhenItIsARegularFileOfTheDevice) {
    struct Planted {
        const char* what;
        std::function<void(const fs::path& place, const fs::path& outside)> make;
    };
    const std::vector<Planted> planted{
        {"a link to a file outside", [](const fs::path& place, const fs::path& outside) { fs::create_symlink(outside, place); }},
        {"a FIFO", [](const fs::path& place, const fs::path&) { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }},
    };
    for (const auto& plant : planted) {
        for (const bool withReader : {true, false}) {
            SCOPED_TRACE(std::string(plant.what) + (withReader ? ", read" : ""));
            nimbora::testing::TemporaryDirectory elsewhere;
            const auto outside = elsewhere / "outside.txt";
            std::ofstream(outside) << "outside";
            foundation::LogCapture captured(foundation::LogChannel::systemLog);
            device::TestDevice device;
            const auto logFile = device.folder().logFile();
            const auto prompts = device.folder().promptsFile();
            for (const auto& place : {logFile, prompts}) {
                fs::remove(place);
                plant.make(place, outside);
            }
            // A reader on each FIFO: an open that waited for one would go through and write into it.
            std::vector<int> readers;
            if (withReader && fs::is_fifo(fs::symlink_status(logFile)))
                for (const auto& place : {logFile, prompts}) readers.push_back(::open(place.c_str(), O_RDONLY | O_NONBLOCK));
            {
                device::DeviceLog log(logFile, nullptr);
                foundation::systemLog("a line for the device log");
            }
            const auto id = device.device().presentPrompt(device::PromptKind::googleSignIn, nullptr, nullptr);
            device.device().answer(id, device::PromptAnswer("cancel"));
            EXPECT_EQ(nimbora::testing::fileContents(outside), "outside");
            for (int reader : readers) {
                char byte;
                EXPECT_LE(::read(reader, &byte, 1), 0) << "a FIFO took a line";
                ::close(reader);
            }
            EXPECT_TRUE(captured.contains("The device log is not kept")) << testing::PrintToString(captured.lines());
            EXPECT_TRUE(captured.contains("The prompt record is not kept")) << testing::PrintToString(captured.lines());
        }
    }
}

}  // namespace linked_folder_tests
