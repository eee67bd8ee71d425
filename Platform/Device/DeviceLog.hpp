#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "Platform/Foundation/Diagnostics.hpp"

namespace device {

// While alive, what the process prints and logs goes to the device's log file (stamped, one line
// each, as a phone keeps it); `echo` (a program's --verbose) also gets every line. Lines come from
// any thread.
class DeviceLog {
public:
    DeviceLog(const std::filesystem::path& file, std::ostream* echo);
    ~DeviceLog();
    // What is logged while the process is torn down at exit still goes to the file.
    bool keepToExit = false;
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::vector<foundation::LogSink> previous_;
};

}  // namespace device
